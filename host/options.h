// The command line: qez [SWITCH] [--option ...]. SWITCH is the only argument
// that does not begin with "--" (the value of an option aside); options may
// stand before or after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Options {
  bool has_switch = false;
  std::string music_switch;  // the first non-option argument, as typed
  // Plain arguments the program does not read: every one with --help or
  // --version (without them, a second plain argument is refused).
  std::vector<std::string> ignored;

  std::string data_dir;
  bool fullscreen = false;
  bool kiosk = false;         // full screen, and only a parent's long press leaves
  std::string settings_file;  // --settings FILE; empty: chosen by Run
  bool desktop = false;       // started by the desktop's launcher
  int scale = 0;              // 0: choose from the desktop
  bool card_present = true;
  uint16_t card_port = 0x220;
  int card_irq = 7;

  bool headless = false;
  std::string script;  // "-" = standard input
  uint32_t seed = 1;
  std::string trace_path;
  std::string audio_out;
  uint32_t heap_budget = 0;  // 0: the default

  // The lasting choices, for this run only (they win over qez.conf): -1 or
  // empty when not given.
  int spoken_questions = -1;  // 0 no, 1 yes
  int spoken_menu = -1;
  int scan_ms = -1;      // 0 off
  std::string language;  // a code, or "auto"
  std::string progress;  // a file, or "no" for --progress none
  std::string voices;    // a folder
  int level = -1;        // 0 auto, else 1..3
  int child = 0;         // --child PICTURE: who plays a headless run (0: not given)

  bool report = false;      // --report: write the report for parents and end
  std::string report_file;  // the page to write ("-": standard output)

  bool help = false;
  bool version = false;
};

// Parses argv. On a bad argument returns false with a one-line message in error.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string OptionsHelp(const char* program);

// The values the lasting choices take, in qez.conf as on the command line;
// each returns false, leaving value alone, for text it does not take.
namespace options {
inline constexpr int kMinScanMs = 250;
inline constexpr int kMaxScanMs = 60000;
// yes or no.
bool YesNo(std::string_view text, int& value);
// auto (0), 1, 2 or 3.
bool LevelValue(std::string_view text, int& value);
// 0 (off) or kMinScanMs..kMaxScanMs.
bool ScanMs(std::string_view text, int& value);
// auto, or 1 to 16 letters, digits, '-' and '_': it may name a file, so it
// holds no '/' or '.'.
bool LanguageCode(std::string_view text);
// A file or folder name: not empty, no line end or zero byte (it is kept in
// a line of qez.conf).
bool PathValue(std::string_view text);
}  // namespace options

// The options in force for this run.
const Options& CurrentOptions();
void SetCurrentOptions(const Options& options);
