// The backend: where the program's waits go. Three are built in: the SDL2
// window (platform/backend/sdl), the page (platform/backend/web) and the
// headless harness (platform/backend/headless).
//
// The platform services call Sleep, PollIdle and BlockForInput below, from
// the main flow only; they call the installed backend's operation:
//  - sleep(ms) for WaitMs: present if the screen changed, take in input, and
//    let ms pass (really, or on the virtual clock).
//  - poll_idle() for a KeyWaiting or mouse poll that found nothing: present if
//    changed, take in input, give the processor up until the next display
//    frame (headless: 1 ms of virtual time).
//  - block_for_input() for a ReadKeyCode on an empty buffer: present, then wait
//    until some input arrives (headless: move the clock to the next script
//    action).
//
// Ending the program. A backend never runs the program's shutdown itself: on
// the window's close (or a script's `quit`, or a script used up) it records
// the request with program::RequestQuit and returns from the operation it is
// in at once, as every later wait operation does while the request stands.
// What a backend may rely on:
//  - No operation of it is entered while another is running: the shutdown
//    steps run in the wait functions below, after the backend's operation has
//    returned.
//  - Those steps may wait; each wait operation is then called again and must
//    return at once (nothing is shown, no input is taken in).
//  - shutdown() is called once, last, from program::ExitProgram.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

struct Ops {
  void (*sleep)(uint32_t ms);
  void (*poll_idle)();
  void (*block_for_input)();
  uint64_t (*now_ms)();
  void (*shutdown)();  // close window, audio device; flush files
};

void Install(const Ops& ops);
const Ops& Current();

// The waits of the platform services: the installed backend's operation, and
// then, when an end of the program was asked for meanwhile, the program's
// shutdown steps (program::QuitIfRequested), which do not return. A wait for input
// asked for while those steps run ends the program at once: none will come.
void Sleep(uint32_t ms);
void PollIdle();
void BlockForInput();

// What the program offers a backend to show outside its screen: the report
// for parents of the record kept now, as an HTML page (the page's link to
// it). The program registers it at its start; a backend without such a link
// never calls it, and nullptr stands for none. Main flow only (the page calls
// it while the program waits).
using ReportProvider = std::string (*)();
void SetReportProvider(ReportProvider provider);
ReportProvider CurrentReportProvider();

// A language pack's run-time files (its clips, the pictures it has of its
// own: everything the data folder holds for it) before the program uses the
// pack. The window and the harness have them all in the data folder from the
// start and install no fetcher: MakePackPresent is true at once. The page
// carries none of them at first and installs one that fetches the pack's
// files into its data folder, waiting as a wait does (the page runs input,
// audio and storage meanwhile, never the program's steps), and keeps them
// for the rest of the run. Main flow only.
//
// MakePackPresent(code): true when pack `code`'s files are in the data
// folder now; false when they cannot be had (the page offline with the pack
// not kept, its file missing or damaged), with the data folder as it was
// and the cause on stderr. It never presents the screen, and any input that
// arrives meanwhile waits in the queue for the program's next read.
using PackFetcher = bool (*)(std::string_view code);
void SetPackFetcher(PackFetcher fetcher);
bool MakePackPresent(std::string_view code);

// The pack the program shows from now on, told to a backend that writes words
// of its own around the screen (the page's notes, its report link and
// manifest); a backend without any installs nothing and ShowingPack does
// nothing. Main flow only; the hook must not wait.
using PackShown = void (*)(std::string_view code);
void SetPackShownHook(PackShown hook);
void ShowingPack(std::string_view code);

// Whether the settings file in place was written by the backend itself
// before the program began (the page writes one for a first visit by touch),
// so that the program still counts the run a first one. False unless a
// backend says so at its start. Main flow only.
void SetSettingsWrittenByBackend(bool written);
bool SettingsWrittenByBackend();

}  // namespace backend
