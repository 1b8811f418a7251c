// Voice clips through the card: what reaches the output, the keys of the
// clip control loop and their console lines, and the reported errors.
#include "tests/unit/audio_sound_rig.h"

namespace {

// The console lines of a trace file, without their times.
std::vector<std::string> ConsoleLines(const std::string& trace_path) {
  std::ifstream in(trace_path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (auto at = line.find(" console "); at != std::string::npos)
      lines.push_back(line.substr(at + 9));
  return lines;
}

using rig::Sound;

class Clip : public Sound {
 protected:
  void SetUp() override {
    Sound::SetUp();
    DetectSoundCard();
    ASSERT_TRUE(Voice.CardReady);
  }
  // A file of one sound block of `ms` of tone at 10 kHz.
  void ToneFile(const std::string& name, int ms) {
    std::vector<uint8_t> b = rig::VocHeader();
    rig::VocBlock(b, 1, rig::Tone(ms * 10));
    b.push_back(0);
    WriteFile(name, b);
  }
  // A file whose two blocks of 50 ms repeat for ever, then 50 ms more.
  void EndlessFile(const std::string& name) {
    std::vector<uint8_t> b = rig::VocHeader();
    rig::VocBlock(b, 6, {0xFF, 0xFF});
    rig::VocBlock(b, 1, rig::Tone(500));
    rig::VocBlock(b, 1, rig::Tone(500));
    rig::VocBlock(b, 7, {});
    rig::VocBlock(b, 1, rig::Tone(500));
    b.push_back(0);
    WriteFile(name, b);
  }
  std::vector<std::string> Console() const {
    std::vector<std::string> lines;
    for (const std::string& e : Events("console ")) lines.push_back(e.substr(8));
    return lines;
  }
};

TEST_F(Clip, AClipsSamplesReachTheOutputWhileItPlays) {
  ToneFile("tov.voc", 1500);  // longer than the driver's 16 KB of buffers
  uint64_t begin = rig::clock.now - start_ms_;
  PlayCardClip("tov.voc");
  uint64_t end = rig::clock.now - start_ms_;
  rig::Advance(200);
  StopCapture();
  EXPECT_EQ(Events("voice"), (std::vector<std::string>{"voice start tov.voc", "voice end"}));
  EXPECT_NEAR(static_cast<double>(end - begin), 1500, 20);
  EXPECT_GT(Rms(begin + 10, 1480), 4000);  // the square wave at 3/4 swing
  EXPECT_LT(Rms(end + 20, 150), 10);
  EXPECT_EQ(Voice.VoiceStatus.load(), 0);
  EXPECT_TRUE(Console().empty());
}

TEST_F(Clip, TheShippedClipsPlay) {
  files::SetDataDir(QEZ_RUNTIME_DATA_DIR);
  for (const char* name : {"tov.voc", "gnehedar.voc", "gmezuyan.voc", "taut.voc"}) {
    PlayCardClip(name);
  }
  Voice.VoiceMode = VoiceCard;
  PlayPraiseClip();
  PlayRetryClip();
  StopCapture();
  EXPECT_TRUE(Console().empty());
  EXPECT_EQ(Events("voice end").size(), 6u);
  EXPECT_EQ(Events("voice start taut.voc").size(), 2u);
}

TEST_F(Clip, KeysDuringAClip) {
  struct Case {
    const char* name;
    std::vector<rig::TimedKeys> keys;
    bool endless;
    std::vector<std::string> lines;
    long ends_near_ms;  // after the clip started
  } cases[] = {
      {"Esc stops it", {{100, {27}}}, false, {"     Voice Stopped ...."}, 100},
      {"Space pauses until a key, which is consumed",
       {{100, {32}}, {400, {'x'}}},
       false,
       {"     Pause ....", "     Press any key to continue ...."},
       800},
      {"Esc to continue does not stop it",
       {{100, {32}}, {400, {27}}},
       false,
       {"     Pause ....", "     Press any key to continue ...."},
       800},
      {"an arrow key does nothing", {{100, {-72 - 1}}}, false, {}, 500},
      // In the first block of the third pass: the block plays out, then the
      // end; or the whole pass plays, then the end.
      {"Enter leaves the loop at once",
       {{225, {13}}},
       true,
       {"     Break-out takes place immediately ...."},
       300},
      {"Tab leaves it after the current pass",
       {{225, {9}}},
       true,
       {"     Break-out takes place after the current loop finishes ...."},
       350},
  };
  for (const Case& c : cases) {
    trace::Close();
    ASSERT_TRUE(trace::Open(dir_ + "/trace.txt"));
    if (c.endless)
      EndlessFile("clip.voc");
    else
      ToneFile("clip.voc", 500);
    rig::clock.keys.clear();
    for (const rig::TimedKeys& k : c.keys)
      rig::clock.keys.push_back({rig::clock.now + k.at_ms, k.codes});
    rig::clock.next = 0;
    uint64_t begin = rig::clock.now;
    PlayCardClip("clip.voc");
    long took = static_cast<long>(rig::clock.now - begin);
    trace::Close();
    std::vector<std::string> lines = ConsoleLines(dir_ + "/trace.txt");
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_NEAR(took, c.ends_near_ms, 10) << c.name;
    EXPECT_FALSE(KeyWaiting()) << c.name;
  }
}

TEST_F(Clip, FailuresAreReportedOnTheConsole) {
  std::vector<uint8_t> not_voc = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  WriteFile("bad.voc", not_voc);
  std::vector<uint8_t> packed = rig::VocHeader();
  rig::VocBlock(packed, 1, rig::Tone(100, 1));
  WriteFile("packed.voc", packed);
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"taut.voc", {"Open taut.voc error ..."}},
      {"bad.voc", {"Driver error = 2"}},
      {"packed.voc", {"Driver error = 6"}},
  };
  for (const Case& c : cases) {
    trace::Close();
    ASSERT_TRUE(trace::Open(dir_ + "/trace.txt"));
    PlayCardClip(c.name);
    trace::Close();
    std::vector<std::string> lines = ConsoleLines(dir_ + "/trace.txt");
    EXPECT_EQ(lines, c.lines) << c.name;
  }
  // Output already running: the code comes with its DOS error line, even 0.
  ToneFile("long.voc", 300);
  ClipFile first = OpenClipFile("long.voc");
  ClipFile second = OpenClipFile("long.voc");
  ASSERT_FALSE(first.failed);
  ASSERT_EQ(VoiceOutputFile(first.handle), 0);
  EXPECT_EQ(VoiceOutputFile(second.handle), kVoiceBusy);
  ASSERT_TRUE(trace::Open(dir_ + "/trace.txt"));
  ReportVoiceError();
  VoiceStop();
  CloseClipFile(first.handle);
  CloseClipFile(second.handle);
  trace::Close();
  std::vector<std::string> lines = ConsoleLines(dir_ + "/trace.txt");
  EXPECT_EQ(lines, (std::vector<std::string>{"Driver error = 1", "DOS error = 0"}));
}

// The real device is held still only while the engine is idle: whatever
// could still be heard, a clip's pause included (its end starts the next
// block), keeps it running.
TEST_F(Clip, TheEngineIsIdleOnlyWhileNothingCanSound) {
  std::vector<uint8_t> b = rig::VocHeader();
  rig::VocBlock(b, 1, rig::Tone(1000));
  rig::VocBlock(b, 3, {0xE7, 0x03, 156});  // 100 ms of silence at 10 kHz
  rig::VocBlock(b, 1, rig::Tone(1000));
  b.push_back(0);
  WriteFile("pause.voc", b);
  rig::Advance(600);  // the chip's murmur after the card check dies away
  EXPECT_TRUE(audio::Idle());

  ToneOn(440);
  EXPECT_FALSE(audio::Idle()) << "a tone waiting to start";
  rig::Advance(5);
  EXPECT_FALSE(audio::Idle()) << "a tone sounding";
  ToneOff();
  rig::Advance(5);
  EXPECT_TRUE(audio::Idle());

  machine::SetIntVec(0x1C, [] {});
  EXPECT_FALSE(audio::Idle()) << "a tick handler may start a sound";
  machine::SetIntVec(0x1C, nullptr);

  ASSERT_EQ(FmInit(), 0);
  FmNoteOn(0, 60, 127);
  rig::Advance(100);
  FmNoteOff(0, 60, 127);
  rig::Advance(100);
  EXPECT_FALSE(audio::Idle()) << "a note dying away";
  rig::Advance(3000);
  EXPECT_TRUE(audio::Idle());

  ClipFile clip = OpenClipFile("pause.voc");
  ASSERT_FALSE(clip.failed);
  ASSERT_EQ(VoiceOutputFile(clip.handle), 0);
  rig::Advance(150);
  EXPECT_FALSE(audio::Idle()) << "a clip in its pause";
  VoiceStop();
  CloseClipFile(clip.handle);
  rig::Advance(5);
  EXPECT_TRUE(audio::Idle());
}

TEST_F(Clip, WithoutAReadyCardAClipIsLeftOut) {
  ToneFile("tov.voc", 100);
  Voice.CardReady = false;
  PlayCardClip("tov.voc");
  Voice.CardReady = true;
  Voice.VoiceMode = VoiceOff;
  PlayPraiseClip();
  PlayRetryClip();
  StopCapture();
  EXPECT_TRUE(Events("voice").empty());
  EXPECT_TRUE(Console().empty());
}

}  // namespace
