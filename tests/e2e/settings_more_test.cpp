// The second settings page: a parent's long TAB opens it, a tap does not, and
// leaving it writes qez.conf, kept line for line, never set.dat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t kLightCyan = 11, kLightRed = 12;

const std::string kToSettings = "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 100\n";
const std::string kOpenMore = "hold TAB 3200\nwait 100\nshot more.png\n";
// Down to scanning, two steps on (off, 1 s, 1.5 s), up to spoken questions
// and one step: out of the page, out of the settings, out of the program.
const std::string kChangeAndLeave =
    "key DOWN\nwait 50\nkey DOWN ENTER LEFT\nwait 50\nkey UP UP ENTER\nwait 100\nkey ESC\n"
    "wait 200\nshot settings.png\nkey ESC\nwait 1000\nkey ESC\nwait 100\n";

bool IsMorePage(const e2e::Screen& s) {
  // The settings screen's panel, and a row's label above the first row of
  // the settings screen.
  return s.ok && s.At(5, 5) == kLightCyan && s.Count(300, 130, 560, 146, kLightRed) > 50;
}

TEST(SettingsMore, AHeldTabOpensItAndLeavingItWritesQezConfKeepingItsLines) {
  for (bool kiosk : {false, true}) {
    SCOPED_TRACE(kiosk ? "kiosk" : "window");
    e2e::Options o;
    o.set_dat = "1011\r\n";
    o.write_set_dat = true;
    if (kiosk) o.args = {"--kiosk"};
    const std::string dir = e2e::MakeTempDir();
    o.dir = dir;
    e2e::WriteFile(dir + "/qez.conf", "# our choices\nscan_ms = 3000\nfuture_key = a # b\n");
    const std::string to_settings =
        kiosk ? "key SPACE\nkey 2\nwait 1000\nhold 0 3200\nwait 100\n" : kToSettings;
    e2e::Run run = e2e::RunQez(to_settings + kOpenMore + kChangeAndLeave, o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(IsMorePage(run.Shot("more.png")));
    EXPECT_FALSE(IsMorePage(run.Shot("settings.png")));
    // 3000 steps on to off and then to 1 s; a headless run's spoken
    // questions start off.
    EXPECT_EQ(e2e::ReadFile(dir + "/qez.conf"),
              "# our choices\nscan_ms = 1000\nfuture_key = a # b\nspoken_questions = yes\n");
    EXPECT_EQ(e2e::ReadFile(dir + "/set.dat"), "1011\r\n");
    ASSERT_NE(run.First("choices write"), nullptr);
    EXPECT_LT(run.Find("choices write"), run.Find("settings write"));
  }
}

// Whether a pack reads right to left, as its pack.txt says.
bool RightToLeft(const std::string& code) {
  const std::string pack =
      e2e::ReadFile(std::string(QEZ_SOURCE_DIR) + "/data/lang/" + code + "/pack.txt");
  return pack.find("direction = rtl") != std::string::npos;
}

TEST(SettingsMore, TheArrowsStepOnAsThePackReadsAndEnterStepsOnInEvery) {
  // From off, one step on is 1 s and one back is 3 s.
  for (const std::string& code : e2e::PackCodes()) {
    const std::string onward = RightToLeft(code) ? "LEFT" : "RIGHT";
    const std::string back = RightToLeft(code) ? "RIGHT" : "LEFT";
    for (const auto& [key, scan_ms] : {std::pair{onward, 1000}, {back, 3000}, {"ENTER", 1000}}) {
      SCOPED_TRACE(code + " " + key);
      e2e::Options o;
      o.args = {"--lang", code};
      o.dir = e2e::MakeTempDir();
      const e2e::Run run = e2e::RunQez(
          kToSettings + kOpenMore + "key DOWN DOWN\nwait 50\nkey " + key + "\nwait 50\nkey ESC\n",
          o);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(e2e::ReadFile(o.dir + "/qez.conf"),
                "# qez: lasting choices (see the qez manual page)\nscan_ms = " +
                    std::to_string(scan_ms) + "\n");
    }
  }
}

TEST(SettingsMore, ATapOfTabDoesNothing) {
  e2e::Run run = e2e::RunQez(kToSettings + "key TAB\nwait 100\nhold TAB 2500\nwait 600\n" +
                             "shot settings.png\nkey ESC\nwait 1000\nkey ESC\nwait 100\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.First("choices write"), nullptr);
  e2e::DiffersFromGolden(run.Shot("settings.png"), "settings");
}

// Without a keyboard: a finger held on the title as long as a parent holds
// TAB opens the page, where a tap on a row steps it and a tap on the hints
// goes back. A shorter touch opens nothing, nor does the finger in the
// child-proof mode.
TEST(SettingsMore, AFingerHeldOnTheTitleOpensItAndTapsWorkOnIt) {
  const struct {
    const char* name;
    const char* touch;
    bool kiosk;
    bool opens;
  } cases[] = {
      {"held", "touch 300 70 3200\n", false, true},
      {"shorter", "touch 300 70 2500\n", false, false},
      {"kiosk", "touch 300 70 3200\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Options o;
    o.dir = e2e::MakeTempDir();
    if (c.kiosk) o.args = {"--kiosk"};
    const std::string to_settings =
        c.kiosk ? "key SPACE\nkey 2\nwait 1000\nhold 0 3200\nwait 100\n" : kToSettings;
    // The first row (spoken questions), then the hints.
    e2e::Run run = e2e::RunQez(to_settings + c.touch +
                                   "wait 100\nshot more.png\ntap 300 136\nwait 100\n"
                                   "tap 300 410\nwait 200\nshot back.png\nkey ESC\nwait 1000\n",
                               o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(IsMorePage(run.Shot("more.png")), c.opens);
    EXPECT_FALSE(IsMorePage(run.Shot("back.png")));
    EXPECT_EQ(run.First("choices write") != nullptr, c.opens);
    if (c.opens) {
      EXPECT_NE(e2e::ReadFile(o.dir + "/qez.conf").find("\nspoken_questions = yes\n"),
                std::string::npos);
    }
  }
}

}  // namespace
