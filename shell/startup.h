// The program's entry: start-up, the title and choice screens, the main loop
// and the shutdown.
#pragma once

void ProgramMain();
