#include "platform/backend/wait_policy.h"

#include <algorithm>

#include "host/trace.h"
#include "platform/audio.h"
#include "platform/graph.h"
#include "platform/program.h"

namespace wait_policy {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// With a device that still sounds, a wait for input looks this often whether
// the device may be held still.
constexpr int kIdleCheckMs = 100;
// What is left of a wait below this is slept finely and spun.
constexpr auto kSpinMargin = microseconds(200);
constexpr auto kNever = Clock::time_point::max();

struct PolicyState {
  Hooks hooks{};
  Tuning tuning{};
  Clock::time_point start{};
  uint64_t presented_generation = 0;
  bool repaint = true;  // show again even if nothing changed
  Clock::time_point last_present{};
  Clock::duration present_cost{};  // how long the last present took
  Clock::duration lateness{};      // overslept by earlier waits, still to be taken off
  bool polling = false;     // the last wait was a poll: the next one may give the processor up
  bool took_input = false;  // input has been taken in at least once
  bool said_ready = false;  // "input ready" is in the trace
  // What the program did since the last poll (still_polls_wait).
  bool in_wait = false;
  uint64_t clock_reads = 0;  // NowMs called by the program, outside the waits
  uint64_t reads_at_poll = 0;
  uint64_t generation_at_poll = 0;
} state;

Clock::time_point Now() {
  return state.tuning.now();
}

// Marks the time spent inside the backend's operations: what they read of
// the clock is not the program's.
class InWait {
 public:
  InWait() { state.in_wait = true; }
  ~InWait() { state.in_wait = false; }
  InWait(const InWait&) = delete;
  InWait& operator=(const InWait&) = delete;
};

int WholeMs(Clock::duration d) {
  return static_cast<int>(duration_cast<milliseconds>(d).count());
}
int WholeMsUp(Clock::duration d) {
  return WholeMs(d + milliseconds(1) - Clock::duration(1));
}

bool Ending() {
  return program::QuitRequested();
}

// A framebuffer drawn anew with the pixels the display already shows (a blink
// back at the colour of the last frame) costs no present: under a software
// renderer each present is a pass over the whole window.
void Present(bool whole_frame) {
  Clock::time_point begun = Now();
  uint64_t generation = FramebufferGeneration();
  bool handed = state.hooks.present(whole_frame || state.repaint);
  state.presented_generation = generation;
  if (!handed) return;
  state.repaint = false;
  state.last_present = Now();
  state.present_cost = state.last_present - begun;
  // From here on a key sent to the window is the program's: what watches
  // the window from outside waits for this line instead of for a time.
  if (state.took_input && !state.said_ready) {
    state.said_ready = true;
    trace::Event("input ready");
  }
}

// Presents when something changed and a display frame has passed since the
// last present. Returns when the next present is due (kNever when none is).
// A wait with less than a present's cost left leaves it to the next wait,
// unless the screen has waited for more than a few frames.
Clock::time_point PresentIfDue(Clock::time_point now, Clock::time_point deadline) {
  if (!state.repaint && FramebufferGeneration() == state.presented_generation) return kNever;
  Clock::time_point due = state.last_present + state.tuning.frame;
  bool overdue = now >= state.last_present + 3 * state.tuning.frame;
  if (now >= due && (deadline - now > state.present_cost || overdue)) {
    Present(false);
    return kNever;
  }
  return std::max(due, now);
}

// SDL's audio thread wakes every device buffer whatever it plays, paused or
// not: on a still screen that costs more than all the rest. While nothing can
// sound the main flow holds the device's lock as it waits, and the thread
// sleeps on it. Before anything can sound again the engine catches up with
// the clock, so ticks and tone lengths stay exact.
bool WaitForInput(int timeout_ms) {
  bool device = state.hooks.lock_device && state.hooks.lock_device(true);
  bool held = device && audio::Idle();
  if (device && !held) state.hooks.lock_device(false);
  // A sound dying away (a tune's last notes) leaves the engine idle a moment
  // later: a long wait looks again then.
  if (device && !held && !state.tuning.device_ends_waits &&
      (timeout_ms < 0 || timeout_ms > kIdleCheckMs))
    timeout_ms = kIdleCheckMs;
  bool waiting = state.hooks.await_input(timeout_ms);
  if (held) {
    audio::CatchUp();
    state.hooks.lock_device(false);
  }
  bool any = state.hooks.take_input();
  return any || waiting;
}

// One pass of every wait; false once the program is to end.
bool TakeInput(bool* any = nullptr) {
  bool taken = state.hooks.take_input();
  state.took_input = true;
  state.hooks.upkeep();
  if (any) *any = taken;
  return !Ending();
}

// Until input comes or the next present is due, with no other bound than the
// backend's.
bool WaitForInputOrPresent(Clock::time_point now, Clock::time_point next_present) {
  int timeout = state.hooks.input_wake_ms ? state.hooks.input_wake_ms() : -1;
  if (next_present != kNever) {
    int until_present = std::max(1, WholeMs(next_present - now) + 1);
    timeout = timeout < 0 ? until_present : std::min(timeout, until_present);
  }
  return WaitForInput(timeout);
}

// Whether the program, since its last poll, did nothing that time or
// interrupt time could change: it read no clock and drew nothing.
bool StillSinceLastPoll() {
  return state.polling && state.tuning.still_polls_wait &&
         state.clock_reads == state.reads_at_poll &&
         FramebufferGeneration() == state.generation_at_poll;
}

void PollOnce() {
  bool paced = state.polling;
  bool still = StillSinceLastPoll();
  state.polling = true;
  bool any = false;
  if (Ending() || !TakeInput(&any) || !paced) return;
  Clock::time_point now = Now();
  Clock::time_point next_present = PresentIfDue(now, kNever);
  if (any) return;
  if (still && audio::Idle()) {
    WaitForInputOrPresent(now, next_present);
  } else {
    // Up to the next display frame (on a grid of frames from the start), or
    // the first input.
    Clock::duration frame = state.tuning.frame;
    Clock::time_point next_frame = state.start + ((now - state.start) / frame + 1) * frame;
    WaitForInput(std::max(1, WholeMsUp(next_frame - now)));
  }
  state.hooks.upkeep();
}

Clock::time_point StartOfWait(uint32_t ms) {
  Clock::duration length = milliseconds(ms);
  Clock::duration taken_off = std::min(state.lateness, length);
  state.lateness -= taken_off;
  return Now() + length - taken_off;
}

void Overslept(Clock::duration late) {
  state.lateness = std::min(state.lateness + late, state.tuning.max_carried_lateness);
}

// Spins up to `wake`; false when the wait is over (taking in input now would
// only make it late).
bool SpinTo(Clock::time_point wake, Clock::time_point deadline) {
  while (Now() < wake) {
  }
  return wake != deadline;
}

}  // namespace

void Start(const Hooks& hooks, const Tuning& tuning) {
  state = PolicyState{};
  state.hooks = hooks;
  state.tuning = tuning;
  state.start = Now();
}

void SetFrame(Clock::duration frame) {
  state.tuning.frame = frame;
}

void ScreenDamaged() {
  state.repaint = true;
}

void Sleep(uint32_t ms) {
  InWait in_wait;
  state.polling = false;
  if (Ending()) return;
  Clock::time_point deadline = StartOfWait(ms);
  for (;;) {
    if (!TakeInput()) return;
    Clock::time_point next_present = PresentIfDue(Now(), deadline);
    Clock::time_point now = Now();
    if (now >= deadline) {
      Overslept(now - deadline);
      break;
    }
    Clock::time_point wake = std::min(deadline, next_present);
    Clock::duration left = wake - now;
    if (!state.tuning.spin_last_stretch)
      state.hooks.nap(left);
    else if (left >= milliseconds(2))
      WaitForInput(WholeMs(left) - 1);
    else if (left > kSpinMargin)
      state.hooks.nap(left - kSpinMargin);
    else if (!SpinTo(wake, deadline))
      break;
  }
  state.hooks.upkeep();
}

// A poll right after a wait returns at once, and shows nothing either: what
// the program draws between a wait and that poll (the other colour of a blink)
// is drawn over before the next wait, which shows what the program rests on.
void PollIdle() {
  InWait in_wait;
  PollOnce();
  state.reads_at_poll = state.clock_reads;
  state.generation_at_poll = FramebufferGeneration();
}

void BlockForInput() {
  InWait in_wait;
  state.polling = false;
  if (Ending()) return;
  for (;;) {
    bool any = false;
    if (!TakeInput(&any)) return;
    Clock::time_point now = Now();
    Clock::time_point next_present = PresentIfDue(now, kNever);
    if (any) return;
    if (WaitForInputOrPresent(now, next_present)) return;
  }
}

uint64_t NowMs() {
  if (!state.in_wait) ++state.clock_reads;
  return static_cast<uint64_t>(duration_cast<milliseconds>(Now() - state.start).count());
}

void PresentNow(bool whole_frame) {
  Present(whole_frame);
}

}  // namespace wait_policy
