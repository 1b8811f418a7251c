// Program-wide state of the shell: the settings, the mouse flag and the menu key.
#pragma once

#include <cstdint>
#include <string>

struct ShellState {
  // Settings[1] mouse, [2] voice, [3] SoundOn, [4] stored only; [0] unused.
  int16_t Settings[5] = {0, 0, 1, 1, 0};
  std::string SettingsLine;  // the first line of "set.dat" as last read or written
  int16_t MouseOn = 0;       // 1 while the mouse is in use
  char MenuKey = 0;          // the key chosen in the main menu
};
extern ShellState Shell;

// Tones, clicks and tunes sound only when the sound flag is exactly 1.
inline bool SoundOn() {
  return Shell.Settings[3] == 1;
}
