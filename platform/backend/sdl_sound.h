// The window's sound: SDL's audio device rendering the audio engine, or, on a
// machine without one (or once it went away), the engine rendered into the
// void from the main flow, so the tick handler and the tone timings keep
// running.
//
// Threads: all of it on the main flow. The engine renders on SDL's audio
// thread inside the device's lock, which Lock takes.
#pragma once

#include <cstdint>

namespace sdl_sound {

// Opens the default device (SDL chooses the driver), the engine's clock
// handed to it; without one says in one line on stderr that the program goes
// on without sound.
void Open();
// SDL's device number `which` was removed.
void Removed(uint32_t which);
// Takes (true) or gives back (false) the device's lock; false with no device.
bool Lock(bool lock);
// With no device, renders the engine up to the present moment.
void RenderSilently();
// How long a wait for input may sleep: without a device the engine needs the
// main flow's wake-ups; with one, no bound.
int InputWakeMs();
// Closes the device (the callback must not run while the program's state is
// torn down), or renders silently one last time.
void Close();

}  // namespace sdl_sound
