// The built title tune and instrument table, and the tune player's tick rules
// on hand-made tunes (the speaker path: no card in this binary).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/trace.h"
#include "platform/machine.h"
#include "sound/tune_data.h"
#include "sound/tune_player.h"

namespace {

// Codes below 128 are notes and 255 is a rest, both lasting value + 1 ticks; the codes between
// take no time.
struct Voice {
  std::vector<std::pair<int, int>> events;  // code, value
};

// Reads the tune block: a byte for the voice count, six for the tempo, a low-byte-first event
// count per voice, then the voices' two-byte events back to back. With four voices the events
// begin at 7 + 2 * 4 = 15. Nothing is checked against the block's size, so the data must be well
// formed.
std::vector<Voice> VoicesOf(const uint8_t* data) {
  int v = data[0];
  std::vector<Voice> voices(v);
  const uint8_t* p = data + 7 + 2 * v;
  for (int i = 0; i < v; ++i) {
    int count = data[7 + 2 * i] | (data[8 + 2 * i] << 8);
    for (int e = 0; e < count; ++e, p += 2) voices[i].events.push_back({p[0], p[1]});
  }
  return voices;
}

TEST(TitleTune, LayoutAndFirstAndLastEvents) {
  // 15 bytes before the events, then 67 + 3 * 35 = 172 events of two bytes: 15 + 344 = 359.
  ASSERT_EQ(sizeof TitleTune, 359u);
  EXPECT_EQ(TitleTune[0], 4);
  EXPECT_EQ(
      Real6({TitleTune[1], TitleTune[2], TitleTune[3], TitleTune[4], TitleTune[5], TitleTune[6]}),
      RealFromInt(2));
  std::vector<Voice> voices = VoicesOf(TitleTune);
  using E = std::vector<std::pair<int, int>>;
  struct Expected {
    size_t count;
    E first, last;
  } expected[] = {
      {67,
       {{253, 5}, {249, 24}, {254, 127}, {55, 7}, {57, 15}, {55, 7}, {53, 15}, {52, 7}},
       {{48, 23}, {48, 15}}},
      {35,
       {{253, 29}, {254, 96}, {255, 7}, {55, 23}, {55, 23}, {59, 23}, {59, 23}, {59, 23}},
       {{55, 23}, {55, 15}}},
      {35,
       {{253, 14}, {254, 96}, {255, 7}, {48, 23}, {48, 23}, {53, 23}, {53, 23}, {53, 23}},
       {{48, 23}, {48, 15}}},
      {35,
       {{253, 3}, {254, 80}, {255, 7}, {52, 23}, {52, 23}, {55, 23}, {55, 23}, {55, 23}},
       {{52, 23}, {52, 15}}},
  };
  const std::set<int> durations = {3, 7, 11, 15, 23, 31};
  for (int v = 0; v < 4; ++v) {
    const E& events = voices[v].events;
    ASSERT_EQ(events.size(), expected[v].count) << "voice " << v;
    EXPECT_EQ(E(events.begin(), events.begin() + 8), expected[v].first) << "voice " << v;
    EXPECT_EQ(E(events.end() - 2, events.end()), expected[v].last) << "voice " << v;
    int ticks = 0;
    for (auto [code, value] : events) {
      if (code < 128 || code == 255) {
        EXPECT_TRUE(durations.count(value)) << "voice " << v << " duration " << value;
        ticks += value + 1;
      }
    }
    // A voice starts over when its own events run out, so equal totals bring all four back to the
    // beginning on the same tick.
    EXPECT_EQ(ticks, 768) << "voice " << v;
  }
}

// The indexes are the values of the 253 events that open the title tune's voices: 5, 29, 14 and 3.
TEST(InstrumentTable, TheRecordsTheTitleTuneUses) {
  struct Case {
    int index;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {3, {0x11, 0x01, 0x8A, 0x40, 0xF1, 0xF1, 0x11, 0xB3, 0x00, 0x00, 0x06}},
      {5, {0x31, 0xA1, 0x1C, 0x80, 0x41, 0x92, 0x0B, 0x3B, 0x00, 0x00, 0x0E}},
      {14, {0x22, 0xF2, 0x8F, 0x40, 0x41, 0x61, 0x03, 0x05, 0x02, 0x01, 0x02}},
      {29, {0x21, 0xA1, 0x1C, 0x8B, 0x63, 0x63, 0x13, 0x32, 0x00, 0x00, 0x0C}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::vector<uint8_t>(InstrumentTable[c.index], InstrumentTable[c.index] + 11),
              c.bytes)
        << "record " << c.index;
  for (int i = 0; i < kInstrumentCount; ++i)
    for (int b = 11; b < 16; ++b) EXPECT_EQ(InstrumentTable[i][b], 0) << i;
}

// Builds the layout that VoicesOf reads. The tempo argument fills just the first of the six tempo
// bytes. Codes and values are cut to a byte, so a downward transpose of 5 is written as 256 - 5.
std::vector<uint8_t> Tune(std::vector<std::vector<std::pair<int, int>>> voices, uint8_t tempo = 0) {
  std::vector<uint8_t> t = {static_cast<uint8_t>(voices.size()), tempo, 0, 0, 0, 0, 0};
  for (const auto& v : voices) {
    t.push_back(static_cast<uint8_t>(v.size()));
    t.push_back(static_cast<uint8_t>(v.size() >> 8));
  }
  for (const auto& v : voices)
    for (auto [code, value] : v) {
      t.push_back(static_cast<uint8_t>(code));
      t.push_back(static_cast<uint8_t>(value));
    }
  return t;
}

// The tick rules of voice 0 on the speaker: per tick "note/ticks-left".
class TuneTicks : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    TunePlayer.FmInUse = false;
  }
  // Notes are read after each AdvanceVoices, so the first entry is the first tick's. The player
  // keeps its state afterwards for the caller to look at.
  std::string Run(const std::vector<uint8_t>& tune, int ticks) {
    EXPECT_TRUE(LoadTune(tune.data(), tune.size()));
    std::string out;
    for (int i = 0; i < ticks; ++i) {
      AdvanceVoices();
      const TuneVoice& v = TunePlayer.Voices[0];
      out += (i ? " " : "") + std::to_string(v.CurrentNote) + "/" + std::to_string(v.WaitTicks);
    }
    return out;
  }
};

// Pitch class is taken after transposing: 7 - 5 = 2 matches the flat on 2 and sounds as 1.
// Transposes and accidentals outlast the wrap, but a transpose replaces the one before: {249, 2}
// read on two passes still gives 62, not 64.
TEST_F(TuneTicks, DurationsCommandsAndWrapping) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> events;
    int ticks;
    const char* expected;
  } cases[] = {
      {"duration 0 is one tick, rest 7 eight",
       {{60, 0}, {255, 7}, {62, 1}},
       12,
       "60/0 255/7 255/6 255/5 255/4 255/3 255/2 255/1 255/0 62/1 62/0 60/0"},
      {"sharp on the transposed pitch class", {{249, 24}, {251, 7}, {55, 0}}, 1, "80/0"},
      {"flat under a downward transpose", {{249, 256 - 5}, {250, 2}, {7, 0}}, 1, "1/0"},
      {"natural takes it back", {{251, 0}, {60, 0}, {252, 0}, {60, 0}}, 3, "61/0 60/0 61/0"},
      {"codes 128 to 248 take no time", {{128, 9}, {248, 9}, {60, 0}}, 2, "60/0 60/0"},
      {"commands at the end go on from the first event", {{60, 0}, {249, 2}}, 3, "60/0 62/0 62/0"},
      {"a pitch class beyond 11 changes nothing", {{251, 12}, {60, 0}}, 1, "60/0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(Tune({c.events}), c.ticks), c.expected) << c.name;
}

// The trace must be open before the run and closed before it is read back. Note 57 is 440 Hz, so
// 58 is a semitone up, 466, and its value of 1 sends it on two ticks.
TEST_F(TuneTicks, OnTheSpeakerEveryNoteSoundsAtOnceAndIsResentEachTick) {
  std::string path = ::testing::TempDir() + "tune_ticks.trace";
  ASSERT_TRUE(trace::Open(path));
  Run(Tune({{{58, 1}, {57, 0}, {255, 0}}, {{60, 9}}}), 4);
  trace::Close();
  std::ifstream in(path);
  std::string line, events;
  while (std::getline(in, line))
    if (line.find(" tone") != std::string::npos) events += line.substr(line.find(' ') + 1) + ";";
  // 58 is even: it must not wait a tick for its pitch. Voice 1 is not played.
  EXPECT_EQ(events, "tone 466;tone 466;tone 440;tone off;");
  EXPECT_EQ(TunePlayer.VoiceCount, 1);
}

TEST_F(TuneTicks, LoadingSetsTheVoicesStateAndTempo) {
  // With FM in use all three voices are loaded; on the speaker VoiceCount would be 1.
  TunePlayer.FmInUse = true;
  std::vector<uint8_t> tune = Tune({{{60, 0}}, {{61, 0}}, {{62, 0}}});
  ASSERT_TRUE(LoadTune(tune.data(), tune.size()));
  EXPECT_EQ(TunePlayer.VoiceCount, 3);
  EXPECT_EQ(TunePlayer.Tempo, kRealOne);  // 0 means 1.0
  for (int v = 0; v < 3; ++v) {
    const TuneVoice& s = TunePlayer.Voices[v];
    EXPECT_EQ(s.EventPos, 0);
    EXPECT_EQ(s.CurrentNote, 0);
    EXPECT_EQ(s.Velocity, 64);
    EXPECT_EQ(s.EventLists[0].code, 60 + v);
  }
  // Byte 1 is the exponent of the six-byte real and the top bit of byte 6 its sign. A negative
  // tempo is replaced by 1.0, as zero is.
  tune[1] = 0x81;
  tune[6] = 0x80;  // -1.0
  ASSERT_TRUE(LoadTune(tune.data(), tune.size()));
  EXPECT_EQ(TunePlayer.Tempo, kRealOne);
  TunePlayer.FmInUse = false;
}

// A voice of commands alone would never use up a tick, so advancing it could go round without end.
// It is refused even as the second voice, which the speaker does not play. 256 events make a count
// with a zero low byte, so both bytes must be looked at.
TEST_F(TuneTicks, TunesBreakingTheLimitsAreRefused) {
  std::vector<uint8_t> good = Tune({{{60, 0}}});
  struct Case {
    const char* name;
    std::vector<uint8_t> tune;
  } cases[] = {
      {"too short for a header", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
      {"no voices", Tune({})},
      {"five voices", Tune({{{60, 0}}, {{60, 0}}, {{60, 0}}, {{60, 0}}, {{60, 0}}})},
      {"no events", Tune({{}})},
      {"more events than the block holds", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"256 events", Tune({std::vector<std::pair<int, int>>(256, {60, 0})})},
      {"a voice of commands alone", Tune({{{60, 0}}, {{254, 1}, {249, 3}}})},
  };
  for (const Case& c : cases) EXPECT_FALSE(LoadTune(c.tune.data(), c.tune.size())) << c.name;
}

}  // namespace
