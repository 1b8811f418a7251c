/*
 * Turns SDL scancodes and typed UTF-8 text into the PC's key codes. MapKeyDown gives a code for
 * control, cursor and function keys but no action for a printable key, whose character comes later
 * through TextCodes. HeldCode needs one code per key at once, so it asks MapKeyDown first and then
 * the US layout table. Nothing is remembered here: the caller keeps the last scancode, its
 * modifiers and the fallback flag between the key event and its text.
 */
#include "platform/backend/sdl_keys.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

namespace sdl_keys {
namespace {

struct ExtendedKey {
  SDL_Scancode scancode;
  uint8_t scan;
};

// F11 is absent because MapKeyDown takes it for full screen before searching here.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_UP, 72},     {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},  {SDL_SCANCODE_HOME, 71},     {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},     {SDL_SCANCODE_F4, 62},       {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},     {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},     {SDL_SCANCODE_F10, 68},
};

// With Num Lock off the keypad is a second set of cursor keys, as on the PC.
constexpr ExtendedKey kKeypadCursorKeys[] = {
    {SDL_SCANCODE_KP_8, 72},      {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_9, 73},      {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

struct UsKey {
  SDL_Scancode scancode;
  char plain, shifted;
};

// Letters are worked out in UsLayoutChar instead. Keypad keys repeat their character because Shift
// does not change it.
constexpr UsKey kUsKeys[] = {
    {SDL_SCANCODE_1, '1', '!'},
    {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},
    {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},
    {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},
    {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},
    {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_SPACE, ' ', ' '},
    {SDL_SCANCODE_MINUS, '-', '_'},
    {SDL_SCANCODE_EQUALS, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
    {SDL_SCANCODE_BACKSLASH, '\\', '|'},
    {SDL_SCANCODE_NONUSHASH, '\\', '|'},
    {SDL_SCANCODE_NONUSBACKSLASH, '\\', '|'},
    {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'},
    {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_COMMA, ',', '<'},
    {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},
    {SDL_SCANCODE_KP_DIVIDE, '/', '/'},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*'},
    {SDL_SCANCODE_KP_MINUS, '-', '-'},
    {SDL_SCANCODE_KP_PLUS, '+', '+'},
    {SDL_SCANCODE_KP_1, '1', '1'},
    {SDL_SCANCODE_KP_2, '2', '2'},
    {SDL_SCANCODE_KP_3, '3', '3'},
    {SDL_SCANCODE_KP_4, '4', '4'},
    {SDL_SCANCODE_KP_5, '5', '5'},
    {SDL_SCANCODE_KP_6, '6', '6'},
    {SDL_SCANCODE_KP_7, '7', '7'},
    {SDL_SCANCODE_KP_8, '8', '8'},
    {SDL_SCANCODE_KP_9, '9', '9'},
    {SDL_SCANCODE_KP_0, '0', '0'},
    {SDL_SCANCODE_KP_PERIOD, '.', '.'},
};

KeyResult Code(uint8_t code) {
  return {Action::kCode, code};
}

// Decodes one UTF-8 sequence at text[i]; a malformed byte counts as one
// non-ASCII character.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  // Needs i < text.size(). At least one byte is consumed, which is what ends the loop in
  // TextCodes.
  auto byte = static_cast<uint8_t>(text[i++]);
  if (byte < 0x80) return byte;
  // The lead byte tells how many bytes follow and how many of its own bits count: C3 A9 has one
  // extra byte, so C3 & 1F = 3, then 3 << 6 | 29 = E9.
  int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
  uint32_t cp = byte & (0x3F >> extra);
  // Stops at the end of the text or at a byte that is no continuation, leaving that byte for the
  // next call.
  for (; extra > 0 && i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80; --extra)
    cp = (cp << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
  // Stray continuation bytes and overlong forms land below 0x80; C1 81 would otherwise pass for
  // 'A'.
  return cp < 0x80 ? 0xFFFD : cp;
}

// The character the key gives on a US layout, or 0 when it gives none.
char UsLayoutChar(int scancode, bool shift, bool caps_lock) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    char letter = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    // Shift and Caps Lock cancel each other, for letters only.
    return shift != caps_lock ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  for (const UsKey& k : kUsKeys)
    if (k.scancode == scancode) return shift ? k.shifted : k.plain;
  return 0;
}

}  // namespace

KeyResult MapKeyDown(int scancode, const Modifiers& m) {
  auto sc = static_cast<SDL_Scancode>(scancode);
  bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
  // Tested before plain Enter, or Alt+Enter would type 13.
  if (sc == SDL_SCANCODE_F11 || (enter && m.alt)) return {Action::kToggleFullscreen, 0};
  if (m.ctrl && (sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_C)) return Code(3);
  if (enter) return Code(13);
  if (sc == SDL_SCANCODE_ESCAPE) return Code(27);
  if (sc == SDL_SCANCODE_TAB) return Code(9);
  if (sc == SDL_SCANCODE_BACKSPACE) return Code(8);
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.scancode == sc) return {Action::kExtended, k.scan};
  // With Num Lock on, keypad digits fall through to no action and come as text.
  if (!m.num_lock)
    for (const ExtendedKey& k : kKeypadCursorKeys)
      if (k.scancode == sc) return {Action::kExtended, k.scan};
  return {};
}

uint8_t HeldCode(int scancode, const Modifiers& modifiers) {
  KeyResult result = MapKeyDown(scancode, modifiers);
  if (result.action == Action::kCode) return result.code;
  // Extended keys and the full-screen key stop here, before the layout lookup.
  if (result.action != Action::kNone) return 0;
  return static_cast<uint8_t>(UsLayoutChar(scancode, modifiers.shift, modifiers.caps_lock));
}

std::string TextCodes(std::string_view utf8, int last_scancode, const Modifiers& last_modifiers,
                      bool& fallback_used) {
  std::string codes;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    // Control characters and 127 are dropped; Enter, Tab and Backspace already got their codes in
    // MapKeyDown.
    if (cp >= 32 && cp < 127) {
      codes.push_back(static_cast<char>(cp));
    } else if (cp >= 0x80 && !fallback_used) {
      char us = UsLayoutChar(last_scancode, last_modifiers.shift, last_modifiers.caps_lock);
      // Set even when the key gives nothing, so two non-ASCII characters from one press of the
      // semicolon key yield a single ';'.
      fallback_used = true;
      if (us) codes.push_back(us);
    }
  }
  return codes;
}

int ScancodeFromName(const char* name) {
  return SDL_GetScancodeFromName(name);
}

}  // namespace sdl_keys
