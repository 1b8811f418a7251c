// What the program and qez-clip write, named as something else: a device, a
// FIFO, another user's link, or a file the program keeps. Each is refused
// with a line naming it and left as it was; and a start-up removes the
// temporaries a killed write left, never one another program is writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "host/progress.h"

namespace {

const std::string kToMenu = "key SPACE\nkey 2\nwait 1000\n";

mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

int WaitFor(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A folder of hostile names, each ending in .html so that the report may be
// given any of them: a character node (a superuser's test makes its own; any
// other is given /dev/null), a FIFO, a stranger's link to a file of ours,
// the user's own links to the settings and to the record. The settings and
// the record are real files of the program's.
struct Hostile {
  std::string dir, record, settings, victim;
  struct Target {
    const char* what;
    std::string path;
  };
  std::vector<Target> targets;

  Hostile() : dir(e2e::MakeTempDir()) {
    record = dir + "/progress.sqlite";
    settings = dir + "/set.dat";
    victim = dir + "/victim";
    e2e::WriteFile(settings, "1011\r\n");
    e2e::WriteFile(victim, "precious");
    progress::Start(record);
    progress::Record('1', progress::Kind::kAnswer, true, 1200);
    progress::Stop();
    const bool root = ::geteuid() == 0;
    if (root) {
      EXPECT_EQ(::mknod((dir + "/node.html").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    }
    targets.push_back({"a character node", root ? dir + "/node.html" : "/dev/null"});
    EXPECT_EQ(::mkfifo((dir + "/fifo.html").c_str(), 0644), 0);
    targets.push_back({"a FIFO", dir + "/fifo.html"});
    if (root) {
      EXPECT_EQ(::symlink(victim.c_str(), (dir + "/planted.html").c_str()), 0);
      EXPECT_EQ(::lchown((dir + "/planted.html").c_str(), 4242, 4242), 0);
      targets.push_back({"a stranger's link", dir + "/planted.html"});
    }
    EXPECT_EQ(::symlink("set.dat", (dir + "/settings.html").c_str()), 0);
    targets.push_back({"the settings", dir + "/settings.html"});
    EXPECT_EQ(::symlink("progress.sqlite", (dir + "/record.html").c_str()), 0);
    targets.push_back({"the record", dir + "/record.html"});
  }

  // Every hostile name still what it was.
  void ExpectUntouched(const std::string& record_bytes) const {
    EXPECT_EQ(e2e::ReadFile(settings), "1011\r\n");
    EXPECT_EQ(e2e::ReadFile(victim), "precious");
    EXPECT_EQ(e2e::ReadFile(record), record_bytes);
    if (::geteuid() == 0) {
      EXPECT_EQ(TypeOf(dir + "/node.html"), S_IFCHR);
      EXPECT_EQ(TypeOf(dir + "/planted.html"), S_IFLNK);
    }
    EXPECT_EQ(TypeOf(dir + "/fifo.html"), S_IFIFO);
    EXPECT_EQ(TypeOf(dir + "/settings.html"), S_IFLNK);
    EXPECT_EQ(TypeOf(dir + "/record.html"), S_IFLNK);
    // No temporary is left beside them.
    for (const auto& e : std::filesystem::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".qez-"), std::string::npos) << e.path();
  }
};

TEST(Outputs, NoOutputIsWrittenThroughADeviceAFifoAStrangersLinkOrAKeptFile) {
  Hostile h;
  const std::string record_bytes = e2e::ReadFile(h.record);
  ASSERT_FALSE(record_bytes.empty());
  const std::string tone = h.dir + "/tone.wav";
  const bool have_sox =
      std::system(("sox -n -r 8000 -c 1 -b 16 '" + tone + "' synth 0.3 sine 440 >/dev/null 2>&1")
                      .c_str()) == 0;
  for (const Hostile::Target& t : h.targets) {
    SCOPED_TRACE(t.what);
    const struct {
      const char* output;
      int exit_code;
      const char* message;
    } outputs[] = {
        {"the report", 1, "qez: cannot write the report "},
        {"the trace", 1, "qez: cannot write the trace file "},
        {"the sound", 1, "qez: cannot write the audio file "},
        {"a shot", 3, ": cannot write "},
        {"a clip", 1, "qez-clip: cannot write "},
    };
    for (const auto& out : outputs) {
      SCOPED_TRACE(out.output);
      const std::string what = out.output;
      int exit_code = -1;
      std::string err;
      if (what == "the report") {
        exit_code = WaitFor(
            e2e::SpawnQez({"--report", t.path, "--progress", h.record, "--settings", h.settings},
                          h.dir, "", h.dir + "/err"));
        err = e2e::ReadFile(h.dir + "/err");
      } else if (what == "a clip") {
        if (!have_sox) continue;
        const std::string command =
            std::string(QEZ_CLIP_BINARY) + " '" + tone + "' '" + t.path + "' 2>'" + h.dir + "/err'";
        const int rc = std::system(command.c_str());
        exit_code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        err = e2e::ReadFile(h.dir + "/err");
      } else {
        e2e::Options o;
        o.dir = h.dir;
        o.args = {"--progress", h.record};
        std::string script = kToMenu;
        // Named twice, the last is taken: the harness reads its own.
        if (what == "the trace") o.args.insert(o.args.end(), {"--trace", t.path});
        if (what == "the sound") o.args.insert(o.args.end(), {"--audio-out", t.path});
        if (what == "a shot") script += "shot " + t.path + "\n";
        o.time_limit_s = 60;
        const e2e::Run run = e2e::RunQez(script, o);
        exit_code = run.exit_code;
        err = run.err;
      }
      EXPECT_EQ(exit_code, out.exit_code);
      EXPECT_NE(err.find(out.message + t.path), std::string::npos) << err;
      EXPECT_EQ(err.rfind(what == "a clip" ? "qez-clip: " : "qez: ", 0), 0u) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
      h.ExpectUntouched(record_bytes);
    }
  }
}

TEST(Outputs, AStreamIsInPlaceBeforeTheRunEndsAndReplacesTheFileItNames) {
  // A run killed on the way leaves the trace it wrote; the file it replaced
  // keeps its mode, and a link of the user's own still leads to it.
  const std::string dir = e2e::MakeTempDir();
  ASSERT_EQ(::mkdir((dir + "/keep").c_str(), 0755), 0);
  e2e::WriteFile(dir + "/keep/trace.txt", "old\n");
  ASSERT_EQ(::chmod((dir + "/keep/trace.txt").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("keep/trace.txt", (dir + "/trace-link").c_str()), 0);
  e2e::WriteFile(dir + "/script.txt", kToMenu + "wait 600000\n");
  const pid_t pid = e2e::SpawnQez({"--headless", "--script", dir + "/script.txt", "--trace",
                                   dir + "/trace-link", "--data-dir", QEZ_RUNTIME_DATA_DIR},
                                  dir);
  ASSERT_GT(pid, 0);
  std::string trace;
  for (int tries = 0; tries < 6000 && trace.find(" start\n") == std::string::npos; ++tries) {
    ::usleep(10000);
    trace = e2e::ReadFile(dir + "/keep/trace.txt");
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_NE(e2e::ReadFile(dir + "/keep/trace.txt").find(" start\n"), std::string::npos);
  EXPECT_EQ(TypeOf(dir + "/trace-link"), S_IFLNK);
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/keep/trace.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/keep"), {}), 1);
}

TEST(Outputs, StartUpRemovesAbandonedTemporariesButNotOneAnotherProgramHolds) {
  const std::string dir = e2e::MakeTempDir();
  // 57 of 100 kills during a rewrite of qez.conf left one of these.
  for (const char* name : {"qez.conf.qez-Ab12Cd", "set.dat.qez-Zz9yY8", "set.dat.qez-held00",
                           "set.dat.backup", "qez.conf.qez-short", "set.dat.qez-x.tmp"})
    e2e::WriteFile(dir + "/" + name, "x");
  // Another program in the middle of writing holds its temporary locked.
  const int held = ::open((dir + "/set.dat.qez-held00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  e2e::Options o;
  o.dir = dir;
  const e2e::Run run = e2e::RunQez(kToMenu, o);
  ::close(held);
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find("qez.conf") == 0 ||
        e.path().filename().string().find("set.dat.") == 0)
      left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"qez.conf.qez-short", "set.dat.backup",
                                            "set.dat.qez-held00", "set.dat.qez-x.tmp"}));
}

}  // namespace
