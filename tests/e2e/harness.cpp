#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/png.h"

extern char** environ;

namespace e2e {

std::vector<TraceLine> Run::Events(const std::string& prefix) const {
  std::vector<TraceLine> found;
  for (const TraceLine& t : trace)
    if (t.event.rfind(prefix, 0) == 0) found.push_back(t);
  return found;
}

const TraceLine* Run::First(const std::string& prefix) const {
  for (const TraceLine& t : trace)
    if (t.event.rfind(prefix, 0) == 0) return &t;
  return nullptr;
}

int Run::Find(const std::string& prefix, size_t from) const {
  for (size_t i = from; i < trace.size(); ++i)
    if (trace[i].event.rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

int Screen::Count(int x1, int y1, int x2, int y2, uint8_t c) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) == c) ++n;
  return n;
}

std::string MakeTempDir() {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/qez-e2e-" +
                      std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) std::abort();
  return buf.data();
}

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

Run RunQez(const std::string& script, const Options& options) {
  Run run;
  run.dir = options.dir.empty() ? MakeTempDir() : options.dir;
  WriteFile(run.dir + "/script.txt", script);
  if (options.write_set_dat || !options.set_dat.empty())
    WriteFile(run.dir + "/set.dat", options.set_dat);

  std::vector<std::string> args = {
      QEZ_BINARY, "--headless",           "--script",   run.dir + "/script.txt",
      "--trace",  run.dir + "/trace.txt", "--data-dir", QEZ_RUNTIME_DATA_DIR};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string out_path = run.dir + "/stdout.txt", err_path = run.dir + "/stderr.txt";
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, run.dir.c_str());
  pid_t pid;
  if (posix_spawn(&pid, QEZ_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  std::istringstream trace(ReadFile(run.dir + "/trace.txt"));
  for (std::string line; std::getline(trace, line);) {
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    run.trace.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
  }
  return run;
}

Screen LoadShot(const std::string& path) {
  Screen s;
  int w = 0, h = 0;
  s.ok = png::ReadIndexed(path, s.pixels, w, h) && w == 640 && h == 480;
  return s;
}

int DiffersFromGolden(const Screen& shot, const std::string& name, Area skip) {
  const std::string path = std::string(QEZ_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  Screen golden = LoadShot(path);
  if (!golden.ok || !shot.ok) {
    ADD_FAILURE() << (golden.ok ? "no shot to compare with " : "no golden ") << path
                  << ": run tools/regenerate_golden.sh";
    return -1;
  }
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (skip.Holds(x, y) || shot.At(x, y) == golden.At(x, y)) continue;
      if (++differ <= 3)
        ADD_FAILURE() << name << ": (" << x << ", " << y << ") is " << int(shot.At(x, y))
                      << ", golden " << int(golden.At(x, y));
    }
  return differ;
}

}  // namespace e2e
