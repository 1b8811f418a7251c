// Pacing for the few loops that draw with no wait at all (the reward's spray
// of lines, a cursor ring that blinks while no key is waiting). On the
// machines those loops were written for, the drawing itself took long enough
// to be seen and heard; today the same loop is over within a millisecond. A
// paced loop tells the service, after each step, how long that step took on
// such a machine; the service lets that time pass.
//
// What a caller may rely on:
//  - The time is let pass in whole milliseconds through the backend's own
//    wait, exactly as WaitMs does: the screen is presented (at most once a
//    display frame), input is taken in, the virtual clock advances headless,
//    and sound changes made between two passes are stamped at their own moment.
//  - The steps are paced against the clock from PaceBegin: the loop lasts
//    what its steps add up to, to the millisecond. Costs below a millisecond
//    add up across steps, and a wait that ended late is made up by the next
//    steps, which then do not wait.
//  - Nothing else is slowed: the service does nothing unless it is called.
// Called from the main flow only. Its clock and its waits are the installed
// backend's (backend::Install), which a test replaces with a clock of its own.
#pragma once

#include <cstdint>

namespace pacing {

// Starts the clock of a paced loop: call before its first step.
void PaceBegin();
// One step of a paced loop has been drawn; it would have taken `cost_us`.
void PaceStep(uint32_t cost_us);

// One display frame of the machines of the era (a 60 Hz screen).
inline constexpr uint32_t kFrameUs = 16667;

}  // namespace pacing
