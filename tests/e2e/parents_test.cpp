// What the program keeps for parents, seen from outside: a played session's
// answers in the record with the times the virtual clock gave them, the
// report's figures against them, a record that survives kills and a second
// program, a run that keeps playing when it cannot record, and a parent's clip
// made by qez-clip heard in place of the program's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "host/progress.h"
#include "tests/wav_file.h"

namespace {

using progress::Entry;
using progress::Kind;

// Title, no voice, then activity 1: each question answered at place 1 or 2 a
// while after it appears, the next asked with SPACE.
std::string SizesSession(int questions) {
  std::string s = "key SPACE\nwait 100\nkey 2\nwait 3000\nkey 1\n";
  for (int q = 0; q < questions; ++q) {
    s += "wait " + std::to_string(5000 + 700 * (q % 3)) + "\n";
    if (q % 2) s += "key RIGHT\n";
    s += "key ENTER\nwait 9000\nkey SPACE\n";
  }
  return s + "wait 6000\nkey ENTER\nwait 9000\nkey ESC\nwait 3000\n";
}

// From the menu, activity 9: Enter on every place of the first game, right to
// left and row by row; then ESC out of whatever game is on and to the menu.
std::string SearchSession() {
  std::string s = "key 9\nwait 3000\nkey SPACE\nwait 500\n";
  for (int place = 1; place <= 8; ++place) {
    s += "key ENTER\nwait 6000\n";
    if (place < 8) s += "key LEFT\nwait 200\n";
  }
  return s + "key ESC\nwait 500\nkey ESC\nwait 3000\nkey ESC\nwait 100\n";
}

e2e::Options RecordingInto(const std::string& file) {
  e2e::Options o;
  o.set_dat = "0011\r\n";  // keyboard, no voice, tones on: the tones tell right from wrong
  o.args = {"--progress", file};
  return o;
}

std::vector<Entry> ReadRecord(const std::string& file) {
  std::vector<Entry> entries;
  std::string error;
  EXPECT_TRUE(progress::ReadAll(file, entries, error)) << error;
  return entries;
}

// What the trace says was answered in the four-answer questions: each Enter
// that is judged (the first tone after it is 460 Hz, right, or 104 Hz, wrong)
// and the time from the question's prompt (500 ms after its last picture is
// drawn) to that Enter.
struct Judged {
  bool right;
  uint64_t took_ms;
};
std::vector<Judged> JudgedInTrace(const e2e::Run& run, size_t from, size_t to) {
  std::vector<Judged> judged;
  uint64_t drawn_ms = 0;
  for (size_t i = from; i < to && i < run.trace.size(); ++i) {
    const std::string& ev = run.trace[i].event;
    if (ev.rfind("picture draw", 0) == 0) drawn_ms = run.trace[i].ms;
    if (ev != "read 13") continue;
    // An answer that is not recorded says so before its tone.
    size_t after = i + 1;
    while (after < run.trace.size() && run.trace[after].event.rfind("progress lost", 0) == 0)
      ++after;
    if (after >= run.trace.size()) continue;
    const std::string& next = run.trace[after].event;
    if (next == "tone 460" || next == "tone 104")
      judged.push_back({next == "tone 460", run.trace[i].ms - (drawn_ms + 500)});
  }
  return judged;
}

TEST(ParentsRecord, AScriptedSessionIsRecordedAndReportedAsItWasPlayed) {
  const std::string dir = e2e::MakeTempDir();
  const std::string record = dir + "/progress.sqlite";
  e2e::Run run = e2e::RunQez(SizesSession(7) + SearchSession(), RecordingInto(record));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const int nine = run.Find("read 57");  // the key that opens activity 9
  ASSERT_GT(nine, 0);

  const std::vector<Judged> judged = JudgedInTrace(run, 0, static_cast<size_t>(nine));
  ASSERT_EQ(judged.size(), 8u);
  std::vector<Entry> entries = ReadRecord(record);
  std::vector<Entry> sizes, finds, games;
  for (const Entry& e : entries)
    (e.activity == '1' ? sizes : e.kind == Kind::kGame ? games : finds).push_back(e);
  ASSERT_EQ(sizes.size(), judged.size());
  int right = 0;
  for (size_t i = 0; i < judged.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sizes[i].kind, Kind::kAnswer);
    EXPECT_EQ(sizes[i].right, judged[i].right);
    // The choice is taken once the key is read; a poll for a second byte that
    // finds none lets the clock run a millisecond on.
    EXPECT_GE(sizes[i].took_ms, judged[i].took_ms);
    EXPECT_LE(sizes[i].took_ms, judged[i].took_ms + 1);
    right += judged[i].right;
  }

  // Activity 9: a find is an Enter the reward's tones follow at once.
  int found = 0;
  for (size_t i = static_cast<size_t>(nine); i + 1 < run.trace.size(); ++i)
    if (run.trace[i].event == "read 13" && run.trace[i + 1].event.rfind("tone ", 0) == 0 &&
        run.trace[i + 1].ms == run.trace[i].ms)
      ++found;
  EXPECT_EQ(static_cast<int>(finds.size()), found);
  ASSERT_GE(finds.size(), 3u);
  ASSERT_EQ(games.size(), 1u);
  uint32_t first_game_ms = 0;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(finds[i].activity, '9');
    EXPECT_TRUE(finds[i].right);
    first_game_ms += finds[i].took_ms;
  }
  EXPECT_EQ(games[0].took_ms, first_game_ms);  // the game lasts from its grids to its last find

  // The report of this record counts the same.
  const std::string page_path = dir + "/report.html";
  const pid_t pid = e2e::SpawnQez({"--report", page_path, "--progress", record}, dir);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string page = e2e::ReadFile(page_path);
  EXPECT_NE(page.find("id=\"activity-1\" data-answers=\"" + std::to_string(judged.size()) +
                      "\" data-right=\"" + std::to_string(right) + "\""),
            std::string::npos);
  EXPECT_NE(page.find("id=\"activity-9\" data-answers=\"" + std::to_string(found) +
                      "\" data-right=\"" + std::to_string(found) + "\" data-games=\"1\""),
            std::string::npos);
}

int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(ParentsRecord, TheReportFindsTheRecordWhereARunKeepsIt) {
  struct Case {
    const char* conf;    // qez.conf beside set.dat; DIR/ is the run's folder
    const char* option;  // --progress, or none
    const char* record;  // where the answers are
  } cases[] = {
      {"progress = DIR/kept.sqlite", "", "kept.sqlite"},
      {"progress = DIR/kept.sqlite", "DIR/other.sqlite", "other.sqlite"},
      {"progress = no", "", "progress.sqlite"},  // turned off: what was played before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf + std::string(" ") + c.option);
    const std::string dir = e2e::MakeTempDir();
    const auto in_dir = [&](std::string text) {
      const size_t at = text.find("DIR/");
      if (at != std::string::npos) text.replace(at, 3, dir);
      return text;
    };
    e2e::Options o = RecordingInto(dir + "/" + c.record);
    o.dir = dir;
    ASSERT_EQ(e2e::RunQez(SizesSession(1), o).exit_code, 0);
    e2e::WriteFile(dir + "/qez.conf", in_dir(c.conf) + "\n");
    std::vector<std::string> args = {"--report", dir + "/report.html", "--settings",
                                     dir + "/set.dat"};
    if (*c.option) args.insert(args.end(), {"--progress", in_dir(c.option)});
    const int status = WaitFor(e2e::SpawnQez(args, dir));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(e2e::ReadFile(dir + "/report.html").find("id=\"activity-1\" data-answers=\"2\""),
              std::string::npos);
  }
}

TEST(ParentsRecord, TheReportReadsWithoutWritingAndSaysWhatItCannotRead) {
  const std::string dir = e2e::MakeTempDir();
  const std::string seeds = std::string(QEZ_SOURCE_DIR) + "/fuzz/corpus/fuzz_record/";
  std::filesystem::copy_file(seeds + "view.sqlite", dir + "/view.sqlite");
  std::filesystem::copy_file(seeds + "unstamped.sqlite", dir + "/kept.sqlite");
  ASSERT_EQ(::mkfifo((dir + "/fifo.sqlite").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;  // besides --report -
    int exit_code;
    const char* said;  // on stderr; "" for nothing
    const char* page;  // in the page on stdout; "" for none
  } cases[] = {
      {{"--progress", dir + "/none.sqlite"}, 1, "there is no record", ""},
      {{"--settings", dir + "/set.dat"}, 0, "", "<html"},  // before the first game: quiet
      {{"--progress", dir + "/fifo.sqlite"}, 1, "not a regular file", ""},
      {{"--progress", dir + "/view.sqlite"}, 1, "not a record of answers", ""},
      {{"--progress", dir + "/kept.sqlite"}, 0, "", "id=\"activity-9\" data-answers=\"1\""},
  };
  const std::string before = e2e::ReadFile(dir + "/view.sqlite");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"--report", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const int status = WaitFor(e2e::SpawnQez(args, dir, dir + "/out.html", dir + "/err.txt"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    const std::string err = e2e::ReadFile(dir + "/err.txt");
    if (*c.said) {
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    const std::string page = e2e::ReadFile(dir + "/out.html");
    EXPECT_EQ(page.find("<html") != std::string::npos, *c.page != 0);
    if (*c.page) {
      EXPECT_NE(page.find(c.page), std::string::npos);
    }
  }
  EXPECT_EQ(e2e::ReadFile(dir + "/view.sqlite"), before);
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.sqlite"));
}

TEST(ParentsRecord, ARecordInAFolderTheReaderCannotWriteIsReported) {
  // The superuser is stopped by no folder: it reads as nobody.
  const bool root = ::geteuid() == 0;
  const std::string dir = e2e::MakeTempDir();
  const std::string record = dir + "/progress.sqlite";
  // Being written (its log and index beside it), then closed (the log folded in).
  progress::Start(record);
  progress::Record('2', Kind::kAnswer, true, 100);
  progress::Record('2', Kind::kAnswer, false, 200);
  ASSERT_TRUE(std::filesystem::exists(record + "-wal"));
  ASSERT_EQ(::chmod(dir.c_str(), root ? 0755 : 0555), 0);
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "with its log" : "alone");
    if (!open) progress::Stop();
    const std::vector<std::string> names = [&] {
      std::vector<std::string> all;
      for (const auto& e : std::filesystem::directory_iterator(dir)) all.push_back(e.path());
      std::sort(all.begin(), all.end());
      return all;
    }();
    const std::string out = e2e::MakeTempDir() + "/out.html";
    const int status = WaitFor(e2e::SpawnQez({"--report", "-", "--progress", record}, "/", out,
                                             out + ".err", /*as_nobody=*/true));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << e2e::ReadFile(out + ".err");
    EXPECT_NE(e2e::ReadFile(out).find("id=\"activity-2\" data-answers=\"2\""), std::string::npos);
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir)) after.push_back(e.path());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, names);
  }
  ::chmod(dir.c_str(), 0755);
}

// What a pack's report begins with and the words of its title, from its
// folder: report.txt's title (English's where it has none).
struct ReportOf {
  std::string head, words;
};
ReportOf PackReport(const std::string& code) {
  const std::string lang = std::string(QEZ_SOURCE_DIR) + "/data/lang/";
  const bool rtl =
      e2e::ReadFile(lang + code + "/pack.txt").find("direction = rtl") != std::string::npos;
  std::string report = e2e::ReadFile(lang + code + "/report.txt");
  if (report.empty()) report = e2e::ReadFile(lang + "en/report.txt");
  const size_t title = report.find("\ntitle \"") + 8;
  return {"<html lang=\"" + code + "\" dir=\"" + (rtl ? "rtl" : "ltr") + "\">",
          report.substr(title, report.find('"', title) - title)};
}

TEST(ParentsRecord, TheReportIsInTheRunsLanguage) {
  struct Case {
    std::string lang;  // --lang
    ReportOf want;
  };
  std::vector<Case> cases;
  for (const std::string& code : e2e::PackCodes()) cases.push_back({code, PackReport(code)});
  // No such pack: as the run, in the default pack's words.
  cases.push_back({"xx", PackReport(e2e::PackCodes().front())});
  const std::string dir = e2e::MakeTempDir();
  e2e::Options o = RecordingInto(dir + "/progress.sqlite");
  o.dir = dir;
  ASSERT_EQ(e2e::RunQez(SizesSession(1), o).exit_code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const std::string page_path = dir + "/report-" + c.lang + ".html";
    const int status = WaitFor(e2e::SpawnQez(
        {"--lang", c.lang, "--report", page_path, "--progress", dir + "/progress.sqlite"}, dir));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string page = e2e::ReadFile(page_path);
    EXPECT_NE(page.find(c.want.head), std::string::npos);
    EXPECT_NE(page.find(c.want.words), std::string::npos) << c.want.words;
    EXPECT_NE(page.find("id=\"activity-1\" data-answers=\"2\""), std::string::npos);
  }
  // With no language chosen, the one a first run would take from the locale.
  const struct {
    const char* lang;
    const char* head;
    bool told;  // no pack for the locale's language: a line on stderr
  } from_locale[] = {
      {"en_US.UTF-8", "<html lang=\"en\" dir=\"ltr\">", false},
      {"ja_JP.UTF-8", "<html lang=\"en\" dir=\"ltr\">", true},
      {"POSIX", "<html lang=\"he\" dir=\"rtl\">", false},
  };
  for (const auto& c : from_locale) {
    SCOPED_TRACE(c.lang);
    const e2e::LocaleForRuns locale(c.lang);
    const std::string page_path = dir + "/report.html";
    for (const char* lang : {"", "auto"}) {
      std::vector<std::string> args = {"--report",   page_path,
                                       "--progress", dir + "/progress.sqlite",
                                       "--settings", dir + "/set.dat"};
      if (*lang != '\0') args.insert(args.end(), {"--lang", lang});
      const int status = WaitFor(e2e::SpawnQez(args, dir, "", dir + "/report.err"));
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_NE(e2e::ReadFile(page_path).find(c.head), std::string::npos);
      EXPECT_EQ(e2e::ReadFile(dir + "/report.err").find("no language pack for the locale's 'ja'") !=
                    std::string::npos,
                c.told);
    }
  }
}

TEST(ParentsRecord, KillsAndASecondProgramLeaveAReadableRecord) {
  const std::string dir = e2e::MakeTempDir();
  const std::string record = dir + "/progress.sqlite";
  e2e::WriteFile(dir + "/set.dat", "0011\r\n");
  constexpr int kQuestions = 300;  // half a second of a headless run
  e2e::WriteFile(dir + "/script.txt", SizesSession(kQuestions));
  const std::vector<std::string> args = {"--headless", "--script",   "script.txt",
                                         "--settings", "set.dat",    "--progress",
                                         record,       "--data-dir", QEZ_RUNTIME_DATA_DIR};
  std::mt19937 random(20261220);
  size_t rows = 0;
  int cut_short = 0;
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    const pid_t pid = e2e::SpawnQez(args, dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 200));
    ::kill(pid, SIGKILL);
    WaitFor(pid);
    const size_t now = ReadRecord(record).size();
    EXPECT_GE(now, rows);  // nothing committed before is ever lost
    cut_short += now - rows < kQuestions + 1;
    rows = now;
  }
  EXPECT_GT(cut_short, 0) << "no kill landed while the program was answering";
  // Two programs at once, each to its end: every answer of both is kept.
  const std::string err_a = dir + "/a.err", err_b = dir + "/b.err";
  const pid_t a = e2e::SpawnQez(args, dir, "", err_a);
  const pid_t b = e2e::SpawnQez(args, dir, "", err_b);
  const int status_a = WaitFor(a), status_b = WaitFor(b);
  EXPECT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0);
  EXPECT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0);
  EXPECT_EQ(e2e::ReadFile(err_a) + e2e::ReadFile(err_b), "");
  EXPECT_EQ(ReadRecord(record).size(), rows + 2 * (kQuestions + 1));
}

TEST(ParentsRecord, ARunThatCannotOrMayNotRecordPlaysOn) {
  const std::string dir = e2e::MakeTempDir();
  // A folder the program may not write in; the superuser may write anywhere,
  // so for it the "folder" is a file.
  std::string locked = dir + "/locked";
  if (::geteuid() == 0) {
    e2e::WriteFile(locked, "");
  } else {
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
  }
  struct Case {
    std::string progress;
    int stderr_lines;
    size_t lost;  // trace lines, one for each answer
  } cases[] = {{locked + "/progress.sqlite", 1, 4}, {"none", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    e2e::Options o = RecordingInto(c.progress);
    e2e::Run run = e2e::RunQez(SizesSession(3), o);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(JudgedInTrace(run, 0, run.trace.size()).size(), 4u);  // all played to the end
    int lines = 0;
    for (char ch : run.err) lines += ch == '\n';
    EXPECT_EQ(lines, c.stderr_lines) << run.err;
    EXPECT_EQ(run.Events("progress lost").size(), c.lost);
    EXPECT_FALSE(std::filesystem::exists(run.Path("progress.sqlite")));
  }
}

TEST(ParentsRecord, TheSecondSettingsPageClearsOnlyOnAHoldAndTurnsTheRecordOff) {
  const std::string dir = e2e::MakeTempDir();
  const std::string record = dir + "/progress.sqlite";
  e2e::Options o = RecordingInto(record);
  o.dir = dir;
  ASSERT_EQ(e2e::RunQez(SizesSession(2), o).exit_code, 0);
  ASSERT_EQ(ReadRecord(record).size(), 3u);

  // To the page's clearing row (the fifth): a tap does nothing, a hold clears.
  const std::string to_page =
      "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 100\nhold TAB 3200\nwait 100\n";
  const std::string leave = "key ESC\nwait 200\nkey ESC\nwait 1000\nkey ESC\nwait 100\n";
  const std::string to_clear = "key DOWN DOWN DOWN DOWN\nwait 100\n";
  e2e::Run tap = e2e::RunQez(to_page + to_clear + "key ENTER\nwait 500\n" + leave, o);
  ASSERT_EQ(tap.exit_code, 0) << tap.err;
  EXPECT_EQ(ReadRecord(record).size(), 3u);
  e2e::Run hold = e2e::RunQez(to_page + to_clear + "hold ENTER 3200\nwait 3500\n" + leave, o);
  ASSERT_EQ(hold.exit_code, 0) << hold.err;
  EXPECT_NE(hold.First("progress clear"), nullptr);
  EXPECT_TRUE(ReadRecord(record).empty());

  // The record row (the fourth) turned to no is kept in qez.conf.
  e2e::Options desk;
  desk.dir = dir;
  desk.set_dat = "0011\r\n";
  desk.args = {"--settings", dir + "/set.dat"};
  e2e::Run off = e2e::RunQez(to_page + "key DOWN DOWN DOWN ENTER\nwait 100\n" + leave, desk);
  ASSERT_EQ(off.exit_code, 0) << off.err;
  EXPECT_NE(e2e::ReadFile(dir + "/qez.conf").find("progress = no"), std::string::npos);
}

// ---- a parent's clips ----

// The strongest frequency between 300 and 700 Hz in the samples, by counting
// rising zero crossings of the clip's part of the sound.
double PitchHz(const std::vector<int16_t>& samples, size_t from, size_t to, int rate_hz) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  return crossings > 1 ? (crossings - 1) * static_cast<double>(rate_hz) / (last - first) : 0;
}

std::string RunClipTool(const std::string& in, const std::string& out, std::string& err) {
  const std::string err_file = out + ".err";
  const std::string command =
      std::string(QEZ_CLIP_BINARY) + " '" + in + "' '" + out + "' 2>'" + err_file + "'";
  const int rc = std::system(command.c_str());
  err = e2e::ReadFile(err_file);
  return std::to_string(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1);
}

TEST(ParentsClips, ARecordingIsHeardAtItsPitchAndABrokenClipFallsBack) {
  const std::string dir = e2e::MakeTempDir();
  const std::string voices = dir + "/voices";
  std::filesystem::create_directory(voices);
  // A parent's "recording": half a second of 440 Hz in stereo at 48 kHz, with
  // silence before and after it.
  const std::string tone = dir + "/tone.wav";
  const std::string sox =
      "sox -n -r 48000 -c 2 -b 16 '" + tone + "' synth 0.5 sine 440 pad 0.7 0.6 >/dev/null 2>&1";
  if (std::system(sox.c_str()) != 0) GTEST_SKIP() << "sox is not installed";
  std::string err;
  ASSERT_EQ(RunClipTool(tone, voices + "/taut.voc", err), "0") << err;
  // Every praise clip is broken: the program's own ones play instead.
  for (const char* name : {"tov.voc", "gnehedar.voc", "gmezuyan.voc"})
    e2e::WriteFile(voices + "/" + name, "Creative Voice File\x1a broken");
  // Something that is no recording is refused with one line.
  e2e::WriteFile(dir + "/note.mp3", "not a recording");
  EXPECT_EQ(RunClipTool(dir + "/note.mp3", dir + "/x.voc", err), "1");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.voc"));

  // Two questions with the card's voice: one answered at each place, so both
  // a retry and (for one seed or another) a praise clip are heard.
  e2e::Options o;
  o.set_dat = "0111\r\n";
  o.args = {"--voices", voices, "--audio-out", "sound.wav"};
  std::string script = "key SPACE\nwait 100\nkey 1\nwait 3000\nkey 2\n";
  for (int place = 1; place <= 4; ++place) {
    script += "wait 5000\n";
    for (int p = 1; p < place; ++p) script += "key RIGHT\n";
    script += "key ENTER\nwait 15000\nkey SPACE\n";
  }
  e2e::Run run = e2e::RunQez(script + "wait 5000\nkey ESC\nwait 3000\nkey ESC\nwait 100\n", o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A broken clip is said once a run, however often it is asked for.
  size_t said = 0;
  for (size_t at = 0; (at = run.err.find("is not played", at)) != std::string::npos; ++at) ++said;
  const int praise = static_cast<int>(run.Events("voice start tov").size() +
                                      run.Events("voice start gnehedar").size() +
                                      run.Events("voice start gmezuyan").size());
  ASSERT_GE(praise, 1) << "no right answer in four tries";
  EXPECT_GE(said, 1u);
  EXPECT_LE(said, 3u);
  EXPECT_EQ(run.err.find("taut.voc"), std::string::npos) << run.err;

  // The retry clip is the tone: the sound while it plays is at 440 Hz.
  const e2e::TraceLine* start = run.First("voice start taut.voc");
  ASSERT_NE(start, nullptr);
  const int end = run.Find("voice end", static_cast<size_t>(start - run.trace.data()));
  ASSERT_GT(end, 0);
  const uint64_t length_ms = run.trace[static_cast<size_t>(end)].ms - start->ms;
  EXPECT_NEAR(static_cast<double>(length_ms), 600, 40);  // trimmed to the tone and two breaths
  const std::vector<int16_t> sound = ReadWavSamples(run.Path("sound.wav"));
  const size_t from = static_cast<size_t>((start->ms + 100) * 44100 / 1000);
  const size_t to = static_cast<size_t>((start->ms + 500) * 44100 / 1000);
  ASSERT_LT(to, sound.size());
  EXPECT_NEAR(PitchHz(sound, from, to, 44100), 440, 5);
}

}  // namespace
