// The four settings flags, their file ("set.dat" in the current directory,
// unless the command line chose another: folders::SettingsFile), and the
// screen that switches them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void ReadSettings();
// Rewrites "set.dat" with the flags; the old file stays whole if that fails.
void WriteSettings();
// Runs until ESC, then applies the flags and writes them.
void SettingsScreen();

namespace settings {
inline constexpr const char* kFileName = "set.dat";
// The flags [1..4] a first line gives: a digit its value, any other character
// 0. The flags the line is too short to hold get the values of a first run:
// no mouse, voice on, sound on, the fourth flag 0.
void FlagsFromLine(std::string_view line, int16_t flags[5]);
// A page of the settings: the blue panel on light cyan, the title, and the
// two hint lines (the row hint, then hint_esc); the blue fill stays set.
void DrawPage(int title_x, std::string_view title, std::string_view hint_esc);
// Where a row's label or value `width_px` wide that a right-to-left page
// draws at x stands in the pack in use: there, or mirrored across the
// screen in a left-to-right pack, so that its rows read label, then value.
int RowX(int x, int width_px);
// The way the arrows step a value onward: Left on a right-to-left page,
// Right on a left-to-right one (the other arrow steps back).
uint8_t OnwardArrow();
// The first character of each flag's decimal text, [1] to [4].
std::string LineFromFlags(const int16_t flags[5]);
}  // namespace settings
