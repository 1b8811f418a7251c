/*
 * Starts the qez binary as a child process and turns what it leaves behind into values a test can
 * check. RunQez writes the script into a working directory, has SpawnQez start the program there,
 * waits for it, then reads the console output and trace back into a Run. Screenshots stay on disk
 * until Run::Shot or LoadShot decodes them into palette indices, which the golden comparisons
 * check pixel by pixel. The golden and language-pack helpers build their script, options and
 * paths, then go through the same RunQez and comparison code. The child inherits this process's
 * environment, which is how LocaleForRuns reaches it.
 */
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/png.h"
#include "platform/palette.h"

extern char** environ;

namespace e2e {

// rfind with position 0 can match only at the start of the text, so this is a prefix test; an
// empty prefix matches every line.
std::vector<TraceLine> Run::Events(const std::string& prefix) const {
  std::vector<TraceLine> found;
  for (const TraceLine& t : trace)
    if (t.event.rfind(prefix, 0) == 0) found.push_back(t);
  return found;
}

// The pointer goes into this Run's own trace, so it is valid only while the Run lives and its
// trace is not changed.
const TraceLine* Run::First(const std::string& prefix) const {
  for (const TraceLine& t : trace)
    if (t.event.rfind(prefix, 0) == 0) return &t;
  return nullptr;
}

// To step through several matches, pass the last index plus one as `from`; a start past the end
// gives -1.
int Run::Find(const std::string& prefix, size_t from) const {
  for (size_t i = from; i < trace.size(); ++i)
    if (trace[i].event.rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

// At does not check bounds, so the rectangle must lie inside the screen. With both edges counted,
// x 30 to 135 and y 310 to 320 cover 106 * 11 pixels.
int Screen::Count(int x1, int y1, int x2, int y2, uint8_t c) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) == c) ++n;
  return n;
}

namespace {
constexpr const char* kLocaleVariables[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
}  // namespace

LocaleForRuns::LocaleForRuns(const char* lang) {
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(kLocaleVariables[i]);
    // The value is copied before unsetenv, which may invalidate getenv's pointer. The flag keeps a
    // variable that was set but empty apart from one that was not set.
    saved_[i] = {value != nullptr, value != nullptr ? value : ""};
    ::unsetenv(kLocaleVariables[i]);
  }
  // This has to follow the loop, which clears LANG as well.
  if (lang != nullptr) ::setenv("LANG", lang, 1);
}

LocaleForRuns::~LocaleForRuns() {
  for (int i = 0; i < 3; ++i) {
    if (saved_[i].set) {
      ::setenv(kLocaleVariables[i], saved_[i].value.c_str(), 1);
    } else {
      ::unsetenv(kLocaleVariables[i]);
    }
  }
}

std::string MakeTempDir() {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/qez-e2e-" +
                      std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) std::abort();
  return buf.data();
}

// A file that cannot be opened reads as an empty string, so a run that left no trace simply has no
// trace lines.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

namespace {

// The build may lie in a folder only its owner can enter (a checkout in a
// private temporary folder, say), where nobody cannot start the program or
// read its data. A copy of both in a folder anyone can read, made once a run,
// is what nobody runs.
const std::string& NobodysCopy() {
  // A static local is initialised on the first call only; later calls return the same folder.
  static const std::string copy = [] {
    namespace fs = std::filesystem;
    const std::string dir = MakeTempDir();
    fs::copy_file(QEZ_BINARY, dir + "/qez");
    fs::copy(QEZ_RUNTIME_DATA_DIR, dir + "/data", fs::copy_options::recursive);
    const fs::perms readable = fs::perms::group_read | fs::perms::others_read;
    const fs::perms enterable = fs::perms::group_exec | fs::perms::others_exec;
    // mkdtemp makes the folder for its owner alone, and the recursive iterator below does not
    // visit the folder itself, so it is opened up separately.
    fs::permissions(dir, readable | enterable, fs::perm_options::add);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
      fs::permissions(e.path(), e.is_directory() ? readable | enterable : readable,
                      fs::perm_options::add);
    return dir;
  }();
  return copy;
}

}  // namespace

int SpawnQez(const std::vector<std::string>& args, const std::string& dir,
             const std::string& out_path, const std::string& err_path, bool as_nobody) {
  // Without superuser rights the request is ignored and the program runs as the current user.
  const bool nobody = as_nobody && ::geteuid() == 0;
  std::vector<std::string> all = {nobody ? NobodysCopy() + "/qez" : QEZ_BINARY};
  if (nobody)
    all.insert(all.begin(),
               {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  // Only an argument equal to the whole data path is redirected to the copy; a path inside it is
  // passed on unchanged.
  for (const std::string& a : args)
    all.push_back(nobody && a == QEZ_RUNTIME_DATA_DIR ? NobodysCopy() + "/data" : a);
  std::vector<char*> argv;
  // The pointers refer to the strings in `all`, so that list must be complete by now: adding to it
  // could move them.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
  posix_spawn_file_actions_addopen(&actions, 1, out_path.empty() ? "/dev/null" : out_path.c_str(),
                                   write_flags, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.empty() ? "/dev/null" : err_path.c_str(),
                                   write_flags, 0644);
  // File actions run in the order added, so relative output paths are opened from the caller's
  // directory, before this change of directory.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

Run RunQez(const std::string& script, const Options& options) {
  Run run;
  run.dir = options.dir.empty() ? MakeTempDir() : options.dir;
  WriteFile(run.dir + "/script.txt", script);
  // write_set_dat makes it possible to put an empty set.dat in place, which the contents alone
  // could not ask for.
  if (options.write_set_dat || !options.set_dat.empty())
    WriteFile(run.dir + "/set.dat", options.set_dat);

  const std::string trace_path =
      options.trace_path.empty() ? run.dir + "/trace.txt" : options.trace_path;
  std::vector<std::string> args = {"--headless", "--script", run.dir + "/script.txt", "--trace",
                                   trace_path};
  if (options.name_data_dir) args.insert(args.end(), {"--data-dir", QEZ_RUNTIME_DATA_DIR});
  args.insert(args.end(), options.args.begin(), options.args.end());
  const std::string out_path = run.dir + "/stdout.txt", err_path = run.dir + "/stderr.txt";
  pid_t pid = SpawnQez(args, run.dir, out_path, err_path, options.as_nobody);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_s);
  // If the start failed, pid is -1, the loop is skipped and exit_code keeps its -1.
  for (int status = 0; pid > 0;) {
    // With no limit this blocks until the child ends, so the deadline, which is then already due,
    // is never looked at. With a limit it returns 0 while the child runs, and the loop polls every
    // 10 ms.
    const pid_t done = ::waitpid(pid, &status, options.time_limit_s ? WNOHANG : 0);
    if (done == pid) {
      // A death by signal is reported as shells do: signal 11 gives 139.
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (done < 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  std::istringstream trace(ReadFile(trace_path));
  for (std::string line; std::getline(trace, line);) {
    // The line "120 tone 440" becomes ms 120 and event "tone 440"; a line without a space is
    // dropped.
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    run.trace.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
  }
  return run;
}

Screen Run::Shot(const std::string& name) const {
  Screen s = LoadShot(Path(name));
  EXPECT_TRUE(s.ok) << "no shot " << name;
  if (!s.ok) s.pixels.assign(640 * 480, 255);
  return s;
}

Screen LoadShot(const std::string& path) {
  Screen s;
  int w = 0, h = 0;
  // The size is part of ok because At assumes rows of 640 pixels.
  s.ok = png::ReadIndexed(path, kPalette, s.pixels, w, h) && w == 640 && h == 480;
  return s;
}

int DiffersFromGolden(const Screen& shot, const std::string& name, Area skip) {
  return DiffersFromGoldenFile(shot, std::string(QEZ_SOURCE_DIR) + "/tests/golden/" + name + ".png",
                               skip);
}

int DiffersFromGoldenFile(const Screen& shot, const std::string& path, Area skip) {
  const std::string name = std::filesystem::path(path).stem();
  Screen golden = LoadShot(path);
  // This comes before any pixel is read, since a failed load may leave too few. The -1 also fails
  // a test that expects 0 differences.
  if (!golden.ok || !shot.ok) {
    ADD_FAILURE() << (golden.ok ? "no shot to compare with " : "no golden ") << path
                  << ": run tools/regenerate_golden.sh";
    return -1;
  }
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (skip.Holds(x, y) || shot.At(x, y) == golden.At(x, y)) continue;
      // Every difference is counted, but only the first three are reported.
      if (++differ <= 3)
        ADD_FAILURE() << name << ": (" << x << ", " << y << ") is " << int(shot.At(x, y))
                      << ", golden " << int(golden.At(x, y));
    }
  return differ;
}

int GoldenRunDiffers(const std::string& name, Area skip) {
  const std::string base = std::string(QEZ_SOURCE_DIR) + "/tests/golden/" + name;
  Options options;
  std::ifstream args(base + ".args");
  // Arguments are split at white space with no quoting, so one argument cannot contain a space. A
  // missing file adds none.
  for (std::string arg; args >> arg;) options.args.push_back(arg);
  if (std::ifstream(base + ".conf")) {
    // The directory is chosen here rather than by RunQez because qez.conf must be in it before the
    // program starts.
    options.dir = MakeTempDir();
    WriteFile(options.dir + "/qez.conf", ReadFile(base + ".conf"));
  }
  Run run = RunQez(ReadFile(base + ".script"), options);
  return DiffersFromGolden(run.Shot(name + ".png"), name, skip);
}

std::vector<std::string> PackCodes() {
  std::vector<std::string> codes;
  std::stringstream list(QEZ_PACK_CODES);
  for (std::string code; std::getline(list, code, ',');) codes.push_back(code);
  return codes;
}

std::string PackGoldenPath(const std::string& code, const std::string& name) {
  const std::string root = QEZ_SOURCE_DIR;
  // front() needs at least one code in the list.
  return code == PackCodes().front() ? root + "/tests/golden/" + name + ".png"
                                     : root + "/data/lang/" + code + "/golden/" + name + ".png";
}

std::vector<PackGolden> PackGoldens() {
  namespace fs = std::filesystem;
  const std::string root = QEZ_SOURCE_DIR;
  std::vector<PackGolden> goldens;
  const std::vector<std::string> codes = PackCodes();
  // Starting at 1 leaves out the default pack.
  for (size_t p = 1; p < codes.size(); ++p) {
    std::vector<fs::path> scripts;
    for (const std::string& dir :
         {root + "/tests/golden/packs", root + "/data/lang/" + codes[p] + "/golden"})
      if (fs::is_directory(dir))
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
          if (e.path().extension() == ".script") scripts.push_back(e.path());
    // Directory iteration has no defined order; sorting by full path keeps each pack's list the
    // same between runs.
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path& script : scripts) {
      PackGolden g{codes[p], script.stem(), script, {}};
      std::ifstream in(script);
      for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string hash, key;
        // The "#" must stand apart from the key, as words are split at white space. With several
        // such lines the last one counts, and with none the area stays empty.
        if (words >> hash >> key && hash == "#" && key == "golden-skip")
          words >> g.skip.x1 >> g.skip.y1 >> g.skip.x2 >> g.skip.y2;
      }
      goldens.push_back(g);
    }
  }
  return goldens;
}

int PackGoldenRunDiffers(const PackGolden& golden) {
  Options options;
  options.args = {"--lang", golden.code};
  Run run = RunQez(ReadFile(golden.script), options);
  return DiffersFromGoldenFile(run.Shot(golden.name + ".png"),
                               PackGoldenPath(golden.code, golden.name), golden.skip);
}

}  // namespace e2e
