// One switch: for a child who can press only one big button (a key, a click
// or a tap), the answer marker, the menu's frame and activity 9's ring move on
// by themselves every Choices.ScanMs, and the switch chooses where they stand.
// After a choice the switch goes on; held kLeaveHoldMs it goes back.
#pragma once

#include <cstdint>

#include "platform/pointer.h"

namespace scanning {

inline constexpr uint32_t kLeaveHoldMs = 3000;

// Whether the one-switch mode is on (a scanning step chosen).
bool On();
// Waits one step for the switch: true as soon as a key code is waiting (a
// press gives one through the screen's map), false once the step is over.
// It polls, as every wait for input does, so a headless run whose script is
// used up ends here.
bool SwitchWithinStep();
// Reads what the switch typed (both codes of an extended key) and tells
// whether it stayed down kLeaveHoldMs, or was ESC: the way back.
bool ReadSwitchHeld();
// Reads every code waiting: presses made while feedback played do not count
// for what follows.
void DropWaiting();

// The maps of a screen that scans: any press is the switch, and after a
// choice a press held kLeaveHoldMs is ESC (a shorter one Enter).
pointer::Keys PressChooses(pointer::Button, int, int);
pointer::Keys PressGoesOnOrBack(pointer::Button, int, int);

}  // namespace scanning
