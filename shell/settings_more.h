// The second settings page: the lasting choices of qez.conf (shell/choices.h)
// that a parent changes, opened from the settings screen by holding TAB.
// Each row is one entry of a small table (Rows in settings_more.cpp): a row
// with a few values to step through, or a row whose action needs Enter held.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace settings_more {

// Enter and the arrows step a row's value (the arrow against the page's
// direction backwards: settings::OnwardArrow); a row with
// `held` instead runs it once Enter has been held down for kHoldMs, so a
// child's stray press never does what it does.
inline constexpr uint32_t kHoldMs = 3000;

struct Row {
  std::string_view label;                   // a text of data/texts.txt
  std::vector<std::string> values;          // what the value cell can show
  std::function<int()> current;             // the index shown now, -1: value_text
  std::function<void(int index)> choose;    // make values[index] the choice
  std::function<std::string()> value_text;  // shown for a current() of -1
  std::function<void()> held;               // empty for a row of values
  std::function<void()> open;               // a screen of its own, on Enter
};

// A row of whole-number choices with their texts, for a number that may
// also hold a value of none of them (shown as value_text gives it).
Row NumberRow(std::string_view label, std::vector<std::pair<int, std::string>> choices, int& number,
              std::function<std::string()> other_text);

}  // namespace settings_more

// Runs the page until ESC, then writes qez.conf (SaveChoices); set.dat is
// not touched. The caller draws its own screen again afterwards. A tap on a
// row steps its value as Enter there does; a tap on the hints is ESC.
void MoreSettingsScreen();
