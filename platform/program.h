// The program's life: the command line as the program sees it, and its end.
#pragma once

#include <string>
#include <string_view>

#include "host/messages.h"

// Pascal-style access to the music-device switch: ParamCount is 1 when a
// switch was given, and ParamStr(1) is the switch.
int ParamCount();
std::string ParamStr(int index);

namespace program {

// Exit codes besides 0: a command line or script the program cannot run
// (nothing has run yet), and a run that went to its end but failed on the way
// (a screenshot, the trace or the audio file that could not be written).
inline constexpr int kExitUsage = 2;
inline constexpr int kExitRunFailed = 3;

// The routine that runs the program's own shutdown steps when the user closes
// the window (or the script says quit). It must end with ExitProgram.
void SetQuitHandler(void (*handler)());
// A step the screen in front wants taken when the program is ended from
// inside it (the settings screen saves what was changed); nullptr when none.
// The shutdown runs it once, before the quit handler.
void SetAtQuit(void (*step)());
// Called by a backend, from the main flow, when the user ends the program
// (closing the window) or a script does: only records the request. The
// backend's waits then return at once, and the wait functions of the platform
// (backend::Sleep...) run the shutdown once they are out of the backend.
void RequestQuit();
bool QuitRequested();
// With a request recorded: the first time, the shutdown (the at-quit step,
// the quit handler, then ExitProgram(0)); afterwards, while the shutdown
// steps run, ExitProgram(0) when `for_input` (a wait for input would never
// end), else nothing.
void QuitIfRequested(bool for_input);

// The messages of host/messages.h, under the names the platform's callers use.
using messages::Complain;
using messages::Printable;

// A failure during the run that the program itself does not see: written on
// stderr (with "qez: " in front); the run goes on and ends with kExitRunFailed
// instead of 0.
void ReportRunFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A hang-up (the terminal closed, the session ended) ends the program as
// SIGTERM does, by raising it: a backend calls this once its own SIGTERM
// handler is in place. A hang-up ignored from the start (nohup)
// stays ignored.
void HangUpAsTerminate();

// Ends the program: traces `exit CODE`, closes the backend, the trace and the
// audio file, and exits the process with code (kExitRunFailed for 0 after a
// reported failure, or when the trace or the audio file could not be written).
[[noreturn]] void ExitProgram(int code);

// Everything between main() and the program: options, backend, machine, audio.
// Runs program_main, which normally ends with ExitProgram. Returns the exit
// code for main() when the program cannot start (bad options, no display).
int Run(int argc, char** argv, void (*program_main)());

}  // namespace program
