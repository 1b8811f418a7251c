// The audio engine: the "interrupt time" of the program. One render loop runs
// the timer chip (channel 0 ticks call vector 1Ch; channel 2 drives the
// speaker), applies the sound changes the main flow made at the sample they
// were stamped with, and mixes every source into 16-bit mono at 44100 Hz.
//
// Threads: Render runs on the audio device's thread (real backend), or on the
// main flow while the virtual clock advances (headless), or on a test's thread.
// Schedule is called by the main flow only. Sources and scheduled functions run
// inside Render (interrupt time).
#pragma once

#include <cstdint>

namespace audio {

inline constexpr int kSampleRate = 44100;

// A sound source adds its output for `frames` samples into `mix` (one int32 a
// sample, full scale about +-32767 per source). Sources are attached at
// start-up, before rendering begins. `quiet`, if given, says at interrupt
// time that the source is silent and stays so until a scheduled change: it
// sounds nothing, has nothing under way that could start a sound, and its
// render function would add and change nothing meanwhile. A source without
// one is never taken to be quiet.
using RenderFunction = void (*)(int32_t* mix, int frames);
using QuietFunction = bool (*)();
void AddSource(RenderFunction render, QuietFunction quiet = nullptr);

// Runs fn(a, b) at the sample that corresponds to the main flow's present
// moment. Inside Render (interrupt time) it runs at once. With a full queue
// (16384 changes not yet rendered) the real-time clock waits up to 50 ms of
// the time source for the device to make room; after that, or at once on the
// virtual clock, the calling flow renders up to the change itself and applies
// it there: nothing is dropped, the order is kept, and a stalled device holds
// the flow no longer than that. Takes no lock but the engine's own.
using EventFunction = void (*)(uint32_t a, uint32_t b);
void Schedule(EventFunction fn, uint32_t a, uint32_t b);

// True while what is rendered goes nowhere and no --audio-out file records
// it: the main flow's renders into the void (the virtual clock catching up:
// the headless harness, a window without a sound device, a page before its
// sound may start; a device's catching up after it was held still), and,
// outside a render, while the virtual clock runs. A source may then leave its
// sound uncomputed and count as quiet, as long as what the program can see
// of it (its registers, a clip's position, its interrupts) goes on as
// rendered. Inside Render called by a device or a test it is false.
bool Unheard();
// Samples rendered so far; inside Render, the sample being worked on.
uint64_t SamplePosition();

// Renders the next frames into out (and into the --audio-out file, if any).
// Waits only for a render of the main flow's (see Schedule and CatchUp).
void Render(int16_t* out, int frames);

// How Schedule stamps the main flow's calls.
//  virtual: the main flow's time is timing::NowMs() and Render is always run
//    up to it before the flow goes on (headless and tests).
//  realtime: the flow's present moment is estimated from the last Render's
//    position and the real time since, plus one device buffer of latency.
enum class Clock { kVirtual, kRealTime };
void SetClock(Clock clock, int device_buffer_frames);

// The real time the real-time clock reckons by: now_us counts microseconds
// from any fixed start and never goes back; sleep_us lets at least `us` of
// it pass. SteadyTime() (the system's steady clock) unless a test gives a
// virtual one. Set while nothing renders.
struct TimeSource {
  uint64_t (*now_us)();
  void (*sleep_us)(uint32_t us);
};
void SetTimeSource(const TimeSource& source);
TimeSource SteadyTime();

// Renders up to the sample of `ms` (virtual clock only), then writes what
// was handed over, as WriteHandedOutput.
void RenderUntilMs(uint64_t ms);

// Main flow, often (a backend's every look at its events): writes the
// samples and trace lines interrupt time handed over to their files.
void WriteHandedOutput();

// Nothing sounds, and nothing can begin to sound before the main flow
// schedules a change: no change waiting, the speaker off, no handler on the
// timer tick (vector 1Ch), every source quiet. Ask only where Render cannot
// run meanwhile (the real device's lock held, or the rendering thread).
bool Idle();
// Real-time clock, after Render has not been called for a while because the
// engine was idle (the device's lock held): renders into the void up to the
// present moment, so the output position, the timer's ticks and the stamps
// of the main flow's next calls keep pace with the clock. Call before
// Render may run again.
void CatchUp();

// --audio-out: a 16-bit mono 44100 Hz WAV file of everything rendered, made
// as host/outputs.h's CreateOutputStream makes it (result set on failure when given).
// CloseWavOutput is false when any part of the file could not be written.
// Render does not wait on the file: it hands the samples to the main flow,
// which writes them in WriteHandedOutput, RenderUntilMs and CloseWavOutput
// (about 3 s of them; past that Render writes them itself, so that none is
// lost).
bool OpenWavOutput(const char* path, int16_t* result = nullptr);
bool CloseWavOutput();

// Back to the start (tests): no sources, no events, the steady time source,
// the output position at the present moment of the virtual clock.
void Reset();

}  // namespace audio
