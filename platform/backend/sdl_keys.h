// How the window's key events become the PC's key codes. Pure functions, so
// the mapping can be checked without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sdl_keys {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

enum class Action {
  kNone,              // nothing: a printable key (its text comes separately) or an unused key
  kCode,              // one code
  kExtended,          // 0 and then `code`, a scan code
  kToggleFullscreen,  // the window's own key, never passed on
};

struct KeyResult {
  Action action = Action::kNone;
  uint8_t code = 0;
};

// A key going down (or repeating). `scancode` is SDL's scancode number, the
// key's physical place, so the result does not depend on the keyboard layout.
KeyResult MapKeyDown(int scancode, const Modifiers& modifiers);

// The code a key going down reports to the keyboard model as held: the code
// MapKeyDown puts in the buffer for it, or for a key whose code comes as text,
// the character it gives on a US layout; 0 for the others (extended keys, the
// window's own keys), which are not followed.
uint8_t HeldCode(int scancode, const Modifiers& modifiers);

// The codes for a piece of typed text (UTF-8). Printable ASCII stands for
// itself; the program's character set has no use for other characters, so one
// of those stands for what the key that typed it gives on a US layout (the
// last key that went down, with its shift state), and is dropped if there is
// none. The US fallback is used at most once a key press: `fallback_used`
// keeps track of that between calls.
std::string TextCodes(std::string_view utf8, int last_scancode, const Modifiers& last_modifiers,
                      bool& fallback_used);

// SDL's scancode for a key name ("Return", "Up", "Keypad 8"...), 0 if unknown.
int ScancodeFromName(const char* name);

}  // namespace sdl_keys
