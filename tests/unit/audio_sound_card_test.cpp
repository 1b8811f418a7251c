// The card through its ports and the kit: probing, the interrupt line, the
// detection of the card, and the FM chip's sound.
#include <array>

#include "sound/tune_data.h"
#include "tests/unit/audio_sound_rig.h"

namespace {

using rig::Sound;

TEST_F(Sound, CardCheckFindsTheChipsOnlyWhereTheCardIs) {
  struct Case {
    uint16_t port;
    uint16_t result;
  } cases[] = {{0x220, kCardFm | kCardDsp}, {0x230, 0}, {0x210, 0}, {0x388, 0}};
  for (const Case& c : cases) {
    Voice.CardBasePort = c.port;
    EXPECT_EQ(CardCheck(), c.result) << std::hex << c.port;
  }
  // Events reads the list that StopCapture fills from the trace file, so the capture has to end
  // first. Four probes leave one timer event between them.
  StopCapture();
  // The DSP's answer leaves the timer at 65535; C/MS chips are never reported.
  EXPECT_EQ(Events("pit0"), std::vector<std::string>{"pit0 65535"});
}

// No card and a card at 0x210 both leave CardBasePort at 0x210, so only the result, 0 or 6, tells
// them apart.
TEST_F(Sound, ScanCardPortStopsAtTheFirstPortThatAnswers) {
  struct Case {
    bool present;
    uint16_t card_port;
    uint16_t result;
    uint16_t ends_at;
  } cases[] = {{true, 0x240, 6, 0x240}, {true, 0x210, 6, 0x210}, {false, 0, 0, 0x210}};
  for (const Case& c : cases) {
    card::Detach();
    if (c.present) card::Attach(c.card_port, 7);
    EXPECT_EQ(ScanCardPort(), c.result);
    EXPECT_EQ(Voice.CardBasePort, c.ends_at);
  }
}

void Marker() {}

TEST_F(Sound, ScanCardIrqFindsTheLineAndPutsBackWhatItTouched) {
  for (int line : {2, 3, 5, 7}) {
    card::Detach();
    card::Attach(0x220, line);
    machine::SetIntVec(static_cast<uint8_t>(0x08 + line), Marker);
    // All eight lines start masked, so a bit the scan cleared and left clear would show in the
    // read below.
    machine::PortOut(0x21, 0xFF);
    Voice.CardIrq = 0;
    EXPECT_EQ(ScanCardIrq(), line);
    EXPECT_EQ(Voice.CardIrq, line);
    EXPECT_EQ(machine::PortIn(0x21), 0xFF);
    EXPECT_EQ(machine::GetIntVec(static_cast<uint8_t>(0x08 + line)), Marker);
  }
  card::Detach();
  EXPECT_EQ(ScanCardIrq(), 0);
}

// Without a card the base port ends at 0x260, not at the 0x210 where ScanCardPort alone stops, so
// the outcome is told by CardReady and not by the port.
TEST_F(Sound, DetectSoundCard) {
  struct Case {
    bool present;
    uint16_t port;
    int irq;
    uint16_t base_after;
    bool ready;
  } cases[] = {{true, 0x220, 7, 0x220, true},
               {true, 0x250, 5, 0x250, true},
               {true, 0x210, 2, 0x210, true},
               {false, 0, 0, 0x260, false}};
  for (const Case& c : cases) {
    // The driver set up by the case before must end before its card is taken away: while it is
    // initialised, VoiceInit answers 3 instead of starting again.
    VoiceTerminate();
    card::Detach();
    if (c.present) card::Attach(c.port, c.irq);
    Voice.CardReady = false;
    Voice.CardIrq = 7;
    DetectSoundCard();
    EXPECT_EQ(Voice.CardBasePort, c.base_after);
    EXPECT_EQ(Voice.CardReady, c.ready);
    if (c.present) {
      EXPECT_EQ(Voice.CardIrq, c.irq);
    }
  }
  StopCapture();
  EXPECT_TRUE(Events("console").empty());
}

TEST_F(Sound, TheDriverHoldsItsVectorsUntilTerminated) {
  const std::array<uint8_t, 6> vectors = {0x08, 0x10, 0x13, 0x23, 0x28, 0x0F};
  for (uint8_t v : vectors) machine::SetIntVec(v, Marker);
  uint8_t mask = machine::PortIn(0x21);
  DetectSoundCard();
  ASSERT_TRUE(Voice.CardReady);
  for (uint8_t v : vectors) EXPECT_NE(machine::GetIntVec(v), Marker) << int(v);
  EXPECT_EQ(machine::PortIn(0x21) & 0x80, 0);      // line 7 open
  EXPECT_EQ(VoiceInit(4, &Voice.VoiceStatus), 3);  // already initialised
  VoiceTerminate();
  for (uint8_t v : vectors) EXPECT_EQ(machine::GetIntVec(v), Marker) << int(v);
  EXPECT_EQ(machine::PortIn(0x21), mask);
}

// One note of an instrument: 300 ms held, 400 ms to die away.
void PlayNote(uint8_t program, uint8_t velocity) {
  // One call takes 700 ms of virtual time, and the tests find a note's samples by that figure: in
  // a run of notes, note i begins at 700 * i.
  FmProgramChange(0, program);
  FmNoteOn(0, 60, velocity);
  rig::Advance(300);
  FmNoteOff(0, 60, velocity);
  rig::Advance(400);
}

TEST_F(Sound, EveryInstrumentSoundsAndVelocityGivesLoudness) {
  ASSERT_EQ(FmInit(), 0);
  ASSERT_EQ(FmSetInstruments(machine::FarAddress(InstrumentTable), kInstrumentCount), 0);
  for (int i = 0; i < kInstrumentCount; ++i) PlayNote(static_cast<uint8_t>(i), 127);
  PlayNote(5, 40);
  // Beyond the table: ignored, the voice keeps its instrument.
  EXPECT_EQ(FmProgramChange(0, kInstrumentCount), 1);
  StopCapture();
  for (int i = 0; i < kInstrumentCount; ++i)
    EXPECT_GT(Rms(700 * i, 300), 300) << "instrument " << i;
  EXPECT_LT(Rms(700 * kInstrumentCount, 300), Rms(700 * 5, 300) / 2);
  EXPECT_EQ(Events("pit0").front(), "pit0 65536");  // FmInit
}

TEST_F(Sound, FmKeysFollowMidi) {
  // Key 69 is 440 Hz: count the output's rises through zero over a second
  // of a pure sine (modulator silent, carrier alone).
  static const uint8_t kSine[16] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x0F, 0, 0, 0x01};
  ASSERT_EQ(FmInit(), 0);
  ASSERT_EQ(FmSetInstruments(machine::FarAddress(kSine), 1), 0);
  FmProgramChange(0, 0);
  // Each key takes 1400 ms. Keys 57 and 81 lie an octave below and above 69, so 440 Hz halves to
  // 220 and doubles to 880.
  for (uint8_t key : {69, 57, 81}) {
    FmNoteOn(0, key, 127);
    rig::Advance(1100);
    FmNoteOff(0, key, 127);
    rig::Advance(300);
  }
  StopCapture();
  for (auto [index, hz] : {std::pair{0, 440}, {1, 220}, {2, 880}}) {
    // Leaves out the first 100 ms of the note and takes one second at 44100 samples: for index 1
    // that is from 1500 ms, sample 66150, up to sample 110250.
    size_t from = (1400 * index + 100) * 441 / 10, to = from + 44100;
    int rises = 0;
    for (size_t i = from + 1; i < to; ++i) rises += samples_[i - 1] < 0 && samples_[i] >= 0;
    EXPECT_NEAR(rises, hz, 3) << "case " << index;
  }
}

TEST_F(Sound, AChipLeftQuietForLongStillSoundsOnItsNextNote) {
  // The idle chip is not synthesized; the next register write must wake it.
  ASSERT_EQ(FmInit(), 0);
  ASSERT_EQ(FmSetInstruments(machine::FarAddress(InstrumentTable), kInstrumentCount), 0);
  PlayNote(5, 127);
  // The first note ends at 700 ms, so this wait puts the second at 3700 ms. The window from 1500
  // to 2500 ms lies well inside the quiet.
  rig::Advance(3000);
  PlayNote(5, 127);
  StopCapture();
  EXPECT_GT(Rms(0, 300), 300);
  EXPECT_LT(Rms(1500, 1000), 1);
  EXPECT_GT(Rms(3700, 300), 300);
}

}  // namespace
