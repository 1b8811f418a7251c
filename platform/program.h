// The program's life: the command line as the program sees it, and its end.
#pragma once

#include <string>

// Pascal-style access to the music-device switch: ParamCount is 1 when a
// switch was given, and ParamStr(1) is the switch.
int ParamCount();
std::string ParamStr(int index);

namespace program {

// The routine that runs the program's own shutdown steps when the user closes
// the window (or the script says quit). It must end with ExitProgram.
void SetQuitHandler(void (*handler)());
// Called by a backend: runs the quit handler (once), or ExitProgram(0).
[[noreturn]] void Quit();

// Ends the program: traces `exit CODE`, closes the backend, the trace and the
// audio file, and exits the process with code.
[[noreturn]] void ExitProgram(int code);

// Everything between main() and the program: options, backend, machine, audio.
// Runs program_main, which normally ends with ExitProgram. Returns the exit
// code for main() when the program cannot start (bad options, no display).
int Run(int argc, char** argv, void (*program_main)());

}  // namespace program
