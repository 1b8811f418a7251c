// A soak: the program driven through every activity by random keys, clicks
// and waits (seeded, so that a failure can be run again), question after
// question. It must never crash or hang; pictures must be given back (the
// heap is kept small, so a block kept per question soon makes loads fail
// for lack of memory); the process must not grow; and set.dat must be four
// digits and CR LF whenever it is looked at.
//
// QEZ_SOAK_QUESTIONS (default 200) sets the number of judged answers to reach,
// QEZ_SOAK_SEED (default 1) the first seed; bench/soak.sh runs it long.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

using e2e::kSanitized;

long EnvNumber(const char* name, long otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : otherwise;
}

// The script of one program's run: the title, the voice choice, questions of
// one activity, now and then the settings screen, and out through the menu.
// Input arrives blind (the script cannot see the screen), so noise may carry
// the program elsewhere; that is part of the soak.
class ScriptMaker {
 public:
  explicit ScriptMaker(uint32_t seed) : random_(seed) {}

  std::string Make(int activity, int questions) {
    Line("key SPACE");
    Wait(300);
    Line(Below(2) ? "key 1" : "key 2");
    Wait(2000);
    Line("key " + std::to_string(activity));
    Wait(3500);
    if (activity == 9) {
      Line("key SPACE");  // past the instructions
      Wait(500);
    }
    for (int q = 0; q < questions; ++q) {
      if (activity == 9)
        Game(q + 1 == questions);
      else
        Question(q + 1 == questions);
    }
    if (Below(2) == 0) Settings();
    Line("key ESC");
    Wait(500);
    return text_.str();
  }

 private:
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  void Line(const std::string& s) { text_ << s << "\n"; }
  void Wait(uint32_t ms) { Line("wait " + std::to_string(ms)); }
  void Click(bool in_answers, const char* button) {
    const uint32_t x = in_answers ? Below(480) : Below(640);
    const uint32_t y = in_answers ? 161 + Below(319) : Below(480);
    Line("click " + std::to_string(x) + " " + std::to_string(y) + " " + button);
  }

  void Noise() {
    static const char* const kKeys[] = {"LEFT", "RIGHT", "UP",  "DOWN", "SPACE", "TAB",
                                        "a",    "x",     "END", "HOME", "F1",    "ENTER"};
    static const char* const kHeld[] = {"SPACE", "TAB", "a", "x", "ENTER", "0"};
    switch (Below(6)) {
      case 0:
        Line(std::string("key ") + kKeys[Below(std::size(kKeys))]);
        break;
      case 1:
        Click(false, Below(2) ? "left" : "right");
        break;
      case 2:
        Line("mouse " + std::to_string(Below(640)) + " " + std::to_string(Below(480)));
        break;
      case 3:
        Line(std::string("hold ") + kHeld[Below(std::size(kHeld))] + " " +
             std::to_string(1 + Below(4000)));
        break;
      case 4:
        Line("tap " + std::to_string(Below(640)) + " " + std::to_string(Below(480)));
        break;
      default:
        break;
    }
    Wait(Below(600));
  }

  // Some noise, an answer by key and by click (the mouse may be on or off),
  // time for the judging, the reward and a clip, then on or back.
  void Question(bool last) {
    for (uint32_t n = Below(4); n > 0; --n) Noise();
    Line("key ENTER");
    Click(true, "left");
    Wait(9000);
    Line(last ? "key ESC" : "key SPACE");
    Click(false, last ? "right" : "left");
    Wait(last ? 2000 : 3500);
  }

  // Activity 9: some noise, then every place of the grid tried from the
  // first, which finds the three pictures; then another game or back.
  void Game(bool last) {
    for (uint32_t n = Below(4); n > 0; --n) Noise();
    for (int i = 0; i < 8; ++i) Line("key RIGHT"), Wait(20);
    for (int i = 0; i < 8; ++i) {
      Line("key ENTER");
      Wait(2500);
      Line("key LEFT");
      Wait(100);
    }
    Wait(6000);
    Line(last ? "key ESC" : "key SPACE");
    Wait(last ? 2000 : 1000);
  }

  // Rows 1, 2 and 4 toggled at random; the sound row stays on, so that the
  // faces' tones can be counted.
  void Settings() {
    Line("key 0");
    Wait(300);
    int row = 1;
    for (uint32_t n = 1 + Below(5); n > 0; --n) {
      const int to = std::vector<int>{1, 2, 4}[Below(3)];
      for (; row < to; ++row) Line("key DOWN"), Wait(50);
      for (; row > to; --row) Line("key UP"), Wait(50);
      Line("key ENTER");
      Wait(50);
    }
    Line("key ESC");
    Wait(2000);
  }

  std::mt19937 random_;
  std::ostringstream text_;
};

bool IsSettingsLine(const std::string& s) {
  if (s.size() != 6 || s[4] != '\r' || s[5] != '\n') return false;
  return std::all_of(s.begin(), s.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

struct Outcome {
  int exit_code = -1;
  bool hung = false;
  bool broken_settings = false;
  long rss_early_kb = -1, rss_late_kb = -1;
  double seconds = 0;
};

// Runs qez on the script in dir, looking at set.dat and the process's size
// while it runs; killed when it takes longer than limit.
Outcome RunWatched(const std::string& dir, uint32_t seed, std::chrono::seconds limit,
                   const std::string& data = QEZ_RUNTIME_DATA_DIR, const char* heap_kb = "16") {
  Outcome o;
  // The last run's trace must not count as this one having started.
  ::unlink((dir + "/trace.txt").c_str());
  const pid_t pid =
      e2e::SpawnQez({"--headless", "--script", "script.txt", "--trace", "trace.txt", "--seed",
                     std::to_string(seed), "--data-dir", data, "--heap-kb", heap_kb},
                    dir, "", dir + "/stderr.txt");
  if (pid < 0) return o;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed > limit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      o.hung = true;
      break;
    }
    const std::string settings = e2e::ReadFile(dir + "/set.dat");
    if (!IsSettingsLine(settings)) o.broken_settings = true;
    const long rss = RssKb(pid);
    if (rss > 0) {
      // Growth is counted from the first key the program reads, once its
      // start-up has loaded all it loads: a time after the start would catch
      // a slow start on a busy machine half-way and count the rest as growth.
      if (o.rss_early_kb < 0 &&
          e2e::ReadFile(dir + "/trace.txt").find(" read ") != std::string::npos)
        o.rss_early_kb = rss;
      o.rss_late_kb = rss;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return o;
}

// Judged answers in a trace: each face plays rising tones, 204, 208, ... for
// a smile and 104, 108, ... for a frown, with the speaker silenced between.
long CountFaces(const std::vector<e2e::TraceLine>& trace) {
  long faces = 0;
  std::vector<int> tones;
  for (const e2e::TraceLine& t : trace) {
    int hz = 0;
    if (std::sscanf(t.event.c_str(), "tone %d", &hz) != 1) continue;
    tones.push_back(hz);
    const size_t n = tones.size();
    if (n >= 3 && (tones[n - 3] == 204 || tones[n - 3] == 104) &&
        tones[n - 2] == tones[n - 3] + 4 && tones[n - 1] == tones[n - 3] + 8)
      ++faces;
  }
  return faces;
}

TEST(Soak, EveryActivityUnderRandomInput) {
  const long target = EnvNumber("QEZ_SOAK_QUESTIONS", 200);
  const uint32_t first_seed = static_cast<uint32_t>(EnvNumber("QEZ_SOAK_SEED", 1));
  // Each activity twice over; long runs play more questions in each program,
  // so that growth would show.
  const int per_run = static_cast<int>(std::clamp<long>(target / 18, 4, 1000));
  const std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/set.dat", "0011\r\n");

  long per_key[10] = {}, total = 0, runs = 0, early_ends = 0, worst_growth_kb = 0, peak_kb = 0;
  double seconds = 0, virtual_hours = 0;
  for (uint32_t seed = first_seed; total < target; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int activity = static_cast<int>(seed % 9) + 1;
    e2e::WriteFile(dir + "/script.txt", ScriptMaker(seed).Make(activity, per_run));
    const Outcome o = RunWatched(dir, seed, std::chrono::seconds(kSanitized ? 600 : 120));
    ++runs;
    seconds += o.seconds;
    ASSERT_FALSE(o.hung) << "no end in time";
    ASSERT_EQ(o.exit_code, 0) << e2e::ReadFile(dir + "/stderr.txt");
    ASSERT_FALSE(o.broken_settings);
    ASSERT_TRUE(IsSettingsLine(e2e::ReadFile(dir + "/set.dat")));

    e2e::Run run;
    run.dir = dir;
    std::istringstream trace(e2e::ReadFile(dir + "/trace.txt"));
    for (std::string line; std::getline(trace, line);) {
      const size_t space = line.find(' ');
      if (space != std::string::npos)
        run.trace.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
    }
    ASSERT_FALSE(run.trace.empty());
    virtual_hours += static_cast<double>(run.trace.back().ms) / 3.6e6;
    // A picture kept would soon leave no room for the next one.
    for (const e2e::TraceLine& t : run.Events("picture load "))
      ASSERT_EQ(t.event.find(" -3 "), std::string::npos) << t.ms << " " << t.event;
    for (const e2e::TraceLine& t : run.Events("settings write "))
      ASSERT_EQ(t.event.find("failed"), std::string::npos) << t.event;
    const long faces = CountFaces(run.trace);
    per_key[activity] += faces;
    total += faces;
    if (faces < per_run / 2) ++early_ends;
    if (!kSanitized && o.rss_early_kb > 0)
      worst_growth_kb = std::max(worst_growth_kb, o.rss_late_kb - o.rss_early_kb);
    peak_kb = std::max(peak_kb, o.rss_late_kb);
    ASSERT_LT(runs, 30 + 2 * target / per_run) << "too few questions are reached";
  }
  for (int key = 1; key <= 9; ++key) EXPECT_GT(per_key[key], 0) << "activity " << key;
  EXPECT_LE(early_ends, runs / 2);
  if (!kSanitized) {
    EXPECT_LT(worst_growth_kb, 4 * 1024);
  }
  std::printf(
      "soak: %ld judged answers in %ld runs of %d questions (%ld ended early), %.1f s (%.1f h "
      "of program time); by activity:",
      total, runs, per_run, early_ends, seconds, virtual_hours);
  for (int key = 1; key <= 9; ++key) std::printf(" %ld", per_key[key]);
  std::printf("; largest growth within a run %ld KB, largest process %ld KB\n", worst_growth_kb,
              peak_kb);
}

}  // namespace

namespace {

// A data folder as a careless copy or an attacker leaves it: each picture and
// clip, at random, as it should be, cut short, empty, junk, or a FIFO.
std::string HostileDataFolder(uint32_t seed) {
  std::mt19937 random(seed);
  const std::string data = e2e::MakeTempDir();
  for (const auto& e : std::filesystem::directory_iterator(QEZ_RUNTIME_DATA_DIR)) {
    const std::string name = e.path().filename().string(), to = data + "/" + name;
    const bool target = name.rfind("pict", 0) == 0 || name.find(".voc") != std::string::npos;
    const std::string whole = target ? e2e::ReadFile(e.path().string()) : "";
    switch (target ? random() % 6 : 0) {
      case 1:
        e2e::WriteFile(to, whole.substr(0, random() % (whole.size() + 1)));
        break;
      case 2:
        e2e::WriteFile(to, "");
        break;
      case 3: {
        std::string junk(random() % 4096, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        e2e::WriteFile(to, junk);
        break;
      }
      case 4:
        ::mkfifo(to.c_str(), 0644);
        break;
      default:
        std::filesystem::create_symlink(e.path(), to);
        break;
    }
  }
  return data;
}

TEST(Soak, HostileDataFoldersAndATinyHeap) {
  // Bad files show the program's error screens and are never fatal; a FIFO
  // is refused, not waited on; a 64 KB heap fails loads, not the program.
  const long runs = std::max(9L, EnvNumber("QEZ_SOAK_QUESTIONS", 200) / 20);
  const uint32_t first_seed = static_cast<uint32_t>(EnvNumber("QEZ_SOAK_SEED", 1));
  const std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/set.dat", "0011\r\n");
  double seconds = 0, virtual_hours = 0;
  long peak_kb = 0, loads = 0, failed_loads = 0;
  for (uint32_t seed = first_seed; seed < first_seed + runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = HostileDataFolder(seed);
    const int activity = static_cast<int>(seed % 9) + 1;
    e2e::WriteFile(dir + "/script.txt", ScriptMaker(seed).Make(activity, 3));
    const Outcome o =
        RunWatched(dir, seed, std::chrono::seconds(kSanitized ? 600 : 120), data, "64");
    seconds += o.seconds;
    ASSERT_FALSE(o.hung) << "no end in time";
    ASSERT_EQ(o.exit_code, 0) << e2e::ReadFile(dir + "/stderr.txt");
    ASSERT_FALSE(o.broken_settings);
    ASSERT_TRUE(IsSettingsLine(e2e::ReadFile(dir + "/set.dat")));
    const std::string trace = e2e::ReadFile(dir + "/trace.txt");
    const size_t last = trace.rfind('\n', trace.size() - 2);
    ASSERT_NE(trace.find(" exit 0\n", last == std::string::npos ? 0 : last), std::string::npos);
    virtual_hours +=
        std::strtod(trace.c_str() + (last == std::string::npos ? 0 : last + 1), nullptr) / 3.6e6;
    peak_kb = std::max(peak_kb, o.rss_late_kb);
    for (size_t at = trace.find(" picture load "); at != std::string::npos;
         at = trace.find(" picture load ", at + 1)) {
      int number = 0, status = 0;
      if (std::sscanf(trace.c_str() + at, " picture load %d %d", &number, &status) == 2)
        ++(status == 0 ? loads : failed_loads);
    }
    std::filesystem::remove_all(data);
  }
  // The folders must bite: some loads fail, and some succeed.
  EXPECT_GT(failed_loads, 0);
  EXPECT_GT(loads, 0);
  std::printf(
      "soak: %ld runs on hostile data folders with a 64 KB heap, %ld pictures loaded and %ld "
      "refused, %.1f s (%.1f h of program time); largest process %ld KB\n",
      runs, loads, failed_loads, seconds, virtual_hours, peak_kb);
}

}  // namespace
