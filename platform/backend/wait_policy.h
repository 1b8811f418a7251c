// When the window and the page present, how their waits sleep, how a wait
// that woke late is made up, and when the audio device may be held still:
// one policy for both, over a few hooks each backend gives (show a frame;
// wait for input or give the page back; take in input).
//
// Threads: the main flow only, inside the backend's operations. The hooks are
// called from here and call nothing here back, except PresentNow.
//
// Every wait returns at once once the program has been asked to end
// (program::QuitRequested): nothing is presented and nothing taken in after.
#pragma once

#include <chrono>
#include <cstdint>

namespace wait_policy {

using Clock = std::chrono::steady_clock;

struct Hooks {
  // Shows the framebuffer; `whole_frame` hands a frame to the display even if
  // no pixel changed (exposed, resized). False when nothing was handed over.
  bool (*present)(bool whole_frame);
  // Blocks until input is waiting (not yet taken in) or timeout_ms (negative:
  // no bound) have passed, giving a page back to the browser meanwhile. True
  // when input is waiting.
  bool (*await_input)(int timeout_ms);
  // Sleeps `d`, no input ending it earlier.
  void (*nap)(Clock::duration d);
  // Takes in every waiting event; true when there was one.
  bool (*take_input)();
  // What each pass of a wait does besides (the engine rendered from the main
  // flow when no device renders it, the page's storage).
  void (*upkeep)();
  // Takes (true) or gives back (false) the audio device's render lock; false
  // when no device renders the engine. While it is held across a wait the
  // device renders nothing (a thread sleeps on the lock, the page's audio
  // leaves the program alone). nullptr: never held.
  bool (*lock_device)(bool lock);
  // How long a wait for input may sleep with nothing else due (negative: no
  // bound): the engine rendered from the main flow keeps its ticks and the
  // trace in time by such wake-ups. nullptr: no bound.
  int (*input_wake_ms)();
};

struct Tuning {
  Clock::duration frame = std::chrono::microseconds(16667);
  // The window: the last stretch of a wait is slept finely and then spun, as
  // the system's timers may wake a little late. The page cannot spin (the
  // browser would stand still): it naps, and what a wait overslept is taken
  // off the next waits, up to max_carried_lateness.
  bool spin_last_stretch = true;
  Clock::duration max_carried_lateness{};
  // The page: a poll loop that, since its last poll, neither looked at the
  // clock (NowMs) nor drew, while the audio engine is idle, can only be
  // changed by input; its polls then sleep until input comes (or a present
  // or input_wake_ms is due) instead of waking every frame. Only where the
  // engine renders on the main flow's thread (audio::Idle is asked unlocked).
  bool still_polls_wait = false;
  // The page: its device ends a wait for input itself once the engine turns
  // idle, so a wait while something sounds need not look again every 100 ms
  // whether the device may be held still.
  bool device_ends_waits = false;
  // The clock the waits keep (a test's own).
  Clock::time_point (*now)() = Clock::now;
};

// Before the first wait: the clock of NowMs starts here.
void Start(const Hooks& hooks, const Tuning& tuning);
void SetFrame(Clock::duration frame);

// The display lost what it showed (exposed, resized, a renderer reset): the
// next wait shows the screen again, changed or not.
void ScreenDamaged();

// The backend's operations (see backend.h).
void Sleep(uint32_t ms);
void PollIdle();
void BlockForInput();
uint64_t NowMs();

// Presents now, whatever the pacing (the benchmark).
void PresentNow(bool whole_frame);

}  // namespace wait_policy
