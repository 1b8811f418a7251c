// Failures around the run itself: what cannot start ends with code 2 before
// anything runs, what fails on the way ends with code 3, each with a message;
// special files among the data do not hang the program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::kSanitized;

const std::string kToMenu = "key SPACE\nkey 2\nwait 1000\n";

// Files written beyond bytes fail (SIGXFSZ ignored, as the program then sees
// a write error); returns the limit before.
struct rlimit FileSizeLimit(rlim_t bytes) {
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit now = old;
  now.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &now);
  return old;
}

TEST(RunFailures, WhatCannotStartEndsWithCode2AndWhatFailsOnTheWayWithCode3) {
  const std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/plain", "x");
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir + "/fifo.html").c_str(), 0644), 0);
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string script;
    int exit_code;
    const char* message;  // a part of the one stderr line
  } cases[] = {
      {"a folder as the script", {"--script", dir}, "", 2, "cannot read the script"},
      {"a FIFO as the script", {"--script", dir + "/fifo"}, "", 2, "cannot read the script"},
      {"an endless script line", {}, std::string(100000, 'x'), 2, "script line 1: longer than"},
      {"a file as the data folder", {"--data-dir", dir + "/plain"}, "", 2, "not a folder"},
      {"no data folder", {"--data-dir", dir + "/none"}, "", 2, "not a folder"},
      {"an empty data folder name", {"--data-dir="}, "", 2, "--data-dir needs a value"},
      {"a card line left out", {"--card", "220:"}, "", 2, "--card wants"},
      {"a card port with a sign", {"--card", "+220"}, "", 2, "--card wants"},
      {"a shot nowhere", {}, kToMenu + "shot " + dir + "/none/s.png\n", 3, "cannot write"},
      // Outputs are regular files: anything else is refused at once, never
      // waited on.
      {"a FIFO as the trace", {"--trace", dir + "/fifo"}, kToMenu, 1, "cannot write the trace"},
      {"a device as the trace", {"--trace", "/dev/full"}, kToMenu, 1, "cannot write the trace"},
      {"a FIFO as the sound", {"--audio-out", dir + "/fifo"}, kToMenu, 1, "cannot write the audio"},
      {"a folder as the sound", {"--audio-out", dir}, kToMenu, 1, "cannot write the audio"},
      {"a FIFO as a shot", {}, kToMenu + "shot " + dir + "/fifo\n", 3, "cannot write"},
      {"a device as a shot", {}, kToMenu + "shot /dev/full\n", 3, "cannot write"},
      {"a FIFO as the report", {"--report", dir + "/fifo.html"}, "", 1, "cannot write the report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Options o;
    o.args = c.args;
    o.time_limit_s = 60;
    e2e::Run run = e2e::RunQez(c.script, o);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err.rfind("qez: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Code 2: nothing has run; code 3: the run went to its end.
    if (c.exit_code == 2) {
      EXPECT_EQ(run.First("start"), nullptr);
    }
    if (c.exit_code == 3 && c.args.empty()) {
      EXPECT_EQ(run.trace.back().event, "exit 3");
    }
  }
  // A file that cannot be written whole (beyond the size a process may
  // write) is told at the end, with code 3.
  for (const char* option : {"--trace", "--audio-out"}) {
    SCOPED_TRACE(option);
    const struct rlimit old = FileSizeLimit(4096);
    e2e::Options o;
    o.args = {option, dir + "/out"};
    e2e::Run run = e2e::RunQez(kToMenu + "wait 20000\n", o);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.err.find("could not be written whole"), std::string::npos) << run.err;
  }
  // A shot that can be written leaves the code 0, as before.
  e2e::Run ok = e2e::RunQez(kToMenu + "shot s.png\n");
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_EQ(ok.err, "");
}

long PeakKbOfRun(const std::string& script_path) {
  const std::string dir = e2e::MakeTempDir();
  const pid_t pid = e2e::SpawnQez(
      {"--headless", "--script", script_path, "--data-dir", QEZ_RUNTIME_DATA_DIR}, dir);
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

TEST(RunFailures, AScriptHasASizeLimitAndBelowItTakesLittleMemory) {
  const std::string dir = e2e::MakeTempDir();
  const size_t kLimit = size_t{16} << 20;
  // Past the limit: refused before anything runs, from a file or a pipe that
  // never ends.
  {
    std::string big;
    while (big.size() <= kLimit) big += "wait 1\n";
    e2e::Run run = e2e::RunQez(big);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("is larger than 16 MiB"), std::string::npos) << run.err;
    EXPECT_EQ(run.First("start"), nullptr);
  }
  const std::string command =
      "cd " + dir + " && (ulimit -v " + (kSanitized ? "unlimited" : "1000000") +
      "; yes 'key SPACE' | timeout 60 " QEZ_BINARY
      " --headless --script - --data-dir " QEZ_RUNTIME_DATA_DIR " 2>err; echo $? >code)";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(e2e::ReadFile(dir + "/code"), "2\n");
  EXPECT_NE(e2e::ReadFile(dir + "/err").find("standard input is larger than 16 MiB"),
            std::string::npos)
      << e2e::ReadFile(dir + "/err");

  // Just below it, in the shortest lines there are: the commands held take a
  // few times the script's size, not tens of times.
  e2e::WriteFile(dir + "/small.txt", "quit\n");
  std::string keys = "quit\n";
  while (keys.size() < kLimit - 6) keys += "key 1\n";
  e2e::WriteFile(dir + "/keys.txt", keys);
  const long small_kb = PeakKbOfRun(dir + "/small.txt"), keys_kb = PeakKbOfRun(dir + "/keys.txt");
  ASSERT_GT(small_kb, 0);
  ASSERT_GT(keys_kb, 0);
  // A sanitizer keeps freed blocks in quarantine and adds its own headers, so
  // its peak says nothing about what the program holds; the plain builds judge it.
  if (!kSanitized) {
    EXPECT_LT(keys_kb - small_kb, static_cast<long>(5 * (keys.size() >> 10)))
        << "a script of " << (keys.size() >> 10) << " KiB";
  }
}

TEST(RunFailures, ADataFolderFromTheEnvironmentIsCheckedAsTheOptionIs) {
  const std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/plain", "x");
  for (const std::string& bad : {dir + "/none", dir + "/plain"}) {
    SCOPED_TRACE(bad);
    ::setenv("QEZ_DATA", bad.c_str(), 1);
    e2e::Options o;
    o.name_data_dir = false;
    e2e::Run run = e2e::RunQez(kToMenu, o);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "qez: QEZ_DATA " + bad + " is not a folder\n");
    EXPECT_EQ(run.First("start"), nullptr);
    // --data-dir is read first: the variable is then not looked at.
    EXPECT_EQ(e2e::RunQez(kToMenu).exit_code, 0);
  }
  ::unsetenv("QEZ_DATA");
}

TEST(RunFailures, ArgumentsThatAreNotReadAreNamedAndRefusedButWithVersion) {
  e2e::Options o;
  o.args = {"/S", "extra"};
  e2e::Run run = e2e::RunQez(kToMenu, o);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "qez: 'extra': only one plain argument (the switch) is read\n");
  EXPECT_EQ(run.First("start"), nullptr);

  const std::string dir = e2e::MakeTempDir();
  const pid_t pid = e2e::SpawnQez({"--version", "extra"}, dir, dir + "/out", dir + "/err");
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(e2e::ReadFile(dir + "/out").rfind("qez ", 0), 0u);
  EXPECT_EQ(e2e::ReadFile(dir + "/err"), "qez: 'extra' ignored with --version\n");
}

TEST(RunFailures, MessagesShowTheControlBytesOfWhatTheyQuoteEscaped) {
  // Written raw, an escape sequence in a script or an argument would drive the
  // terminal the message is read on.
  const std::string dir = e2e::MakeTempDir();
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string script;
    const char* shown;
  } cases[] = {
      {"a script command", {}, "frob\x1b[2J\x07\n", "'frob\\x1b[2J\\x07'"},
      {"an option's value", {"--scale", "\x1b]0;x\x9b"}, "", "'\\x1b]0;x\\x9b'"},
      {"an unknown option", {"--\x1b[31m"}, "", "--\\x1b[31m"},
      {"the script's name", {"--script", dir + "/\r\x7f"}, "", "/\\x0d\\x7f"},
      {"a shot's name", {}, kToMenu + "shot " + dir + "/none/\x1b.png\n", "/none/\\x1b.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Options o;
    o.args = c.args;
    const e2e::Run run = e2e::RunQez(c.script, o);
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find_first_of("\x1b\x07\r\x7f\x9b"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // Letters of other scripts stay as they are.
  e2e::Options o;
  o.args = {"--scale", "\xd7\xa9"};
  EXPECT_NE(e2e::RunQez("", o).err.find("'\xd7\xa9'"), std::string::npos);
}

TEST(RunFailures, ASpecialFileAmongTheDataIsAPictureThatCannotBeRead) {
  // A FIFO under a picture's name blocked the program before its first frame.
  const std::string data = e2e::MakeTempDir();
  for (const auto& e : std::filesystem::directory_iterator(QEZ_RUNTIME_DATA_DIR))
    std::filesystem::create_symlink(e.path(), data + "/" + e.path().filename().string());
  std::filesystem::remove(data + "/pict47.grc");
  ASSERT_EQ(::mkfifo((data + "/pict47.grc").c_str(), 0644), 0);
  e2e::Options o;
  o.args = {"--data-dir", data};
  // The title's "error rdpic" and its detailed error screen, then the menu's
  // "error rdpic", each wait for a key.
  e2e::Run run = e2e::RunQez(
      "key x\nwait 2000\nkey x\nwait 2000\nkey SPACE\nwait 100\nkey 2\nwait 2000\n"
      "key x\nwait 2000\nkey ESC\nwait 100\n",
      o);
  EXPECT_EQ(run.exit_code, 0);
  // On the title and on the menu: an I/O error, access denied.
  std::vector<std::string> loads;
  for (const e2e::TraceLine& t : run.Events("picture load 47 ")) loads.push_back(t.event);
  EXPECT_EQ(loads, std::vector<std::string>(2, "picture load 47 4 5"));
}

}  // namespace
