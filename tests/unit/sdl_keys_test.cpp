#include "platform/backend/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sdl_keys::Action;
using sdl_keys::Modifiers;

Modifiers With(const std::string& held) {
  Modifiers m;
  m.shift = held.find('S') != std::string::npos;
  m.ctrl = held.find('C') != std::string::npos;
  m.alt = held.find('A') != std::string::npos;
  m.caps_lock = held.find('L') != std::string::npos;
  m.num_lock = held.find('N') != std::string::npos;
  return m;
}

TEST(SdlKeys, KeyDownGivesThePcCodes) {
  const struct {
    const char* key;
    const char* held;  // S shift, C ctrl, A alt, L caps lock, N num lock
    Action action;
    int code;
  } kCases[] = {
      {"Return", "", Action::kCode, 13},
      {"Keypad Enter", "N", Action::kCode, 13},
      {"Escape", "", Action::kCode, 27},
      {"Tab", "S", Action::kCode, 9},
      {"Backspace", "", Action::kCode, 8},
      {"Up", "", Action::kExtended, 72},
      {"Down", "", Action::kExtended, 80},
      {"Left", "", Action::kExtended, 75},
      {"Right", "S", Action::kExtended, 77},
      {"Home", "", Action::kExtended, 71},
      {"End", "", Action::kExtended, 79},
      {"PageUp", "", Action::kExtended, 73},
      {"PageDown", "", Action::kExtended, 81},
      {"Insert", "", Action::kExtended, 82},
      {"Delete", "", Action::kExtended, 83},
      {"F1", "", Action::kExtended, 59},
      {"F10", "", Action::kExtended, 68},
      {"Pause", "C", Action::kCode, 3},
      {"C", "C", Action::kCode, 3},
      // The window's own keys never reach the program.
      {"F11", "", Action::kToggleFullscreen, 0},
      {"Return", "A", Action::kToggleFullscreen, 0},
      {"Keypad Enter", "A", Action::kToggleFullscreen, 0},
      // The keypad is a second set of cursor keys with Num Lock off; with it
      // on, its digits come as text.
      {"Keypad 8", "", Action::kExtended, 72},
      {"Keypad 3", "", Action::kExtended, 81},
      {"Keypad .", "", Action::kExtended, 83},
      {"Keypad 8", "N", Action::kNone, 0},
      // Printable keys come as text, not here.
      {"A", "", Action::kNone, 0},
      {"C", "", Action::kNone, 0},
      {"Space", "", Action::kNone, 0},
      {"1", "S", Action::kNone, 0},
      {"Pause", "", Action::kNone, 0},
      {"F12", "", Action::kNone, 0},
  };
  for (const auto& c : kCases) {
    int scancode = sdl_keys::ScancodeFromName(c.key);
    ASSERT_NE(scancode, 0) << c.key;
    sdl_keys::KeyResult r = sdl_keys::MapKeyDown(scancode, With(c.held));
    EXPECT_EQ(r.action, c.action) << c.key << " with '" << c.held << "'";
    EXPECT_EQ(r.code, c.code) << c.key << " with '" << c.held << "'";
  }
}

TEST(SdlKeys, TextKeepsAsciiAndFallsBackToTheUsKeyForOtherCharacters) {
  const struct {
    const char* text;
    const char* last_key;
    const char* held;
    const char* codes;
  } kCases[] = {
      {"a", "A", "", "a"},
      {"A", "A", "S", "A"},
      {" ", "Space", "", " "},
      {"~", "`", "S", "~"},
      {"hello", "O", "", "hello"},  // an input method may send a word at once
      // A Hebrew layout: the letter on the H key is the US 'h', shift and
      // caps lock as on a US layout.
      {"\xD7\x99", "H", "", "h"},
      {"\xD7\x99", "H", "S", "H"},
      {"\xD7\x99", "H", "L", "H"},
      {"\xD7\x99", "H", "SL", "h"},
      // A French layout: the 2 key gives e acute; the US key gives 2 or @.
      {"\xC3\xA9", "2", "", "2"},
      {"\xC3\xA9", "2", "S", "@"},
      // No US character for the key: nothing.
      {"\xE2\x82\xAC", "F12", "", ""},
      // Only one fallback a key press, even for composed text.
      {"\xC3\xA9\xC3\xA9", "2", "", "2"},
      // Control characters and malformed bytes never become codes of their own.
      {"\x7F", "Delete", "", ""},
      {"\xFF", "Q", "", "q"},
  };
  for (const auto& c : kCases) {
    bool used = false;
    std::string codes =
        sdl_keys::TextCodes(c.text, sdl_keys::ScancodeFromName(c.last_key), With(c.held), used);
    EXPECT_EQ(codes, c.codes) << "text after " << c.last_key << " with '" << c.held << "'";
  }
}

TEST(SdlKeys, FallbackIsNotRepeatedForTheSameKeyPress) {
  bool used = false;
  int h = sdl_keys::ScancodeFromName("H");
  EXPECT_EQ(sdl_keys::TextCodes("\xD7\x99", h, {}, used), "h");
  EXPECT_EQ(sdl_keys::TextCodes("\xD7\x99", h, {}, used), "");
}

}  // namespace
