/*
 * Turns fingers, mouse buttons and pad buttons into mouse driver events and key codes. Finger
 * calls go through the gesture rules, whose events wait in a queue; Pump lets the rules decide
 * what time has settled, then delivers from the queue up to one press, first to the driver model
 * and then to the screen's map. Mouse and pad buttons skip the queue and act at once. All of them
 * share one held press, so a new press from any of them drops the key an earlier one was still
 * waiting to give.
 */
#include "platform/pointer.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace pointer {

namespace {
// The largest value, so that std::min with a real deadline picks the real one.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
}  // namespace

// ---- the gesture rules ----

void Gestures::Down(int64_t finger, int x, int y, uint64_t now_ms, std::vector<GestureEvent>& out) {
  // Counted in every state, because the right button is let go only when the count is back at 0.
  ++fingers_;
  if (state_ == State::kIdle) {
    state_ = State::kUndecided;
    finger_ = finger;
    x0_ = x_ = x;
    y0_ = y_ = y;
    down_ms_ = now_ms;
    wandered_ = false;
    // The pointer goes to the finger at once; only the button waits for a decision.
    out.push_back({GestureEvent::kMove, Button::kLeft, x, y, 0});
    return;
  }
  // A second finger while the first is still undecided: the right button.
  if (state_ == State::kUndecided) {
    // The press lands where the first finger is and dates from when that one went down. The second
    // finger's id is not kept, so its movements are ignored.
    state_ = State::kRight;
    out.push_back({GestureEvent::kPress, Button::kRight, x_, y_, down_ms_});
  }
}

void Gestures::Move(int64_t finger, int x, int y, uint64_t, std::vector<GestureEvent>& out) {
  if (state_ == State::kIdle || finger != finger_) return;
  // Measured from where the finger went down, and kept for the rest of the gesture: from x 100,
  // 108 still counts as held still, 109 does not, and coming back to 100 does not undo it.
  if (std::abs(x - x0_) > kTouchSlopPx || std::abs(y - y0_) > kTouchSlopPx) wandered_ = true;
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  out.push_back({GestureEvent::kMove, Button::kLeft, x, y, 0});
}

void Gestures::Up(int64_t finger, int x, int y, uint64_t now_ms, std::vector<GestureEvent>& out) {
  if (state_ == State::kIdle) return;
  // Takes in the lifting place first, so that a tap clicks there and a drag ends there.
  if (finger == finger_) Move(finger, x, y, now_ms, out);
  fingers_ = std::max(0, fingers_ - 1);
  // Undecided means one finger: it was a tap.
  if (state_ == State::kUndecided) {
    out.push_back({GestureEvent::kPress, Button::kLeft, x_, y_, down_ms_});
    out.push_back({GestureEvent::kRelease, Button::kLeft, x_, y_, 0});
    state_ = State::kIdle;
    fingers_ = 0;
    return;
  }
  // The button is let go when the first finger lifts, or the last of two.
  const bool ends = state_ == State::kLeft ? finger == finger_ : fingers_ == 0;
  if (!ends) return;
  out.push_back(
      {GestureEvent::kRelease, state_ == State::kLeft ? Button::kLeft : Button::kRight, x_, y_, 0});
  state_ = State::kIdle;
  fingers_ = 0;
}

// A finger down at 1000 is decided by the first Tick at 1600 or later: a left drag if it has
// wandered, else the right button. The press is placed where the finger is now, but its since_ms
// stays 1000.
void Gestures::Tick(uint64_t now_ms, std::vector<GestureEvent>& out) {
  if (state_ != State::kUndecided || now_ms < NextDeadlineMs()) return;
  state_ = wandered_ ? State::kLeft : State::kRight;
  out.push_back(
      {GestureEvent::kPress, wandered_ ? Button::kLeft : Button::kRight, x_, y_, down_ms_});
}

uint64_t Gestures::NextDeadlineMs() const {
  return state_ == State::kUndecided ? down_ms_ + kLongTouchMs : kNever;
}

// ---- the one pointer of the program ----

namespace {

// A press whose key waits for it to last.
struct HeldPress {
  bool active = false;
  // Tells which of button and pad names what must be let go to end this press.
  bool from_pad = false;
  Button button = Button::kLeft;
  Pad pad = Pad::kA;
  uint64_t until_ms = 0;
  int key = kNoKey;
  int short_key = kNoKey;
};

struct PointerState {
  Gestures gestures;
  std::deque<GestureEvent> waiting;  // finger events not yet delivered
  ScreenMap map;
  HeldPress held;
  bool pad_used = false;
  bool buttons_down[2] = {false, false};
  uint64_t presses = 0;
  Hand hand = Hand::kKeys;
  uint64_t key_pushes = 0;  // keyboard::Pushes() after the pointer's own
} state;

uint64_t Now() {
  return backend::Current().now_ms();
}

// The keys a press gives are still that press's hand.
void PushKey(int key) {
  // Must come before the sign test: kNoKey is negative too and would be pushed as an extended key.
  if (key == kNoKey) return;
  // Undoes Extended: scan code 72 is written as -73, and 73 - 1 gives 72 again.
  if (key < 0)
    keyboard::PushExtended(static_cast<uint8_t>(-key - 1));
  else
    keyboard::PushCode(static_cast<uint8_t>(key));
  state.key_pushes = keyboard::Pushes();
}

void Used(Hand hand) {
  state.hand = hand;
  state.key_pushes = keyboard::Pushes();
}

// A press's keys: now, or once it has lasted.
void Give(const Keys& keys, uint64_t since_ms) {
  if (keys.key == kNoKey && keys.short_key == kNoKey) return;
  // Without a hold time the key is given at once and short_key is not looked at.
  if (keys.hold_ms == 0) return PushKey(keys.key);
  state.held.active = true;
  // Counted from the finger's touch, not from delivery: with hold_ms 1000, a finger down at 5000
  // and delivered as a press at 5600 gives its key at 6000.
  state.held.until_ms = since_ms + keys.hold_ms;
  state.held.key = keys.key;
  state.held.short_key = keys.short_key;
}

void Pressed(Button button, int x, int y, uint64_t since_ms) {
  state.buttons_down[static_cast<int>(button)] = true;
  ++state.presses;
  state.held = HeldPress{};
  if (!state.map.press) return;
  Give(state.map.press(button, x, y), since_ms);
  state.held.button = button;
}

void Released(Button button) {
  state.buttons_down[static_cast<int>(button)] = false;
  // A press that has already given its long key is no longer active, so its release adds no short
  // one. Letting go of another button leaves the held press waiting.
  if (!state.held.active || state.held.from_pad || state.held.button != button) return;
  PushKey(state.held.short_key);
  state.held = HeldPress{};
}

// A finger already lifted, its release not yet delivered, holds nothing.
bool ReleaseWaiting(Button button) {
  for (const GestureEvent& e : state.waiting)
    if (e.kind == GestureEvent::kRelease && e.button == button) return true;
  return false;
}

void CompleteHeld() {
  if (!state.held.active || Now() < state.held.until_ms) return;
  // Keeps a late Pump from turning a tap into a long press: with hold_ms 500, a tap of 300 ms
  // whose press is delivered only after 550 ms is already past its time, yet its waiting release
  // must give short_key.
  if (!state.held.from_pad && ReleaseWaiting(state.held.button)) return;
  PushKey(state.held.key);
  state.held = HeldPress{};
}

void Deliver(const GestureEvent& e) {
  // The position goes first, also for a press or release, so that the button event happens at the
  // event's own place.
  mouse_driver::PointerMoved(e.x, e.y);
  if (e.kind == GestureEvent::kMove) return;
  const mouse_driver::Button driver_button =
      e.button == Button::kLeft ? mouse_driver::kLeft : mouse_driver::kRight;
  const bool press = e.kind == GestureEvent::kPress;
  mouse_driver::ButtonEvent(driver_button, press);
  if (press)
    Pressed(e.button, e.x, e.y, e.since_ms);
  else
    Released(e.button);
}

void Queue(const std::vector<GestureEvent>& events) {
  state.waiting.insert(state.waiting.end(), events.begin(), events.end());
}

}  // namespace

void SetScreenMap(const ScreenMap& map) {
  state.map = map;
  // A key chosen by the former screen's map must not reach the new screen.
  state.held = HeldPress{};
}

ScreenMap CurrentScreenMap() {
  return state.map;
}

bool PadUsed() {
  return state.pad_used;
}

Hand LastHand() {
  // A push count other than the one noted at the pointer's last input or key means that codes came
  // from elsewhere, so the keyboard was used since.
  return keyboard::Pushes() != state.key_pushes ? Hand::kKeys : state.hand;
}

uint64_t Presses() {
  return state.presses;
}

bool Down() {
  return state.buttons_down[0] || state.buttons_down[1];
}

Keys DefaultPadKeys(Pad button) {
  switch (button) {
    case Pad::kUp:
      return {Extended(ScanUp)};
    case Pad::kDown:
      return {Extended(ScanDown)};
    case Pad::kLeft:
      return {Extended(ScanLeft)};
    case Pad::kRight:
      return {Extended(ScanRight)};
    case Pad::kA:
    case Pad::kStart:
      return {KeyEnter};
    case Pad::kB:
      return {KeyEsc};
  }
  return {};
}

void FingerDown(int64_t finger, int x, int y) {
  Used(Hand::kTouch);
  std::vector<GestureEvent> out;
  state.gestures.Down(finger, x, y, Now(), out);
  Queue(out);
}

void FingerMotion(int64_t finger, int x, int y) {
  std::vector<GestureEvent> out;
  state.gestures.Move(finger, x, y, Now(), out);
  Queue(out);
}

void FingerUp(int64_t finger, int x, int y) {
  std::vector<GestureEvent> out;
  state.gestures.Up(finger, x, y, Now(), out);
  Queue(out);
}

void MouseMoved(int x, int y) {
  mouse_driver::PointerMoved(x, y);
}

void MouseButton(Button button, bool pressed) {
  // Drops repeats, such as a release without a press. Delivered finger presses set the same flags,
  // so a mouse button is also dropped while a finger holds that button down.
  if (pressed == state.buttons_down[static_cast<int>(button)]) return;
  Used(Hand::kMouse);
  mouse_driver::ButtonEvent(button == Button::kLeft ? mouse_driver::kLeft : mouse_driver::kRight,
                            pressed);
  int x = 0, y = 0;
  // The map is asked about the driver's position, which is clamped to the ranges the program has
  // set.
  mouse_driver::CurrentPosition(x, y);
  if (pressed)
    Pressed(button, x, y, Now());
  else
    Released(button);
}

void PadButton(Pad button, bool pressed) {
  if (!pressed) {
    // A pad release matters only to the button whose key is still held back; the driver model
    // never sees the pad.
    if (state.held.active && state.held.from_pad && state.held.pad == button) {
      PushKey(state.held.short_key);
      state.held = HeldPress{};
    }
    return;
  }
  state.pad_used = true;
  ++state.presses;
  Used(Hand::kPad);
  state.held = HeldPress{};
  Give(state.map.pad ? state.map.pad(button) : DefaultPadKeys(button), Now());
  state.held.from_pad = true;
  state.held.pad = button;
}

void Tick() {
  std::vector<GestureEvent> out;
  state.gestures.Tick(Now(), out);
  Queue(out);
  CompleteHeld();
}

bool Pump() {
  // Taken before Tick, which may itself push the key of a held press; that too must count as
  // input.
  const int codes_before = keyboard::CodesWaiting();
  Tick();
  bool delivered = false;
  while (!state.waiting.empty()) {
    const GestureEvent e = state.waiting.front();
    state.waiting.pop_front();
    Deliver(e);
    delivered = true;
    // A tap queues a move, a press and a release: this call delivers the first two, the next call
    // the release.
    if (e.kind == GestureEvent::kPress) break;  // its release in a later call
  }
  return delivered || keyboard::CodesWaiting() != codes_before;
}

uint64_t NextTimerMs() {
  uint64_t wake = state.gestures.NextDeadlineMs();
  if (state.held.active) wake = std::min(wake, state.held.until_ms);
  return wake;
}

uint64_t NextWakeMs() {
  // Events left behind by a press are due almost at once: a wait ends within 1 ms to deliver them,
  // even with no timer running.
  if (!state.waiting.empty()) return std::min(NextTimerMs(), Now() + 1);
  return NextTimerMs();
}

bool Pending() {
  return !state.waiting.empty();
}

void Reset() {
  state = PointerState{};
}

}  // namespace pointer
