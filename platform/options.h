// The command line: qez [SWITCH] [--option ...]. SWITCH is the first argument
// that does not begin with "--"; options may stand before or after it.
#pragma once

#include <cstdint>
#include <string>

struct Options {
  bool has_switch = false;
  std::string music_switch;  // the first non-option argument, as typed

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

  bool help = false;
  bool version = false;
};

// Parses argv. On a bad argument returns false with a one-line message in error.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string OptionsHelp(const char* program);

// The options in force for this run.
const Options& CurrentOptions();
void SetCurrentOptions(const Options& options);
