#include "platform/backend/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/links.h"
#include "host/options.h"
#include "host/png.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/backend/headless_script.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/palette.h"
#include "platform/pointer.h"
#include "platform/program.h"

namespace headless {
namespace {

struct Harness {
  Script script;
  size_t next = 0;       // next command to carry out
  uint64_t next_at = 0;  // the virtual time at which it is carried out
  uint64_t now = 0;      // the virtual clock
  // The key a `hold` keeps down, and when it comes up.
  bool holding = false;
  uint8_t held_code = 0;
  uint64_t release_at = 0;
  // The finger a `touch` keeps down, and the pad button a `pad` keeps down.
  bool touching = false;
  int touch_x = 0, touch_y = 0;
  uint64_t lift_at = 0;
  bool pad_down = false;
  pointer::Pad pad = pointer::Pad::kA;
  uint64_t pad_up_at = 0;
} harness;

// The fingers of the script: a tap's two and a touch's one.
constexpr int64_t kFirstFinger = 1, kSecondFinger = 2;

mouse_driver::Button ButtonOf(const Command& c) {
  return static_cast<mouse_driver::Button>(c.code);
}

void Carry(const Command& c) {
  switch (c.kind) {
    case Kind::kWait:
      break;
    case Kind::kKeys:
      for (uint32_t i = c.ms_or_first; i < c.ms_or_first + c.count; ++i) {
        const int k = harness.script.keys[i];
        if (k < 0)
          keyboard::PushExtended(static_cast<uint8_t>(-k - 1));
        else
          keyboard::PushCode(static_cast<uint8_t>(k));
      }
      break;
    case Kind::kHold:
      keyboard::PushCode(c.code);
      keyboard::KeyDown(c.code);
      harness.holding = true;
      harness.held_code = c.code;
      harness.release_at = harness.now + c.ms_or_first;
      break;
    case Kind::kMouse:
      mouse_driver::PointerMoved(c.x, c.y);
      break;
    case Kind::kPress:
      mouse_driver::ButtonEvent(ButtonOf(c), true);
      break;
    case Kind::kRelease:
      mouse_driver::ButtonEvent(ButtonOf(c), false);
      break;
    case Kind::kClick:
      mouse_driver::PointerMoved(c.x, c.y);
      mouse_driver::ButtonEvent(ButtonOf(c), true);
      mouse_driver::ButtonEvent(ButtonOf(c), false);
      break;
    case Kind::kTap:
      pointer::FingerDown(kFirstFinger, c.x, c.y);
      if (c.x2 >= 0) pointer::FingerDown(kSecondFinger, c.x2, c.y2);
      pointer::FingerUp(kFirstFinger, c.x, c.y);
      if (c.x2 >= 0) pointer::FingerUp(kSecondFinger, c.x2, c.y2);
      break;
    case Kind::kTouch:
      pointer::FingerDown(kFirstFinger, c.x, c.y);
      harness.touching = true;
      harness.touch_x = c.x;
      harness.touch_y = c.y;
      harness.lift_at = harness.now + c.ms_or_first;
      break;
    case Kind::kPad: {
      const auto pad = static_cast<pointer::Pad>(c.code);
      pointer::PadButton(pad, true);
      if (c.ms_or_first == 0) {
        pointer::PadButton(pad, false);
        break;
      }
      harness.pad_down = true;
      harness.pad = pad;
      harness.pad_up_at = harness.now + c.ms_or_first;
      break;
    }
    case Kind::kShot: {
      const std::string file = harness.script.names.substr(c.ms_or_first, c.count);
      if (!png::WriteIndexed(file, Framebuffer(), kScreenWidth, kScreenHeight, kPalette))
        program::ReportRunFailure("script line %u: cannot write %s", c.line, file.c_str());
      break;
    }
    case Kind::kQuit:
      // As closing the window: a child-proof run goes on.
      if (!CurrentOptions().kiosk) program::RequestQuit();
      break;
  }
}

// The next moment before `ms` at which something held comes up or the pointer
// has a decision to make (or, for a blocked program, events to deliver).
uint64_t NextStepBefore(uint64_t ms, bool blocked) {
  const uint64_t pointer_at = blocked ? pointer::NextWakeMs() : pointer::NextTimerMs();
  uint64_t step = std::min(ms, std::max(harness.now + 1, pointer_at));
  if (harness.holding) step = std::min(step, harness.release_at);
  if (harness.touching) step = std::min(step, harness.lift_at);
  if (harness.pad_down) step = std::min(step, harness.pad_up_at);
  return std::max(step, harness.now + 1);
}

void LetGoAt(uint64_t ms) {
  if (harness.holding && harness.release_at <= ms) {
    harness.holding = false;
    keyboard::KeyUp(harness.held_code);
  }
  if (harness.touching && harness.lift_at <= ms) {
    harness.touching = false;
    pointer::FingerUp(kFirstFinger, harness.touch_x, harness.touch_y);
  }
  if (harness.pad_down && harness.pad_up_at <= ms) {
    harness.pad_down = false;
    pointer::PadButton(harness.pad, false);
  }
}

// Moves the clock in steps, so that what is held comes up and the pointer's
// timers run at their own times. A program that may look at the mouse after
// this wait is given one batch of pointer events at its end (by the caller);
// one blocked on a key (blocked) looks at nothing but keys meanwhile, so
// each step delivers, and the clock stops once a key code is waiting.
void MoveClockTo(uint64_t ms, bool blocked = false) {
  while (ms > harness.now) {
    const uint64_t step = NextStepBefore(ms, blocked);
    harness.now = step;
    audio::RenderUntilMs(step);
    LetGoAt(step);
    if (!blocked) {
      pointer::Tick();
      continue;
    }
    pointer::Pump();
    if (keyboard::CodesWaiting() > 0) return;
  }
}

// Lets the program run until `until`, carrying out the script's actions at
// their times on the way. A `quit` stops the clock where it stands: the
// program ends at that moment, with nothing after it carried out.
void RunUntil(uint64_t until) {
  while (harness.next < harness.script.commands.size() && harness.next_at <= until) {
    if (program::QuitRequested()) return;
    MoveClockTo(harness.next_at);
    const Command& c = harness.script.commands[harness.next++];
    if (c.kind == Kind::kWait || c.kind == Kind::kHold || c.kind == Kind::kTouch ||
        c.kind == Kind::kPad)
      harness.next_at += c.ms_or_first;
    if (c.kind != Kind::kWait) Carry(c);
  }
  if (program::QuitRequested()) return;
  MoveClockTo(until);
  pointer::Pump();
}

bool ScriptUsedUp() {
  return harness.next >= harness.script.commands.size() && harness.next_at <= harness.now &&
         !pointer::Pending();
}

void Sleep(uint32_t ms) {
  RunUntil(harness.now + ms);
}

void PollIdle() {
  if (ScriptUsedUp()) program::RequestQuit();
  RunUntil(harness.now + 1);
}

void BlockForInput() {
  if (program::QuitRequested()) return;
  // A finger's events still on their way are input that has come.
  if (pointer::Pending()) {
    pointer::Pump();
    return;
  }
  if (harness.next >= harness.script.commands.size()) {
    // Nothing more will come: let a trailing wait run out, then end.
    MoveClockTo(harness.next_at, true);
    if (keyboard::CodesWaiting() > 0 || pointer::Pending()) return;
    program::RequestQuit();
    return;
  }
  // Up to the next action, or sooner if something held gives a key meanwhile.
  const uint64_t next_at = std::max(harness.now, harness.next_at);
  MoveClockTo(next_at, true);
  if (keyboard::CodesWaiting() == 0) RunUntil(next_at);
}

uint64_t NowMs() {
  return harness.now;
}

void Shutdown() {}

}  // namespace

bool Start(const Options& options) {
  int fd = 0;
  if (options.script != "-") {
    int16_t result = 0;
    fd = files::OpenRegular(options.script, O_RDONLY, result);
    if (fd < 0) {
      program::Complain("cannot read the script %s%s", options.script.c_str(),
                        result == files::kAccessDenied ? " (not a readable file)" : "");
      return false;
    }
  }
  const bool read = ReadScript(fd, options.script, harness.script);
  if (fd != 0) ::close(fd);
  if (!read) return false;
  audio::SetClock(audio::Clock::kVirtual, 0);
  backend::Install({Sleep, PollIdle, BlockForInput, NowMs, Shutdown});
  // Actions before the first wait are carried out at time 0, when the program
  // first waits.
  return true;
}

}  // namespace headless