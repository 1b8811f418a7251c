// SDL's game controllers, taken into the pointer module's pad: any controller
// plugged in, before the start or while the program runs, plays; one pulled
// out is closed. Without one nothing changes.
//
// Called from the backend's input handling on the main flow only.
#pragma once

union SDL_Event;

namespace sdl_pad {

// Opens SDL's controller support once (later calls do nothing). A machine
// where it cannot be opened plays on without a pad.
void Start();
// Takes a controller event (plugged in, pulled out, a button); false for any
// other event.
bool Take(const SDL_Event& e);

}  // namespace sdl_pad
