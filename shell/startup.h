// The program's entry: start-up, the title and choice screens, the main loop
// and the shutdown.
#pragma once

#include "platform/machine.h"

void ProgramMain();

namespace startup {
// The glyphs of codes 128..255 the graphics layer draws from (INT 10h, 1120h).
void SetUpperFont(machine::FarPointer font);
// The graphics screen opened and the program's glyphs put in the upper-half
// font vector, the vector in force before kept.
void TakeOverMachine();
// The machine as the program found it: text mode, the mouse driver reset when
// the mouse is on, the old upper-half font, the voice driver released. The
// shutdown is this and the exit.
void PutMachineBack();
}  // namespace startup
