#include "platform/backend/sdl_sound.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "platform/backend/sdl_audio.h"
#include "platform/backend/sdl_quiet.h"
#include "platform/backend/wait_policy.h"
#include "platform/program.h"

namespace sdl_sound {
namespace {

// 5.8 ms: a key silences a tune at once. Larger buffers wake the device's
// thread less often but cost the title no less here, within what the
// machine's noise shows, and a key's silence comes later (docs/measurements.md).
constexpr int kBufferFrames = 256;
// Without a device a wait for a key still wakes this often.
constexpr int kSilentWakeMs = 50;

struct SoundState {
  SDL_AudioDeviceID device = 0;
  bool silent = false;  // running without a device: the main flow renders
  bool said_silent = false;
} sound;

// Once a run, whatever the reason: the sound is gone, the program goes on.
void SaySilent(const std::string& why) {
  if (sound.said_silent) return;
  sound.said_silent = true;
  program::Complain("%s; the program goes on without sound", why.c_str());
}

bool OpenDevice() {
  sdl_quiet::QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  int frames = 0;
  sound.device = sdl_audio::OpenEngineDevice(kBufferFrames, frames);
  if (!sound.device) return false;
  sound.silent = false;
  // The time it took to open the window and the device, rendered into the
  // void, so that the device's samples and the main flow's clock agree.
  audio::RenderUntilMs(wait_policy::NowMs());
  audio::SetClock(audio::Clock::kRealTime, frames);
  SDL_PauseAudioDevice(sound.device, 0);
  return true;
}

}  // namespace

void Open() {
  sound.silent = true;
  if (OpenDevice()) return;
  const char* why = SDL_GetError();
  SaySilent(std::string("no sound device") + (why && *why ? std::string(" (") + why + ")" : ""));
}

// A device that goes away (unplugged headphones, a stopped sound server) no
// longer calls back: the engine goes on rendering into the void from the main
// flow.
void Removed(uint32_t which) {
  if (!sound.device || which != sound.device) return;
  SDL_CloseAudioDevice(sound.device);
  sound.device = 0;
  sound.silent = true;
  audio::SetClock(audio::Clock::kVirtual, 0);
  SaySilent("the sound device went away");
}

bool Lock(bool lock) {
  if (!sound.device) return false;
  if (lock)
    SDL_LockAudioDevice(sound.device);
  else
    SDL_UnlockAudioDevice(sound.device);
  return true;
}

void RenderSilently() {
  if (sound.silent) audio::RenderUntilMs(wait_policy::NowMs());
}

int InputWakeMs() {
  return sound.silent ? kSilentWakeMs : -1;
}

void Close() {
  if (sound.device) {
    SDL_CloseAudioDevice(sound.device);
    sound.device = 0;
  } else {
    RenderSilently();
  }
  sound.silent = false;
}

}  // namespace sdl_sound
