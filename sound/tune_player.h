// The tune player: up to four voices in the background, driven by the timer
// tick (vector 1Ch), on the card's FM chip or, without one, the first voice on
// the PC speaker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"
#include "sound/real6.h"

// With sound_on (the caller's sound setting): plays TitleTune until a key is
// waiting and returns with that key still waiting. Otherwise returns at once.
// while_waiting, when given, runs first while the tune plays: a screen's own
// wait for a key, which returns once one is waiting (or at once).
void PlayTitleTune(bool sound_on, void (*while_waiting)() = nullptr);

struct TuneEvent {
  uint8_t code = 0;
  uint8_t value = 0;
};

// Event codes 128..255 are commands (128..248 are skipped).
enum : uint8_t {
  SetTranspose = 249,
  SetFlat = 250,
  SetSharp = 251,
  SetNatural = 252,
  SetInstrument = 253,
  SetVelocity = 254,
  Rest = 255,
};

struct TuneVoice {
  TuneEvent EventLists[256];
  uint16_t EventCount = 0;
  uint8_t EventPos = 0;  // 1-based; 0 = nothing read yet
  uint8_t WaitTicks = 0;
  uint8_t CurrentNote = 0;  // 255 during a rest
  int8_t Transpose = 0;
  uint8_t Velocity = 64;
  int8_t Accidentals[12] = {};
};

struct TunePlayerState {
  bool FmInUse = false;
  uint8_t VoiceCount = 1;
  Real6 Tempo = kRealOne;
  // The gate between the main flow and TuneTick: set (at the audio sample of
  // the call) only once every table is filled, cleared before silencing.
  std::atomic<bool> Playing{false};
  machine::InterruptHandler SavedTick = nullptr;
  TuneVoice Voices[4];
};
extern TunePlayerState TunePlayer;

void TuneStart();
void PlayTuneUntilKey(void (*while_waiting)() = nullptr);
// data is a TuneData block of size bytes. A block that breaks the format's
// limits (voices, event counts, its own size, a voice without a note or rest)
// is refused: false, and nothing plays.
bool LoadTune(const uint8_t* data, size_t size);
void StopTune();
void TuneShutdown();
void SetTempo(const Real6& t);
Real6 SemitoneRatio(int8_t n);
int32_t PitchHz(uint8_t n);
void NoteStart(int voice);
void AllNotesOff();
void MusicDeviceSetup();
void ReleaseMusicDevice();
void TuneTick();
void AdvanceVoices();
