// The title tune on the title screen, through the trace and the rendered
// output: the music device the command line and the card give, the timer's
// divisors, a key stopping the tune, and the sound flag.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "harness.h"
#include "tests/wav_file.h"

namespace {

// The title screen for 1.5 s of tune, then a key.
const char* kTitleScript = "wait 1500\nkey x\nwait 100\nquit\n";

// Each call starts from fresh options, so nothing set for one run carries over to the next.
e2e::Run Title(std::vector<std::string> args, const std::string& script = kTitleScript) {
  e2e::Options o;
  o.args = std::move(args);
  return e2e::RunQez(script, o);
}

// Gives an empty string when no event matches, so a missing event shows up as a failed comparison
// and not as a null dereference.
std::string FirstOf(const e2e::Run& run, const std::string& prefix) {
  const e2e::TraceLine* line = run.First(prefix);
  return line ? line->event : "";
}

TEST(SoundTitleTune, TheMusicDeviceFromTheSwitchAndTheCard) {
  // fm tells whether the tune should reach the FM card or fall back to the speaker. /S counts in
  // either case but not with a letter after it, and /B230 gives FM only when the card is put at
  // 230 too.
  struct Case {
    std::vector<std::string> args;
    bool fm;
  } cases[] = {
      {{}, true},
      {{"--card", "none"}, false},
      {{"/S"}, false},
      {{"/s"}, false},
      {{"/Sx"}, true},
      {{"/B2"}, true},
      {{"/b23"}, true},
      {{"/B230", "--card", "230"}, true},
      {{"/B230"}, false},
      {{"/B270"}, true},
      {{"/B270", "--card", "230"}, false},
      {{"/B260", "--card", "260:5"}, true},
      {{"--card", "250"}, true},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    e2e::Run run = Title(c.args);
    ASSERT_EQ(run.exit_code, 0) << name << run.err;
    if (c.fm) {
      std::vector<e2e::TraceLine> fm = run.Events("fm ");
      ASSERT_GE(fm.size(), 2u) << name;
      EXPECT_EQ(fm[0].event, "fm program 0 5") << name;
      EXPECT_EQ(fm[1].event, "fm on 0 79 127") << name;
      EXPECT_EQ(run.First("tone"), nullptr) << name;
    } else {
      EXPECT_EQ(FirstOf(run, "tone"), "tone 1568") << name;
      EXPECT_EQ(run.First("fm "), nullptr) << name;
    }
    // The probe's divisor, then the tune's tempo.
    int probe = run.Find("pit0 65535");
    ASSERT_GE(probe, 0) << name;
    // The search starts at the probe's entry, so a 32767 set before the probe would not count.
    EXPECT_GT(run.Find("pit0 32767", probe), probe) << name;
  }
}

TEST(SoundTitleTune, AKeyStopsTheTuneAndIsLeftForTheScreen) {
  e2e::Run run = Title({});
  // Stays -1 unless a channel is turned off at exactly 1500 ms, when the script's first wait ends
  // and x is pressed.
  int key = -1;
  for (size_t i = 0; i < run.trace.size(); ++i)
    if (run.trace[i].ms == 1500 && run.trace[i].event.rfind("fm off", 0) == 0) {
      key = static_cast<int>(i);
      break;
    }
  ASSERT_GE(key, 0);
  for (int ch = 0; ch < 4; ++ch)
    EXPECT_EQ(run.trace[key + ch].event.rfind("fm off " + std::to_string(ch) + " ", 0), 0u)
        << run.trace[key + ch].event;
  // 120 is the character code of x: the key that stopped the tune must still be read by the
  // screen, in the same millisecond.
  int read = run.Find("read 120", key);
  ASSERT_GT(read, key);
  EXPECT_EQ(run.trace[read].ms, 1500u);
  for (int i = key; i < read; ++i) EXPECT_NE(run.trace[i].event.rfind("fm on", 0), 0u);
}

TEST(SoundTitleTune, WithTheSoundFlagOffThereIsNoTuneAtAll) {
  for (const char* args : {"", "/S"}) {
    e2e::Options o;
    if (*args) o.args = {args};
    o.set_dat = "0000\r\n";
    e2e::Run run = e2e::RunQez(kTitleScript, o);
    EXPECT_EQ(run.First("tone"), nullptr);
    EXPECT_EQ(run.First("pit0"), nullptr);
    EXPECT_EQ(run.First("fm "), nullptr);
    // Shows that the screen was reached and took its key, so the silence is not that of a run that
    // ended early.
    EXPECT_NE(run.First("read 120"), nullptr);
  }
}

TEST(SoundTitleTune, TheRenderedOutput) {
  std::string dir = e2e::MakeTempDir();
  e2e::Run fm = Title({"--audio-out", dir + "/fm.wav"});
  std::vector<int16_t> s = ReadWavSamples(dir + "/fm.wav");
  ASSERT_GT(s.size(), 44100u);
  double sum = 0;
  // Root mean square over the first second at 44100 Hz, less its first 2205 samples (50 ms).
  for (size_t i = 2205; i < 44100; ++i) sum += double(s[i]) * s[i];
  EXPECT_GT(std::sqrt(sum / (44100 - 2205)), 1000) << "the FM tune is not silent";

  e2e::Run speaker = Title({"--card", "none", "--audio-out", dir + "/speaker.wav"});
  s = ReadWavSamples(dir + "/speaker.wav");
  const e2e::TraceLine* first = speaker.First("tone 1568");
  ASSERT_NE(first, nullptr);
  // Milliseconds become samples at 44.1 each; the window opens 2 ms after the tone starts and
  // lasts 200 ms, or 8820 samples.
  size_t from = (first->ms + 2) * 441 / 10, to = from + 200 * 441 / 10;
  ASSERT_LT(to, s.size());
  int rises = 0;
  // A square wave goes from negative to non-negative once a period, so 0.2 s of 1568 Hz gives
  // about 313.6 rises, and 311 to 316 pass.
  for (size_t i = from + 1; i < to; ++i) rises += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(rises, 1568 * 0.2, 3) << "a square wave of 1568 Hz";
}

}  // namespace
