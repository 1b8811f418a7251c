// The keyboard as the program sees it: a type-ahead buffer of 15 key codes,
// read one byte a call. An extended key is two codes, 0 and then its scan code
// (Up 72, Left 75, Right 77, Down 80, Home 71, End 79, PgUp 73, PgDn 81, Ins 82,
// Del 83, F1..F10 59..68). Ctrl-Break gives 3. Nothing is echoed.
//
// Called from the main flow only. A KeyWaiting that finds nothing and a
// ReadKeyCode that has to wait give the backend its chance to present the
// screen and to take in new input (and, headless, move the virtual clock).
#pragma once

#include <cstdint>

bool KeyWaiting();
uint8_t ReadKeyCode();
// Returns once a key code is waiting, and leaves it waiting: for a loop that
// only polls for a key while everything else happens at interrupt time. The
// backend sleeps until input comes instead of waking every display frame.
void WaitForKey();

// The key codes the screens test. The scan codes come as the second code of an
// extended key; typed as letters, 'H', 'K', 'M' and 'P' have the same codes.
enum : uint8_t {
  KeyCtrlBreak = 3,
  KeyTab = 9,
  KeyEnter = 13,
  KeyEsc = 27,
  ScanUp = 72,
  ScanLeft = 75,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
};

namespace keyboard {
inline constexpr int kBufferCodes = 15;
// For the backends: put codes into the type-ahead buffer. A code that does not
// fit is dropped; the two codes of an extended key are kept or dropped together.
void PushCode(uint8_t code);
void PushExtended(uint8_t scan_code);
void Clear();
int CodesWaiting();
// How many times PushCode or PushExtended has been called this run.
uint64_t Pushes();

// Keys held down, for a gesture no small child makes by chance. The backends
// report a key going down and coming up by the code it types (repeats while
// it is held are not reported); one key is followed at a time, the last to
// go down, as the PC repeats only that one.
void KeyDown(uint8_t code);
void KeyUp(uint8_t code);
// How long the key that types code has been down now, in ms; 0 when it is up.
uint64_t HeldMs(uint8_t code);
// Waits while the key that types code stays down: true once it has been down
// for hold_ms, false as soon as it comes up (at once when it is up already).
// Its repeats stay in the type-ahead buffer.
bool HeldFor(uint8_t code, uint32_t hold_ms);
}  // namespace keyboard
