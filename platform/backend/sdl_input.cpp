#include "platform/backend/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/backend/sdl_keys.h"
#include "platform/backend/sdl_pad.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace sdl_input {
namespace {

struct InputState {
  // The text of a key press arrives after its key-down event; a non-ASCII
  // character is replaced by what that key gives on a US layout.
  int last_scancode = 0;
  sdl_keys::Modifiers last_modifiers;
  bool fallback_used = true;
  // The key reported held down to the keyboard model, by its place.
  int held_scancode = 0;
  uint8_t held_code = 0;
} input;

sdl_keys::Modifiers ModifiersOf(uint16_t mod) {
  sdl_keys::Modifiers m;
  m.shift = mod & KMOD_SHIFT;
  m.ctrl = mod & KMOD_CTRL;
  m.alt = mod & KMOD_ALT;
  m.caps_lock = mod & KMOD_CAPS;
  m.num_lock = mod & KMOD_NUM;
  return m;
}

// The keyboard model follows the key last pressed, by the code it types; a
// key pressed while another is down ends that one's hold, as it ends its
// repeating.
void KeyHeld(int scancode, const sdl_keys::Modifiers& modifiers) {
  if (input.held_code != 0) keyboard::KeyUp(input.held_code);
  input.held_scancode = 0;
  input.held_code = sdl_keys::HeldCode(scancode, modifiers);
  if (input.held_code == 0) return;
  input.held_scancode = scancode;
  keyboard::KeyDown(input.held_code);
}

void KeyUp(const SDL_KeyboardEvent& key) {
  if (key.keysym.scancode != input.held_scancode || input.held_code == 0) return;
  keyboard::KeyUp(input.held_code);
  input.held_scancode = 0;
  input.held_code = 0;
}

// True when it was the window's own full-screen key.
bool KeyDown(const SDL_KeyboardEvent& key) {
  int scancode = key.keysym.scancode;
  sdl_keys::Modifiers modifiers = ModifiersOf(key.keysym.mod);
  input.last_scancode = scancode;
  input.last_modifiers = modifiers;
  input.fallback_used = false;
  sdl_keys::KeyResult result = sdl_keys::MapKeyDown(scancode, modifiers);
  if (!key.repeat) KeyHeld(scancode, modifiers);
  switch (result.action) {
    case sdl_keys::Action::kNone:
      break;
    case sdl_keys::Action::kCode:
      keyboard::PushCode(result.code);
      break;
    case sdl_keys::Action::kExtended:
      keyboard::PushExtended(result.code);
      break;
    case sdl_keys::Action::kToggleFullscreen:
      return !key.repeat;
  }
  return false;
}

void TextTyped(const char* text) {
  std::string codes =
      sdl_keys::TextCodes(text, input.last_scancode, input.last_modifiers, input.fallback_used);
  for (char c : codes) keyboard::PushCode(static_cast<uint8_t>(c));
}

void PointAt(const Geometry& geometry, double window_x, double window_y) {
  int x = 0, y = 0;
  geometry.to_screen(window_x, window_y, x, y);
  pointer::MouseMoved(x, y);
}

void MouseButton(const Geometry& geometry, const SDL_MouseButtonEvent& button, bool pressed) {
  if (button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
  PointAt(geometry, button.x, button.y);
  if (button.button == SDL_BUTTON_LEFT) pointer::MouseButton(pointer::Button::kLeft, pressed);
  if (button.button == SDL_BUTTON_RIGHT) pointer::MouseButton(pointer::Button::kRight, pressed);
}

// Fingers go to the gesture rules, which make them buttons.
void Finger(const Geometry& geometry, const SDL_TouchFingerEvent& touch) {
  int window_w = 0, window_h = 0, x = 0, y = 0;
  geometry.window_size(window_w, window_h);
  geometry.to_screen(touch.x * window_w, touch.y * window_h, x, y);
  if (touch.type == SDL_FINGERDOWN) pointer::FingerDown(touch.fingerId, x, y);
  if (touch.type == SDL_FINGERMOTION) pointer::FingerMotion(touch.fingerId, x, y);
  if (touch.type == SDL_FINGERUP) pointer::FingerUp(touch.fingerId, x, y);
}

}  // namespace

Taken Take(const SDL_Event& e, const Geometry& geometry) {
  Taken taken;
  taken.input = true;
  switch (e.type) {
    case SDL_KEYDOWN:
      taken.toggle_fullscreen = KeyDown(e.key);
      break;
    case SDL_KEYUP:
      KeyUp(e.key);
      break;
    case SDL_TEXTINPUT:
      TextTyped(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) PointAt(geometry, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      MouseButton(geometry, e.button, true);
      break;
    case SDL_MOUSEBUTTONUP:
      MouseButton(geometry, e.button, false);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      Finger(geometry, e.tfinger);
      break;
    default:
      taken.input = sdl_pad::Take(e);
      break;
  }
  return taken;
}

bool AfterEvents() {
  sdl_pad::Start();
  return pointer::Pump();
}

int WaitLimitMs(int timeout_ms) {
  const uint64_t wake = pointer::NextWakeMs(), now = backend::Current().now_ms();
  if (wake == UINT64_MAX) return timeout_ms;
  const int until_wake = static_cast<int>(std::min<uint64_t>(wake > now ? wake - now : 0, 1000));
  return timeout_ms < 0 ? until_wake : std::min(timeout_ms, until_wake);
}

}  // namespace sdl_input
