// Runs the real program through the headless harness: a script in, the exit
// code, console output, trace and screenshots out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Built with a sanitizer, which slows the program and grows its memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

struct TraceLine {
  uint64_t ms;
  std::string event;  // the event and its arguments, as written
};

struct Screen;

struct Run {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::vector<TraceLine> trace;
  std::string dir;  // the working directory the program ran in

  // Trace lines whose event text starts with prefix.
  std::vector<TraceLine> Events(const std::string& prefix) const;
  // The first trace line starting with prefix, or nullptr.
  const TraceLine* First(const std::string& prefix) const;
  // Index of the first line starting with prefix at or after `from`, or -1.
  int Find(const std::string& prefix, size_t from = 0) const;
  // Path of a file in the working directory.
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // The screenshot `name` of the run; a test failure and a screen of colour
  // 255 (no colour) when there is none.
  Screen Shot(const std::string& name) const;
};

struct Screen {
  std::vector<uint8_t> pixels;  // 640 x 480 colour numbers
  bool ok = false;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
  // Number of pixels of colour c in the rectangle (x1, y1)-(x2, y2), edges included.
  int Count(int x1, int y1, int x2, int y2, uint8_t c) const;
};

struct Options {
  std::vector<std::string> args;  // extra command-line arguments
  std::string set_dat;            // contents of set.dat to put in place; empty: leave none
  bool write_set_dat = false;
  std::string dir;            // run in this directory (default: a fresh temporary one)
  bool name_data_dir = true;  // false: no --data-dir, the program finds its data
  int time_limit_s = 0;       // killed after this long (exit_code -1); 0: no limit
  // Run by the superuser: the program runs as the user nobody, whom a
  // folder's permissions stop (the folder's files must be nobody's to write).
  bool as_nobody = false;
  // The trace file; empty: trace.txt in the run's directory. A folder that
  // takes no new file takes no trace either.
  std::string trace_path;
};

// Runs qez --headless with the script text; the trace is always asked for.
Run RunQez(const std::string& script, const Options& options = {});
Screen LoadShot(const std::string& path);

// A rectangle of the screen, edges included; x1 > x2 for none.
struct Area {
  int x1 = 1, y1 = 0, x2 = 0, y2 = 0;
  bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
// Compares a shot with tests/golden/NAME.png, leaving `skip` out: adds a test
// failure for the first few pixels that differ and returns how many differ.
int DiffersFromGolden(const Screen& shot, const std::string& name, Area skip = {});
// The same against the golden shot at `path`.
int DiffersFromGoldenFile(const Screen& shot, const std::string& path, Area skip = {});
// Runs tests/golden/NAME.script (with the options of NAME.args and NAME.conf
// as its qez.conf, where there are) and compares its shot NAME.png with the
// golden one, as DiffersFromGolden does.
int GoldenRunDiffers(const std::string& name, Area skip = {});

// The language packs built (data/lang/), the default first.
std::vector<std::string> PackCodes();
// A pack's golden screen: a script of tests/golden/packs/ (every pack's) or
// of data/lang/CODE/golden/ (the pack's own), run with --lang CODE; its shot
// NAME.png is compared with data/lang/CODE/golden/NAME.png, leaving out the
// area of the script's "# golden-skip X1 Y1 X2 Y2" line.
struct PackGolden {
  std::string code, name, script;
  Area skip;
};
// Every pack's golden screens but the default pack's (tests/golden's).
std::vector<PackGolden> PackGoldens();
int PackGoldenRunDiffers(const PackGolden& golden);
// Where the golden shot NAME of a pack's screen is: tests/golden/NAME.png for
// the default pack, data/lang/CODE/golden/NAME.png for another.
std::string PackGoldenPath(const std::string& code, const std::string& name);

// Starts qez with `args` (after the program's name) in `dir`, standard input
// from /dev/null, standard output and error to the files named (empty: to
// /dev/null); `as_nobody` as in Options. The child's pid, or -1 when it could
// not be started.
int SpawnQez(const std::vector<std::string>& args, const std::string& dir,
             const std::string& out_path = "", const std::string& err_path = "",
             bool as_nobody = false);

// While it lives, the programs started see a locale of LANG alone (unset for
// nullptr): LC_ALL and LC_MESSAGES are unset. The test's own are put back.
class LocaleForRuns {
 public:
  explicit LocaleForRuns(const char* lang);
  ~LocaleForRuns();
  LocaleForRuns(const LocaleForRuns&) = delete;
  LocaleForRuns& operator=(const LocaleForRuns&) = delete;

 private:
  struct Saved {
    bool set = false;
    std::string value;
  } saved_[3];
};

// A fresh empty directory under the test temporary directory.
std::string MakeTempDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

}  // namespace e2e
