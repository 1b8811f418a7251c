// The backend: where the program's waits go. Two are built in, the SDL2 window
// (platform/backend/sdl) and the headless harness (platform/backend/headless).
//
// The platform services call these from the main flow only:
//  - Sleep(ms) for WaitMs: present if the screen changed, take in input, and
//    let ms pass (really, or on the virtual clock).
//  - PollIdle() for a KeyWaiting or mouse poll that found nothing: present if
//    changed, take in input, give the processor up until the next display
//    frame (headless: 1 ms of virtual time).
//  - BlockForInput() for a ReadKeyCode on an empty buffer: present, then wait
//    until some input arrives (headless: move the clock to the next script
//    action; with the script used up, end the program as closing the window).
#pragma once

#include <cstdint>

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

}  // namespace backend
