// Answering a question, on activity 2's screen: the marker and its keys, the
// mouse, judging with its tones, faces, clips and reward, and NextKey.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t kLightCyan = 11, kLightRed = 12;

// The title, the voice choice (`voice`: '1' with the card, '2' without), the
// menu and activity 2 up to the moment the marker is drawn.
std::string ToQuestion(char voice) {
  return std::string("key SPACE\nwait 100\nkey ") + voice + "\nwait 3000\nkey 2\nwait 3500\n";
}
// Out of the activity and the program, from the after-judging prompt.
const std::string kLeave = "key ESC\nwait 3000\nkey ESC\nwait 100\n";

e2e::Options WithSettings(const std::string& line) {
  e2e::Options o;
  o.set_dat = line + "\r\n";
  return o;
}

// The place whose marker bar (y 310..320) is all of colour c, or 0.
int MarkedPlace(const e2e::Screen& s, uint8_t c) {
  int found = 0;
  for (int p = 1; p <= 4; ++p) {
    const int x1 = 120 * p - 90, x2 = 120 * p + 15;
    if (s.Count(x1, 310, x2, 320, c) == (x2 - x1 + 1) * 11) found = found ? -1 : p;
  }
  return found < 0 ? 0 : found;
}

std::vector<std::string> EventsBetween(const e2e::Run& run, int from, int to,
                                       const std::string& prefix) {
  std::vector<std::string> found;
  for (int i = from; i >= 0 && i < to && i < static_cast<int>(run.trace.size()); ++i)
    if (run.trace[i].event.rfind(prefix, 0) == 0) found.push_back(run.trace[i].event);
  return found;
}

int TraceEnd(const e2e::Run& run) {
  return static_cast<int>(run.trace.size());
}

// The right place of the first question of `seed`, learnt by answering 1.
int RightPlace(int seed, char voice) {
  e2e::Options o;
  o.args = {"--seed", std::to_string(seed)};
  e2e::Run run =
      e2e::RunQez(ToQuestion(voice) + "key ENTER\nwait 12000\nshot judged.png\n" + kLeave, o);
  return MarkedPlace(run.Shot("judged.png"), kLightRed);
}

std::string MoveTo(int place) {
  std::string keys;
  for (int p = 1; p < place; ++p) keys += "key RIGHT\nwait 50\n";
  return keys;
}

TEST(Answering, RightAndWrongAnswersAreJudgedOnceWithTheirFeedback) {
  const int right = RightPlace(1, '1');
  ASSERT_GE(right, 1);
  const int wrong = right % 4 + 1;
  e2e::Options o;
  o.args = {"--seed", "1"};

  e2e::Run good = e2e::RunQez(
      ToQuestion('1') + MoveTo(right) + "key ENTER\nwait 12000\nshot judged.png\n" + kLeave, o);
  EXPECT_EQ(good.exit_code, 0);
  EXPECT_EQ(MarkedPlace(good.Shot("judged.png"), kLightRed), right);
  int enter = good.Find("read 13");
  ASSERT_GE(enter, 0);
  std::vector<std::string> tones = EventsBetween(good, enter, TraceEnd(good), "tone ");
  std::vector<std::string> falling = {"tone 460", "tone 420", "tone 380", "tone 340", "tone off"};
  ASSERT_GE(tones.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(tones.begin(), tones.begin() + 5), falling);
  // Each of the falling tones is held 100 ms.
  int t460 = good.Find("tone 460", enter), t420 = good.Find("tone 420", enter);
  EXPECT_EQ(good.trace[t420].ms - good.trace[t460].ms, 100u);
  // The smiling face's rising tones, then a praise clip, then the reward's pictures.
  int face = good.Find("tone 204", enter), top = good.Find("tone 256", enter);
  int clip = good.Find("voice start ", enter);
  ASSERT_GE(face, 0);
  ASSERT_GT(top, face);
  ASSERT_GT(clip, top);
  const std::string name = good.trace[clip].event.substr(12);
  EXPECT_TRUE(name == "tov.voc" || name == "gnehedar.voc" || name == "gmezuyan.voc") << name;
  EXPECT_GT(good.Find("picture load ", clip), clip);
  EXPECT_TRUE(good.Events("voice start taut.voc").empty());

  e2e::Run bad = e2e::RunQez(
      ToQuestion('1') + MoveTo(wrong) + "key ENTER\nwait 6000\nshot judged.png\n" + kLeave, o);
  EXPECT_EQ(MarkedPlace(bad.Shot("judged.png"), kLightRed), right);
  enter = bad.Find("read 13");
  int sad = bad.Find("tone 104", enter), low = bad.Find("tone 156", sad);
  int retry = bad.Find("voice start taut.voc", low), hum = bad.Find("tone 100", retry);
  ASSERT_GE(sad, 0);
  ASSERT_GT(low, sad);
  ASSERT_GT(retry, low);
  ASSERT_GT(hum, retry);
  EXPECT_EQ(bad.trace[bad.Find("tone off", hum)].ms - bad.trace[hum].ms, 400u);
  // No praise, no reward, no tune: the next thing read is NextKey.
  int next = bad.Find("read 27", enter);
  EXPECT_TRUE(EventsBetween(bad, enter, next, "picture load").empty());
  EXPECT_TRUE(EventsBetween(bad, enter, next, "fm on").empty());
  EXPECT_TRUE(EventsBetween(bad, enter, next, "tone 460").empty());
}

TEST(Answering, TheMarkerWrapsAndKMovesItLeft) {
  // Each key, then the marker's place: Left from 1 wraps to 4; 'K' is Left's
  // scan code; any other key (ESC included) moves right and wraps from 4 to 1.
  const struct {
    const char* key;
    int place;
  } steps[] = {{"LEFT", 4}, {"K", 3}, {"RIGHT", 4}, {"ESC", 1}, {"x", 2}, {"UP", 3}};
  std::string script = ToQuestion('2') + "shot step0.png\n";
  int n = 1;
  for (const auto& s : steps)
    script += std::string("key ") + s.key + "\nwait 50\nshot step" + std::to_string(n++) + ".png\n";
  e2e::Run run = e2e::RunQez(script + "key ENTER\nwait 3000\n" + kLeave);
  EXPECT_EQ(MarkedPlace(run.Shot("step0.png"), kLightCyan), 1);
  n = 1;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(MarkedPlace(run.Shot("step" + std::to_string(n++) + ".png"), kLightCyan), s.place);
  }
  EXPECT_EQ(run.Events("read 13").size(), 1u) << "judged once";
}

// The tones that tell a judgement: the first of the falling four, or the
// wrong answer's hum.
std::vector<std::string> Judgements(const e2e::Run& run) {
  std::vector<std::string> found;
  for (const e2e::TraceLine& t : run.trace)
    if (t.event == "tone 460" || t.event == "tone 100") found.push_back(t.event);
  return found;
}

TEST(Answering, WithTheMouseClicksInsideTheAnswersChooseAndKeysStayWaiting) {
  const int right = RightPlace(3, '2');
  ASSERT_GE(right, 1);
  e2e::Options o = WithSettings("1011");  // mouse on, sound on
  o.args = {"--seed", "3"};
  // Clicks outside the answers (right of them, above them) are ignored; a click
  // left of place 1 counts as place 1. After judging a left press goes on and a
  // right press goes back to the menu (a click's press and release, reaching
  // the handler at once, leave only the release, which goes on as well). The
  // typed 'x' stays waiting throughout.
  const std::string script = ToQuestion('2') +
                             "shot prompt.png\n"
                             "key x\n"
                             "click 500 300\nwait 200\n"
                             "click 100 150\nwait 200\n"
                             "click 10 250\nwait 4000\n"
                             "click 300 300\nwait 4000\n"  // next question
                             "click 310 250\nwait 4000\n"  // place 3
                             "press right\nwait 100\nrelease right\nwait 3000\n"
                             "key ESC\nwait 100\n";
  e2e::Run run = e2e::RunQez(script, o);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(MarkedPlace(run.Shot("prompt.png"), kLightCyan), 0) << "no marker with the mouse";
  std::vector<std::string> judged = Judgements(run);
  ASSERT_EQ(judged.size(), 2u);
  EXPECT_EQ(judged[0], right == 1 ? "tone 460" : "tone 100");
  EXPECT_FALSE(run.Events("mouse show").empty());
  EXPECT_EQ(run.Events("mouse show").size(), run.Events("mouse hide").size());
  // 'x' (120) is read only by the menu, after the right press.
  int x = run.Find("read 120");
  ASSERT_GE(x, 0);
  int last_judgement = -1;
  for (int i = 0; i < TraceEnd(run); ++i)
    if (run.trace[i].event == judged[1]) last_judgement = i;
  EXPECT_GT(x, last_judgement);
  EXPECT_GT(run.Find("picture load 47", last_judgement), last_judgement) << "back to the menu";
}

TEST(Answering, VoiceOffAndSoundOffLeaveTheirPartsOut) {
  const int right = RightPlace(1, '2');
  ASSERT_GE(right, 1);
  e2e::Options quiet = WithSettings("0001");  // sound off
  quiet.args = {"--seed", "1"};
  e2e::Run silent = e2e::RunQez(
      ToQuestion('2') + MoveTo(right) + "key ENTER\nwait 3000\nkey ESC\nwait 3000\nkey ESC\n",
      quiet);
  EXPECT_EQ(silent.exit_code, 0);
  for (const e2e::TraceLine& t : silent.trace) {
    EXPECT_TRUE(t.event.rfind("tone ", 0) != 0 || t.event == "tone off") << t.event;
    EXPECT_NE(t.event.rfind("fm on", 0), 0u) << t.event;
  }

  e2e::Options o;
  o.args = {"--seed", "1"};
  e2e::Run no_voice =
      e2e::RunQez(ToQuestion('2') + MoveTo(right) + "key ENTER\nwait 6000\n" + kLeave, o);
  int enter = no_voice.Find("read 13");
  ASSERT_GE(no_voice.Find("tone 460", enter), 0) << "judged right";
  EXPECT_TRUE(no_voice.Events("voice start").empty());
  EXPECT_TRUE(
      EventsBetween(no_voice, enter, no_voice.Find("read 27", enter), "picture load").empty())
      << "no reward animation";
}

// Pixels of the screen's middle third (the reward's region) that differ.
int MiddleThirdDiffers(const e2e::Screen& before, const e2e::Screen& after) {
  int differ = 0;
  for (int y = 159; y <= 319; ++y)
    for (int x = 213; x <= 426; ++x)
      if (before.At(x, y) != after.At(x, y)) ++differ;
  return differ;
}

// Which reward variant ran, from what it loaded and sounded.
int Variant(const e2e::Run& run, int from) {
  int load = run.Find("picture load ", from);
  if (load < 0) return 0;
  const std::string& e = run.trace[load].event;
  if (e.rfind("picture load 17 ", 0) == 0 && run.Find("tone 120", load) >= 0) return 3;
  if (e.rfind("picture load 47 ", 0) == 0) return run.Find("tone 232", load) >= 0 ? 1 : 4;
  return 2;
}

TEST(Answering, EveryRewardGivesTheMiddleThirdBackAndTheSprayIsSeen) {
  std::set<int> seen;
  for (int seed = 1; seed < 200 && seen.size() < 4; ++seed) {
    e2e::Options o;
    o.args = {"--seed", std::to_string(seed)};
    e2e::Run run = e2e::RunQez(
        ToQuestion('1') + "shot before.png\nkey ENTER\nwait 12000\nshot after.png\n" + kLeave, o);
    int enter = run.Find("read 13");
    if (run.Find("tone 460", enter) < 0) continue;  // place 1 was not the right one
    int variant = Variant(run, run.Find("voice start ", enter));
    if (!seen.insert(variant).second) continue;
    SCOPED_TRACE("variant " + std::to_string(variant) + ", seed " + std::to_string(seed));
    e2e::Screen before = run.Shot("before.png"), after = run.Shot("after.png");
    EXPECT_EQ(MiddleThirdDiffers(before, after), 0);
    if (variant == 4) {
      // 8000 lines, each with its tone: spread over one to three seconds.
      int first = run.Find("picture load 47", enter);
      std::set<uint64_t> moments;
      uint64_t start = 0, end = 0;
      for (int i = first; i < TraceEnd(run); ++i) {
        const e2e::TraceLine& t = run.trace[i];
        if (t.event == "tone off" && start) break;
        if (t.event.rfind("tone ", 0) != 0) continue;
        if (!start) start = t.ms;
        end = t.ms;
        moments.insert(t.ms);
      }
      EXPECT_GE(end - start, 1000u);
      EXPECT_LE(end - start, 3000u);
      EXPECT_GE(moments.size(), 1000u) << "tone changes spread over the spray";
    }
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(Answering, ARewardWhosePictureCannotLoadStillGivesTheMiddleThirdBack) {
  // The data without the pictures of the hopping and the blinking variants:
  // their error screen clears the whole screen and waits for a key, and the
  // reward goes on without the picture.
  namespace fs = std::filesystem;
  const std::string data = e2e::MakeTempDir();
  for (const fs::directory_entry& e : fs::directory_iterator(QEZ_RUNTIME_DATA_DIR))
    if (e.is_regular_file()) fs::copy_file(e.path(), data + "/" + e.path().filename().string());
  for (int n : {7, 8, 10, 12, 14, 17, 30, 35, 36})
    fs::remove(data + "/pict" + std::to_string(n) + ".grc");
  std::set<int> seen;
  for (int seed = 1; seed < 200 && seen.size() < 2; ++seed) {
    e2e::Options o;
    o.args = {"--seed", std::to_string(seed), "--data-dir", data};
    e2e::Run run = e2e::RunQez(ToQuestion('1') +
                                   "shot before.png\nkey ENTER\nwait 6000\nkey x\nwait 8000\n"
                                   "shot after.png\n" +
                                   kLeave,
                               o);
    int enter = run.Find("read 13");
    if (run.Find("tone 460", enter) < 0) continue;
    int variant = Variant(run, run.Find("voice start ", enter));
    if ((variant != 2 && variant != 3) || !seen.insert(variant).second) continue;
    SCOPED_TRACE("variant " + std::to_string(variant) + ", seed " + std::to_string(seed));
    int load = run.Find("picture load ", enter);
    EXPECT_NE(run.trace[load].event.find(" 4 "), std::string::npos) << run.trace[load].event;
    e2e::Screen before = run.Shot("before.png"), after = run.Shot("after.png");
    EXPECT_EQ(MiddleThirdDiffers(before, after), 0);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3}));
}

}  // namespace
