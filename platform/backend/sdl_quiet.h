// Libraries SDL loads on the way write complaints of their own on stderr where
// a machine lacks what they drive (no sound card, no Wayland session); the
// user gets one line of the program's own instead. Only those libraries'
// messages are dropped, through the message handler each library offers;
// whatever else is written on stderr (a sanitizer's report, a real error)
// shows.
#pragma once

namespace sdl_quiet {
// ALSA's library, which SDL's audio may try device after device.
void QuietAlsa();
// The Wayland client library, which SDL's video may probe for a session.
void QuietWayland();
}  // namespace sdl_quiet
