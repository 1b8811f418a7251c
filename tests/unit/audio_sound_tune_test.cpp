// The title tune as heard: on the FM chip, on the speaker, stopped by a key;
// and the tune and a clip with keys pressed while the audio runs on a thread
// of its own, as in the window.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/unit/audio_sound_rig.h"

namespace {

using rig::Sound;

class Tune : public Sound {
 protected:
  void PlayWithKeyAt(uint64_t ms, int key = 'k') {
    rig::clock.keys = {{rig::clock.now + ms, {key}}};
    PlayTitleTune(true);
  }
};

TEST_F(Tune, OnTheFmChipUntilAKey) {
  PlayWithKeyAt(1500);
  ASSERT_TRUE(KeyWaiting());  // the key that ended it is left for the caller
  EXPECT_EQ(ReadKeyCode(), 'k');
  StopCapture();
  std::vector<std::string> fm = Events("fm");
  ASSERT_GE(fm.size(), 2u);
  EXPECT_EQ(fm[0], "fm program 0 5");
  EXPECT_EQ(fm[1], "fm on 0 79 127");
  EXPECT_EQ(Events("pit0"), (std::vector<std::string>{"pit0 65535", "pit0 65536", "pit0 65535",
                                                      "pit0 32767", "pit0 65535", "pit0 65535"}));
  // The key: every channel keyed off, and the chip silent within a few ms.
  std::vector<std::string> offs = Events("fm off", true);
  long key_ms = 1500;
  int offs_at_key = 0;
  for (const std::string& e : offs) offs_at_key += std::stol(e) == key_ms;
  EXPECT_EQ(offs_at_key, 8);  // StopTune and ReleaseMusicDevice, four channels each
  EXPECT_GT(Rms(300, 1000), 1000);
  EXPECT_LT(Rms(key_ms + 5, 100), 50);  // silent at once, whatever the instruments' release
  EXPECT_TRUE(Events("tone").empty());
}

TEST_F(Tune, WithoutACardTheMelodyPlaysOnTheSpeaker) {
  card::Detach();
  PlayWithKeyAt(1000);
  StopCapture();
  EXPECT_TRUE(Events("fm").empty());
  std::vector<std::string> tones = Events("tone", true);
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones[0].substr(tones[0].find(' ') + 1), "tone 1568");
  long first_ms = std::stol(tones[0]);
  // A square wave of 1568 Hz over the 8 ticks (220 ms) of the first note.
  size_t from = (first_ms + 5) * 441 / 10, to = from + 200 * 441 / 10;
  int rises = 0;
  for (size_t i = from + 1; i < to; ++i) rises += samples_[i - 1] < 0 && samples_[i] >= 0;
  EXPECT_NEAR(rises, 1568 * 0.2, 3);
  EXPECT_EQ(Events("tone").back(), "tone off");
}

TEST_F(Tune, WithSoundOffNothingHappens) {
  keyboard::PushCode('q');
  PlayTitleTune(false);
  EXPECT_EQ(keyboard::CodesWaiting(), 1);
  StopCapture();
  EXPECT_TRUE(trace_.empty());
}

// The window's arrangement: the audio rendered on its own thread at the pace
// of real time, the main flow waiting in real time, keys pressed while a tune
// and a clip play. ThreadSanitizer watches the hand-overs.
TEST_F(Tune, TuneAndClipWithTheAudioOnItsOwnThread) {
  DetectSoundCard();
  ASSERT_TRUE(Voice.CardReady);
  std::vector<uint8_t> clip = rig::VocHeader();
  rig::VocBlock(clip, 6, {3, 0});
  rig::VocBlock(clip, 1, rig::Tone(3000));
  rig::VocBlock(clip, 7, {});
  clip.push_back(0);
  WriteFile("tov.voc", clip);
  StopCapture();

  using Clock = std::chrono::steady_clock;
  static Clock::time_point t0;
  static std::atomic<bool> done{false};
  t0 = Clock::now();
  done = false;
  struct RealTime {
    static uint64_t Now() {
      return static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
    }
    static void Wait(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    static void Poll() {
      static const std::pair<uint64_t, std::vector<int>> kKeys[] = {
          {150, {'a'}}, {400, {32}}, {500, {'b'}}, {600, {9}}, {700, {13}}, {800, {27}}};
      static size_t next = 0;
      if (Now() < 100) next = 0;
      while (next < std::size(kKeys) && Now() >= kKeys[next].first) {
        for (int c : kKeys[next].second) keyboard::PushCode(static_cast<uint8_t>(c));
        ++next;
      }
      Wait(1);
    }
    static void Block() {
      while (keyboard::CodesWaiting() == 0 && Now() < 3000) Poll();
    }
    static void Nothing() {}
  };
  backend::Install(
      {RealTime::Wait, RealTime::Poll, RealTime::Block, RealTime::Now, RealTime::Nothing});
  audio::SetClock(audio::Clock::kRealTime, 512);
  std::thread device([] {
    int16_t buffer[512];
    while (!done.load()) {
      audio::Render(buffer, 512);
      std::this_thread::sleep_for(std::chrono::microseconds(11600));
    }
  });
  PlayTitleTune(true);  // until 'a' at 150 ms
  EXPECT_EQ(ReadKeyCode(), 'a');
  PlayCardClip("tov.voc");  // Space, 'b' to go on, Tab, Enter, Esc
  done = true;
  device.join();
  audio::SetClock(audio::Clock::kVirtual, 0);
  EXPECT_EQ(Voice.VoiceStatus.load(), 0);
  EXPECT_FALSE(TunePlayer.Playing.load());
}

}  // namespace
