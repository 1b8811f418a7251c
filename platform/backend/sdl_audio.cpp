/*
 * Opens an SDL playback device whose callback has the audio engine fill each buffer, then calls an
 * optional hook on SDL's audio thread.
 */
#include "platform/backend/sdl_audio.h"

#include <cstdint>

#include "platform/audio.h"

namespace sdl_audio {
namespace {
void (*after_render)() = nullptr;

void RenderEngine(void*, Uint8* stream, int bytes) {
  audio::Render(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(sizeof(int16_t)));
  if (after_render) after_render();
}
}  // namespace

SDL_AudioDeviceID OpenEngineDevice(int frames, int& have_frames, void (*after)()) {
  after_render = after;
  SDL_AudioSpec want{};
  want.freq = audio::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(frames);
  want.callback = RenderEngine;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert for the hardware, so the callback still gets 16-bit
  // mono.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  have_frames = device ? have.samples : 0;
  return device;
}

}  // namespace sdl_audio
