/*
 * Waits for and reads the single switch, and maps presses to keys for screens that scan.
 */
#include "shell/scanning.h"

#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/choices.h"

namespace scanning {

bool On() {
  return Choices.ScanMs > 0;
}

bool SwitchWithinStep() {
  const uint64_t until = timing::NowMs() + static_cast<uint64_t>(Choices.ScanMs);
  while (timing::NowMs() < until)
    if (KeyWaiting()) return true;
  // One last look catches a press that came as the step ran out.
  return KeyWaiting();
}

bool ReadSwitchHeld() {
  uint8_t key = ReadKeyCode();
  // After a zero first code the waiting second one is read, and the hold is timed on that.
  if (key == 0 && KeyWaiting()) key = ReadKeyCode();
  return key == KeyEsc || keyboard::HeldFor(key, kLeaveHoldMs);
}

void DropWaiting() {
  while (keyboard::CodesWaiting() > 0) ReadKeyCode();
}

pointer::Keys PressChooses(pointer::Button, int, int) {
  return {KeyEnter};
}

pointer::Keys PressGoesOnOrBack(pointer::Button, int, int) {
  return {KeyEsc, kLeaveHoldMs, KeyEnter};
}

}  // namespace scanning
