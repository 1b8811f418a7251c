// Program-wide state of the shell: the settings, the mouse flag and the menu key.
#pragma once

#include <cstdint>
#include <string>

// The places of the four settings in ShellState::Settings ([0] is not used).
// The fourth is read and written with the others but nothing depends on it.
enum : int { SettingMouse = 1, SettingVoice = 2, SettingSound = 3, SettingStored = 4 };

struct ShellState {
  int16_t Settings[5] = {0, 0, 1, 1, 0};
  std::string SettingsLine;  // the first line of "set.dat" as last read or written
  int16_t MouseOn = 0;       // 1 while the mouse is in use
  char MenuKey = 0;          // the key chosen in the main menu
};
extern ShellState Shell;

// Tones, clicks and tunes sound only when the sound flag is exactly 1.
inline bool SoundOn() {
  return Shell.Settings[SettingSound] == 1;
}
