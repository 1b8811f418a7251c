#include "sound/tune_player.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/audio.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/timing.h"
#include "sound/kit.h"
#include "sound/tune_data.h"
#include "sound/voice.h"

TunePlayerState TunePlayer;

namespace {

// 1193180 / 65535: the tick rate of divisor 65535, the player's tempo 1.0.
const Real6 kTicksPerSecond = RealFromDouble(18.2067597467);
// The real nearest to the twelfth root of two.
const Real6 kSemitone = RealFromDouble(1.0594630943596712);
const Real6 kTimerInputHz = RealFromInt(1193180);

constexpr int kFmRetries = 65;
constexpr uint32_t kFmRetryMs = 10;

// TuneTick holds this while it advances the voices; StopTune takes it to
// close the gate, so that once it has, no tick is still at work on the tables.
std::mutex tick_lock;
// Counts the tunes loaded: a start scheduled for a tune stopped before it
// reached the audio output does not open the gate.
std::atomic<uint32_t> tune_generation{0};

void BeginPlaying(uint32_t generation, uint32_t) {
  if (generation == tune_generation.load()) TunePlayer.Playing.store(true);
}

void ClosePlayingGate() {
  std::lock_guard<std::mutex> guard(tick_lock);
  tune_generation.fetch_add(1);
  TunePlayer.Playing.store(false);
}

uint16_t Little16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int PitchClass(int note) {
  return ((note % 12) + 12) % 12;
}

// Carries out one command (codes 128 to 254) of voice v.
void CarryOut(int v, const TuneEvent& e) {
  TuneVoice& voice = TunePlayer.Voices[v];
  switch (e.code) {
    case SetTranspose:
      voice.Transpose = static_cast<int8_t>(e.value);
      break;
    case SetFlat:
    case SetSharp:
    case SetNatural:
      if (e.value < 12)
        voice.Accidentals[e.value] = e.code == SetFlat    ? int8_t{-1}
                                     : e.code == SetSharp ? int8_t{1}
                                                          : int8_t{0};
      break;
    case SetInstrument:
      if (TunePlayer.FmInUse) FmProgramChange(static_cast<uint8_t>(v), e.value);
      break;
    case SetVelocity:
      voice.Velocity = e.value;
      break;
    default:  // 128..248: no command
      break;
  }
}

void NextEvent(TuneVoice& voice) {
  ++voice.EventPos;
  if (voice.EventPos > voice.EventCount || voice.EventPos == 0) voice.EventPos = 1;
}

bool IsCommand(uint8_t code) {
  return code >= 128 && code <= 254;
}

}  // namespace

void PlayTitleTune(bool sound_on, void (*while_waiting)()) {
  if (!sound_on) return;
  TuneStart();
  PlayTuneUntilKey(while_waiting);
  TuneShutdown();
}

void TuneStart() {
  ClosePlayingGate();
  MusicDeviceSetup();
  TunePlayer.Tempo = kRealOne;
  SetTempo(TunePlayer.Tempo);
  TunePlayer.SavedTick = machine::GetIntVec(0x1C);
  machine::SetIntVec(0x1C, TuneTick);
}

void PlayTuneUntilKey(void (*while_waiting)()) {
  LoadTune(TitleTune, sizeof TitleTune);
  if (while_waiting) while_waiting();
  WaitForKey();  // the tune plays on the timer tick meanwhile
  StopTune();
}

bool LoadTune(const uint8_t* data, size_t size) {
  if (size < 7) return false;
  uint8_t v = data[0];
  if (v < 1 || v > 4 || size < 7 + 2u * v) return false;
  uint16_t counts[4] = {};
  size_t events = 0;
  for (int i = 0; i < v; ++i) {
    counts[i] = Little16(data + 7 + 2 * i);
    if (counts[i] < 1 || counts[i] > 255) return false;
    events += counts[i];
  }
  const uint8_t* event_bytes = data + 7 + 2 * v;
  if (size < 7 + 2u * v + 2 * events) return false;
  // A voice of commands alone would never reach a note.
  for (int i = 0, first = 0; i < v; first += counts[i], ++i) {
    bool sounds = false;
    for (int e = 0; e < counts[i]; ++e) sounds |= !IsCommand(event_bytes[2 * (first + e)]);
    if (!sounds) return false;
  }

  ClosePlayingGate();
  std::copy(data + 1, data + 7, TunePlayer.Tempo.bytes.begin());
  if (RealCompare(TunePlayer.Tempo, Real6{}) <= 0) TunePlayer.Tempo = kRealOne;
  const uint8_t* p = event_bytes;
  for (int i = 0; i < v; ++i) {
    TuneVoice& voice = TunePlayer.Voices[i];
    voice.EventCount = counts[i];
    for (int e = 0; e < counts[i]; ++e, p += 2) voice.EventLists[e] = {p[0], p[1]};
  }
  TunePlayer.VoiceCount = TunePlayer.FmInUse ? v : 1;
  for (int i = 0; i < TunePlayer.VoiceCount; ++i) {
    TuneVoice& voice = TunePlayer.Voices[i];
    voice.EventPos = 0;
    voice.WaitTicks = 0;
    voice.CurrentNote = 0;
    voice.Transpose = 0;
    voice.Velocity = 64;
    std::fill(std::begin(voice.Accidentals), std::end(voice.Accidentals), int8_t{0});
  }
  SetTempo(TunePlayer.Tempo);
  // Opened at the audio sample of this call, after the writes made above.
  audio::Schedule(BeginPlaying, tune_generation.load(), 0);
  return true;
}

void StopTune() {
  ClosePlayingGate();
  AllNotesOff();
  TunePlayer.Tempo = kRealOne;
  SetTempo(TunePlayer.Tempo);
}

void TuneShutdown() {
  machine::SetIntVec(0x1C, TunePlayer.SavedTick);
  ReleaseMusicDevice();
}

void SetTempo(const Real6& t) {
  int32_t divisor = 65535;
  if (RealCompare(t, kRealOne) > 0)
    divisor = RealRound(RealDiv(kTimerInputHz, RealMul(kTicksPerSecond, t)));
  // Only a tempo far beyond any tune's could leave the timer's range.
  divisor = std::clamp(divisor, 1, 65535);
  machine::PortOut(0x43, 0x36);  // channel 0, low then high byte, mode 3
  machine::PortOut(0x40, static_cast<uint8_t>(divisor & 0xFF));
  machine::PortOut(0x40, static_cast<uint8_t>(divisor >> 8));
}

Real6 SemitoneRatio(int8_t n) {
  Real6 r = kRealOne;
  int steps = n < 0 ? -n : n;
  for (int i = 0; i < steps; ++i) r = RealMul(r, kSemitone);
  return n >= 0 ? r : RealDiv(kRealOne, r);
}

int32_t PitchHz(uint8_t n) {
  return RealRound(RealMul(RealFromInt(440), SemitoneRatio(static_cast<int8_t>(n - 57))));
}

void NoteStart(int v) {
  const TuneVoice& voice = TunePlayer.Voices[v];
  if (TunePlayer.FmInUse)
    FmNoteOn(static_cast<uint8_t>(v), voice.CurrentNote, voice.Velocity);
  else
    // Every note sounds at once, odd or even: it would otherwise keep the
    // previous pitch, or silence, for its first tick.
    ToneOn(static_cast<uint32_t>(PitchHz(voice.CurrentNote)));
}

void AllNotesOff() {
  if (TunePlayer.FmInUse) {
    for (int v = 0; v < 4; ++v) {
      const TuneVoice& voice = TunePlayer.Voices[v];
      FmNoteOff(static_cast<uint8_t>(v), voice.CurrentNote, voice.Velocity);
    }
  } else {
    ToneOff();
  }
}

void MusicDeviceSetup() {
  std::string s = ParamCount() > 0 ? ParamStr(1) : "";
  bool slash_b = s.size() >= 2 && s[0] == '/' && (s[1] == 'B' || s[1] == 'b');
  uint16_t r;
  if (ParamCount() == 0 || !slash_b) {
    r = ScanCardPort();
  } else {
    if (s.size() >= 5 && s[2] == '2' && s[4] == '0' && s[3] >= '1' && s[3] <= '6')
      Voice.CardBasePort = static_cast<uint16_t>(0x210 + 16 * (s[3] - '1'));
    else
      Voice.CardBasePort = 0x220;
    r = CardCheck();
  }
  if (r == 0) {
    TunePlayer.FmInUse = false;
  } else {
    TunePlayer.FmInUse = (r & kCardFm) != 0;
    for (int i = 0; i < kFmRetries && !TunePlayer.FmInUse; ++i) {
      WaitMs(kFmRetryMs);
      TunePlayer.FmInUse = (CardCheck() & kCardFm) != 0;
    }
  }
  if (s == "/S" || s == "/s") TunePlayer.FmInUse = false;
  if (TunePlayer.FmInUse) {
    FmInit();
    FmSetInstruments(machine::FarAddress(InstrumentTable), kInstrumentCount);
  }
}

void ReleaseMusicDevice() {
  AllNotesOff();
  if (TunePlayer.FmInUse) {
    FmAllKeysOff();
    FmReset();
    SetTempo(kRealOne);
    DspReset();
  }
}

void TuneTick() {
  std::unique_lock<std::mutex> guard(tick_lock, std::try_to_lock);
  if (!guard.owns_lock()) return;  // the main flow is closing the gate
  if (TunePlayer.Playing.load()) AdvanceVoices();
}

void AdvanceVoices() {
  bool fm = TunePlayer.FmInUse;
  for (int v = 0; v < TunePlayer.VoiceCount; ++v) {
    TuneVoice& voice = TunePlayer.Voices[v];
    if (voice.WaitTicks == 0) {
      if (fm && voice.EventPos != 0 && voice.CurrentNote != 255)
        FmNoteOff(static_cast<uint8_t>(v), voice.CurrentNote, voice.Velocity);
      NextEvent(voice);
      // A voice whose events end in commands goes on from its first event.
      while (IsCommand(voice.EventLists[voice.EventPos - 1].code)) {
        CarryOut(v, voice.EventLists[voice.EventPos - 1]);
        NextEvent(voice);
      }
      const TuneEvent& e = voice.EventLists[voice.EventPos - 1];
      voice.WaitTicks = e.value;
      if (e.code == Rest) {
        voice.CurrentNote = 255;
        if (!fm) ToneOff();
      } else {
        int m = e.code + voice.Transpose;
        voice.CurrentNote = static_cast<uint8_t>(m + voice.Accidentals[PitchClass(m)]);
        NoteStart(v);
      }
    } else {
      --voice.WaitTicks;
      if (!fm && voice.CurrentNote != 255)
        ToneOn(static_cast<uint32_t>(PitchHz(voice.CurrentNote)));
    }
  }
}
