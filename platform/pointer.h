// The pointer, the finger and the game pad, as one input: what the window, the
// page and the headless harness all feed, so that a tap, a long touch or a pad
// button means the same in each.
//
// Fingers become the mouse driver model's two buttons: a finger that lifts
// before kLongTouchMs is a left click where it lifted; one held that long
// without moving more than kTouchSlopPx is the right button, and so is a
// second finger put down beside the first. The left press of a finger is held
// back until it lifts or kLongTouchMs pass, because until then it may still
// turn into the right button. A press and the release that follows it reach
// the driver model in two separate Pump calls: the driver records only a
// button's latest event, and a right press and release seen together would
// read as a release alone.
//
// A screen that reads only keys sets a ScreenMap: each press delivered (mouse
// button or finger) and each pad button is asked of it and may put one key
// code into the type-ahead buffer, at once or once the press has lasted
// hold_ms. Without a map the pad gives the arrow keys, Enter and ESC.
//
// Called from the main flow only (the backends' input handling); the map's
// functions run there too, between two steps of the program, as the mouse
// handler does. Times are the backend's clock (backend::Current().now_ms).
#pragma once

#include <cstdint>
#include <vector>

namespace pointer {

inline constexpr uint32_t kLongTouchMs = 600;
// Screen pixels a finger may wander and still be held still.
inline constexpr int kTouchSlopPx = 8;

enum class Button { kLeft, kRight };
enum class Pad { kUp, kDown, kLeft, kRight, kA, kB, kStart };

// ---- the gesture rules, pure: fingers in, button events out ----

struct GestureEvent {
  enum Kind { kMove, kPress, kRelease };
  Kind kind = kMove;
  Button button = Button::kLeft;
  int x = 0, y = 0;
  uint64_t since_ms = 0;  // a press: when its finger went down
  bool operator==(const GestureEvent&) const = default;
};

class Gestures {
 public:
  void Down(int64_t finger, int x, int y, uint64_t now_ms, std::vector<GestureEvent>& out);
  void Move(int64_t finger, int x, int y, uint64_t now_ms, std::vector<GestureEvent>& out);
  void Up(int64_t finger, int x, int y, uint64_t now_ms, std::vector<GestureEvent>& out);
  // Decides a finger held kLongTouchMs.
  void Tick(uint64_t now_ms, std::vector<GestureEvent>& out);
  // When Tick next has something to decide; UINT64_MAX for never.
  uint64_t NextDeadlineMs() const;

 private:
  enum class State { kIdle, kUndecided, kLeft, kRight };
  State state_ = State::kIdle;
  int64_t finger_ = 0;  // the first finger down
  int fingers_ = 0;     // fingers down now
  int x0_ = 0, y0_ = 0, x_ = 0, y_ = 0;
  uint64_t down_ms_ = 0;
  bool wandered_ = false;
};

// ---- what a screen sets ----

inline constexpr int kNoKey = -1000;
// A key as the harness writes it: a code 0..255, or -(scan code) - 1 for an
// extended key (0 and then the scan code).
constexpr int Extended(uint8_t scan_code) {
  return -static_cast<int>(scan_code) - 1;
}

struct Keys {
  int key = kNoKey;
  // With hold_ms, key only once the press has lasted that long (a finger from
  // when it went down), and short_key if it ends sooner.
  uint32_t hold_ms = 0;
  int short_key = kNoKey;
};

struct ScreenMap {
  Keys (*press)(Button button, int x, int y) = nullptr;  // nullptr: presses give no key
  Keys (*pad)(Pad button) = nullptr;                     // nullptr: the default keys
};
void SetScreenMap(const ScreenMap& map);
ScreenMap CurrentScreenMap();
// Whether a pad button has been pressed this run: screens show a pad's
// highlight only then.
bool PadUsed();
// The pad's keys where a screen sets none: the arrows, A and START Enter, B ESC.
Keys DefaultPadKeys(Pad button);

// ---- the hand in use ----

// What gave the program its last input: a finger, a mouse button, a pad
// button, or the keyboard (kKeys also before any input at all). Screens word
// their hints for it.
enum class Hand { kKeys, kMouse, kTouch, kPad };
Hand LastHand();
// Presses of a mouse button, a finger or a pad button delivered so far this
// run: a wait that must end at any press looks for it to change.
uint64_t Presses();
// A mouse button or a finger is down now (delivered as pressed and not yet
// as released).
bool Down();

// ---- what the backends call ----

// Positions in screen pixels, 0..639 x 0..479.
void FingerDown(int64_t finger, int x, int y);
void FingerMotion(int64_t finger, int x, int y);
void FingerUp(int64_t finger, int x, int y);
// The mouse goes to the driver model at once, as it always has.
void MouseMoved(int x, int y);
void MouseButton(Button button, bool pressed);
void PadButton(Pad button, bool pressed);
// Decides held fingers and completes held presses, delivering nothing: for a
// backend that moves its clock in steps within one wait.
void Tick();
// Once each time the backend takes in input, and at NextWakeMs: Tick, then
// delivers the waiting events up to the next press. True when it delivered
// anything or gave a key: input has come.
bool Pump();
// When Pump next has something to do (UINT64_MAX: nothing until new input);
// a backend waiting for input wakes then.
uint64_t NextWakeMs();
// NextWakeMs without the events waiting: when a held finger or press is next
// decided, for a wait that delivers only at its end.
uint64_t NextTimerMs();
// Events are waiting to be delivered by Pump.
bool Pending();
// Forgets every finger, press and map (tests).
void Reset();

}  // namespace pointer
