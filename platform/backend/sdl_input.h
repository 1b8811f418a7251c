// The keyboard, mouse and touch events of SDL, taken into the keyboard model
// and the mouse driver model. The window (sdl.cpp) and the page (web.cpp)
// both feed their events through here, so a key, a click or a finger means
// the same in both.
//
// Called from the backend's input handling on the main flow only; the state
// it keeps (the key held, the finger down) is that of the one window or page.
#pragma once

union SDL_Event;

namespace sdl_input {

// Where the backend's window points go.
struct Geometry {
  // A point of the window, in window units, to a screen pixel, clamped to the
  // screen.
  void (*to_screen)(double window_x, double window_y, int& x, int& y);
  // The window's size in window units: finger positions come as 0..1 of it.
  void (*window_size)(int& w, int& h);
};

struct Taken {
  bool input = false;              // the event was one of the keyboard, mouse or touch
  bool toggle_fullscreen = false;  // the window's own full-screen key went down
};

// Takes one event: keys into the type-ahead buffer (and the key held down into
// the keyboard model), text typed, the pointer and its two buttons, fingers
// and game controllers into the pointer module.
Taken Take(const SDL_Event& e, const Geometry& geometry);
// After each batch of events: the pointer module's delivery (pointer::Pump),
// and the controllers opened on first use. True when that was input.
bool AfterEvents();
// A wait for events of timeout_ms (-1: for ever) cut short to when the pointer
// module has a held touch or press to decide.
int WaitLimitMs(int timeout_ms);

}  // namespace sdl_input
