// The record of answers against files that are not records: devices, a FIFO,
// a folder, other programs' databases and databases made to stall whoever
// reads them. Each is refused with one line, nothing is written beside it,
// and it keeps its bytes; a record moved away under the program is noticed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/progress.h"
#include "shell/report.h"
#include "shell/report_texts.h"

namespace {

namespace fs = std::filesystem;
using progress::Entry;
using progress::Kind;

// Each call makes a new folder, so cases do not see each other's files. mkdtemp writes the final
// name over the X's in place, which is why it gets the string's own buffer; on failure the result
// is empty.
std::string TempDir() {
  std::string dir = fs::temp_directory_path() / "qez-hostile-XXXXXX";
  return ::mkdtemp(dir.data()) ? dir : "";
}

// The databases come from the fuzzing corpus in the source tree, so a change to one of them
// changes these tests as well.
std::string Seed(const std::string& name) {
  return std::string(QEZ_SOURCE_DIR) + "/fuzz/corpus/fuzz_record/" + name;
}

// Reads in binary so that not a byte is altered; a file that cannot be opened gives an empty
// string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The application id in a database's header.
uint32_t ApplicationId(const std::string& path) {
  // SQLite keeps the id in bytes 68 to 71 of the header, highest byte first, so the file has to be
  // at least 72 bytes long. The cast keeps a byte above 0x7f from being sign-extended over the
  // others.
  const std::string bytes = Bytes(path);
  if (bytes.size() < 72) return 0;
  uint32_t id = 0;
  for (int i = 68; i < 72; ++i) id = id << 8 | static_cast<unsigned char>(bytes[i]);
  return id;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// What a file is, enough to tell whether anything changed it.
std::string Snapshot(const std::string& path) {
  // lstat looks at the name itself without following a link. The content is read only from a
  // regular file: opening a FIFO would block until somebody writes to it, so for other kinds the
  // mode and device number must do.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISREG(st.st_mode)) return "file " + Bytes(path);
  return "mode " + std::to_string(st.st_mode) + " rdev " + std::to_string(st.st_rdev);
}

// A device number no driver of this machine has, from the local and
// experimental range; 0 when every one of them is taken.
unsigned FreeMajor(const char* section) {
  // Block and character devices have separate numbers, listed under a heading each, so only the
  // numbers below the wanted heading count as taken. A line with a colon is treated as a heading
  // and switches the collecting on or off.
  std::ifstream in("/proc/devices");
  std::set<unsigned> taken;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find(':') != std::string::npos) inside = line == section;
    unsigned major = 0;
    if (inside && std::sscanf(line.c_str(), "%u", &major) == 1) taken.insert(major);
  }
  // Takes the lowest free number: with 240 and 241 in use it gives 242. If the list could not be
  // read, nothing counts as taken and the answer is 240.
  for (unsigned major = 240; major <= 254; ++major)
    if (!taken.count(major)) return major;
  return 0;
}

// Makes a device node; false (with a note on why the case is skipped) where
// this machine does not allow it.
bool MakeNode(const std::string& path, mode_t kind, const char* section) {
  const unsigned major = FreeMajor(section);
  // mknod normally needs privileges, so a refusal skips the case instead of failing the test.
  if (major != 0 && ::mknod(path.c_str(), kind | 0600, makedev(major, 0)) == 0) return true;
  std::printf("[  SKIPPED ] a %s node: mknod is not allowed here\n",
              kind == S_IFBLK ? "block" : "character");
  return false;
}

// Tests that write work on a copy, which leaves the corpus as it is. copy_file throws if the
// target already exists.
void CopySeed(const std::string& seed, const std::string& path) {
  fs::copy_file(Seed(seed), path);
}

TEST(ProgressHostile, AFileThatIsNoRecordIsRefusedUnchanged) {
  // Each case puts one thing at the record's path, and the last two put an unusual companion
  // beside a good database. The loop then runs the same steps on all of them, so a new kind of
  // file needs only a name and a way to make it.
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;  // false: not possible here
  } cases[] = {
      {"block node", [](const std::string& p) { return MakeNode(p, S_IFBLK, "Block devices:"); }},
      {"character node",
       [](const std::string& p) { return MakeNode(p, S_IFCHR, "Character devices:"); }},
      {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"folder", [](const std::string& p) { return fs::create_directory(p); }},
      {"another program's database",
       [](const std::string& p) {
         CopySeed("other_program.sqlite", p);
         return true;
       }},
      {"a foreign answers table",
       [](const std::string& p) {
         CopySeed("foreign_answers.sqlite", p);
         return true;
       }},
      {"a view over an endless query",
       [](const std::string& p) {
         CopySeed("view.sqlite", p);
         return true;
       }},
      {"an endless trigger",
       [](const std::string& p) {
         CopySeed("trigger.sqlite", p);
         return true;
       }},
      {"a table more",
       [](const std::string& p) {
         CopySeed("extra_table.sqlite", p);
         return true;
       }},
      {"an index",
       [](const std::string& p) {
         CopySeed("index.sqlite", p);
         return true;
       }},
      {"a constraint more",
       [](const std::string& p) {
         CopySeed("checked.sqlite", p);
         return true;
       }},
      {"another program's stamp",
       [](const std::string& p) {
         CopySeed("other_stamp.sqlite", p);
         return true;
       }},
      {"another program's version",
       [](const std::string& p) {
         CopySeed("other_version.sqlite", p);
         return true;
       }},
      {"a later version's record",
       [](const std::string& p) {
         CopySeed("later_version.sqlite", p);
         return true;
       }},
      {"a WAL log that is a FIFO",
       [](const std::string& p) {
         CopySeed("unstamped.sqlite", p);
         return ::mkfifo((p + "-wal").c_str(), 0600) == 0;
       }},
      {"a journal that is a folder",
       [](const std::string& p) {
         CopySeed("unstamped.sqlite", p);
         return fs::create_directory(p + "-journal");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = TempDir();
    const std::string file = dir + "/progress.sqlite";
    if (!c.make(file)) continue;
    // Taken after the case is set up, so a companion made by the case itself, such as the -wal
    // FIFO, belongs to the expected names.
    const std::string before = Snapshot(file);
    const std::set<std::string> names = Names(dir);

    // The capture spans Start, both answers, Stop and Clear, and one line is allowed for them all:
    // the refusal is printed once, later answers are dropped silently, and Clear gives its reason
    // through error.
    testing::internal::CaptureStderr();
    progress::Start(file);
    progress::Record('1', Kind::kAnswer, true, 10);
    progress::Record('2', Kind::kAnswer, false, 20);
    progress::Stop();
    std::string error;
    const bool cleared = progress::Clear(file, error);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("not being recorded"), std::string::npos) << err;
    EXPECT_FALSE(cleared);
    EXPECT_FALSE(error.empty());

    std::vector<Entry> got;
    // Emptied so that the reason checked below is ReadAll's own and not left over from Clear.
    error.clear();
    EXPECT_FALSE(progress::ReadAll(file, got, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(got.empty());

    EXPECT_EQ(Snapshot(file), before);
    EXPECT_EQ(Names(dir), names);  // no journal, log or index beside it
    // Names lists only the top folder, so a file put inside the folder that stands in the
    // journal's place has to be looked for separately.
    if (fs::is_directory(file + "-journal")) {
      EXPECT_TRUE(fs::is_empty(file + "-journal"));
    }
  }
}

TEST(ProgressHostile, EveryRecordMadeSoFarIsReadWrittenAndStamped) {
  // A good record with or without the stamp is accepted without a message. Both seeds hold three
  // rows, so the new answer is the fourth, and afterwards both carry the application id.
  for (const char* seed : {"unstamped.sqlite", "stamped.sqlite"}) {
    SCOPED_TRACE(seed);
    const std::string file = TempDir() + "/progress.sqlite";
    CopySeed(seed, file);
    testing::internal::CaptureStderr();
    progress::Start(file);
    progress::Record('4', Kind::kAnswer, true, 700);
    progress::Stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<Entry> got;
    std::string error;
    ASSERT_TRUE(progress::ReadAll(file, got, error)) << error;
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].activity, '3');
    EXPECT_EQ(got[3].activity, '4');
    EXPECT_EQ(ApplicationId(file), 0x71657a52u);
  }
}

TEST(ProgressHostile, TimesAndCountsAreClampedBeforeTheReportCounts) {
  std::vector<Entry> got;
  std::string error;
  ASSERT_TRUE(progress::ReadAll(Seed("extreme_values.sqlite"), got, error)) << error;
  ASSERT_EQ(got.size(), 3u);  // the rows of kinds this program never writes are left out
  for (const Entry& e : got) {
    // The report does arithmetic on these times, so whatever the file holds, they must arrive
    // between 0 and kLatestAt_s.
    EXPECT_GE(e.at_s, 0);
    EXPECT_LE(e.at_s, progress::kLatestAt_s);
  }
  EXPECT_EQ(got.back().at_s, progress::kLatestAt_s);
  // A duration too large for the 32-bit field ends at its maximum and does not wrap round to a
  // small number.
  EXPECT_EQ(got.back().took_ms, UINT32_MAX);
  // The page is made from them (the sanitized build checks the arithmetic).
  const std::string page = BuildReport(got, progress::kLatestAt_s, ReportTextsFor("en"));
  EXPECT_NE(page.find("</html>"), std::string::npos);
}

TEST(ProgressHostile, TheReportReadsTheNewestRowsAndStopsAtItsSteps) {
  const std::string file = TempDir() + "/progress.sqlite";
  progress::Start(file);
  // Each answer's duration is its own index, so a row's took_ms tells which of the 3000 it is.
  for (int i = 0; i < 3000; ++i)
    progress::Record(static_cast<char>('1' + i % 9), Kind::kAnswer, true, static_cast<uint32_t>(i));
  progress::Stop();
  // The limits apply to the whole process, so they are kept here and put back for the tests that
  // follow.
  const progress::Limits normal = progress::CurrentLimits();
  std::vector<Entry> got;
  std::string error;
  progress::Limits few_rows = normal;
  few_rows.report_rows = 5;
  progress::SetLimits(few_rows);
  EXPECT_TRUE(progress::ReadAll(file, got, error)) << error;
  ASSERT_EQ(got.size(), 5u);
  // The five newest of rows 0 to 2999 are 2995 to 2999, and they come back oldest first: the limit
  // cuts off old rows without turning the order round.
  EXPECT_EQ(got.front().took_ms, 2995u);
  EXPECT_EQ(got.back().took_ms, 2999u);
  progress::Limits few_steps = normal;
  // Far too few steps to read 3000 rows. A read that is cut short fails with a reason and does not
  // pass off a part as the whole.
  few_steps.read_steps = 2000;
  progress::SetLimits(few_steps);
  EXPECT_FALSE(progress::ReadAll(file, got, error));
  EXPECT_NE(error.find("stopped after 2000 steps"), std::string::npos) << error;
  progress::SetLimits(normal);
  // The same file reads in full under the normal limits, so the stop did it no harm.
  EXPECT_TRUE(progress::ReadAll(file, got, error)) << error;
  EXPECT_EQ(got.size(), 3000u);
}

TEST(ProgressHostile, ARecordRemovedOrRenamedUnderTheProgramIsMadeAnew) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> move;
  } cases[] = {
      // Only the record: its log and index stay behind under the name.
      {"unlinked", [](const std::string& f) { ::unlink(f.c_str()); }},
      {"renamed", [](const std::string& f) { fs::rename(f, f + ".old"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = TempDir() + "/progress.sqlite";
    testing::internal::CaptureStderr();
    progress::Start(file);
    progress::Record('1', Kind::kAnswer, true, 10);
    // The file goes while the program is still recording to it, between two answers.
    c.move(file);
    // This answer must notice the loss and start a new file under the old name; the next one joins
    // it without a second message.
    progress::Record('2', Kind::kAnswer, false, 20);
    progress::Record('3', Kind::kAnswer, true, 30);
    progress::Stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("removed or renamed"), std::string::npos) << err;
    std::vector<Entry> got;
    std::string error;
    ASSERT_TRUE(progress::ReadAll(file, got, error)) << error;
    // The new record holds the two answers given after the move; the first one went with the old
    // file.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].activity, '2');
    // True only for the renamed case, where the old file must still be readable and hold its
    // single answer.
    if (fs::exists(file + ".old")) {
      ASSERT_TRUE(progress::ReadAll(file + ".old", got, error)) << error;
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].activity, '1');
    }
  }
}

TEST(ProgressHostile, AMissingRecordIsEmptyAndSaysSo) {
  const std::string dir = TempDir();
  // Starts with an entry in it, so finding it empty shows that ReadAll clears what it is given.
  std::vector<Entry> got = {Entry{}};
  std::string error;
  bool missing = false;
  for (const std::string& path : {dir + "/none.sqlite", dir + "/no/such/folder.sqlite"}) {
    // A missing file is a success with no rows; the extra flag is what tells it from a record that
    // exists but is empty.
    EXPECT_TRUE(progress::ReadAll(path, got, error, &missing)) << error;
    EXPECT_TRUE(missing);
    EXPECT_TRUE(got.empty());
  }
  // Reading must create neither the file nor the folders on the way to it.
  EXPECT_EQ(Names(dir), std::set<std::string>{});
}

}  // namespace
