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
//  - Below a whole millisecond the cost is carried over to the next step, so
//    many short steps add up to their true sum; PaceBegin drops what is left.
//  - Nothing else is slowed: the service does nothing unless it is called.
// Called from the main flow only.
#pragma once

#include <cstdint>

namespace pacing {

// Forgets any carried-over cost: call before the first step of a paced loop.
void PaceBegin();
// One step of a paced loop has been drawn; it would have taken `cost_us`.
void PaceStep(uint32_t cost_us);

// One display frame of the machines of the era (a 60 Hz screen).
inline constexpr uint32_t kFrameUs = 16667;

}  // namespace pacing
