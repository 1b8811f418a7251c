// The settings screen and "set.dat": what each key does, what is written and
// when, and what happens when the file cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t kBlue = 1, kLightCyan = 11, kLightMagenta = 13;

const std::string kToSettings = "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 100\n";
// Out of the settings screen, then out of the program from the menu.
const std::string kLeave = "key ESC\nwait 1000\nkey ESC\nwait 100\n";

e2e::Options WithFile(const std::string& contents) {
  e2e::Options o;
  o.set_dat = contents;
  o.write_set_dat = true;
  return o;
}

// Each key on its own, so that the screen sees them one at a time.
std::string Keys(const std::vector<std::string>& keys) {
  std::string s;
  for (const std::string& k : keys) s += "key " + k + "\nwait 100\n";
  return s;
}

std::vector<std::string> Written(const e2e::Run& run) {
  std::vector<std::string> lines;
  for (const e2e::TraceLine& t : run.Events("settings write ")) lines.push_back(t.event.substr(15));
  return lines;
}

// The value cell of a row, as drawn: its pixels relative to the cell.
std::vector<uint8_t> Cell(const e2e::Screen& s, int row) {
  std::vector<uint8_t> cell;
  for (int y = 60 * row + 100; y <= 60 * row + 140; ++y)
    for (int x = 180; x <= 240; ++x) cell.push_back(s.At(x, y));
  return cell;
}

TEST(ShellSettings, KeysMoveTheRowAndToggleTheFlag) {
  const struct {
    const char* file;
    std::vector<std::string> keys;
    const char* written;
  } cases[] = {
      {"1011\r\n", {}, "1011"},
      {"1011\r\n", {"ENTER"}, "0011"},
      {"1011\r\n", {"LEFT"}, "0011"},
      {"1011\r\n", {"RIGHT"}, "0011"},
      {"1011\r\n", {"ENTER", "ENTER"}, "1011"},
      // Letters with the codes of the arrows' scan codes act like the arrows.
      {"1011\r\n", {"K"}, "0011"},
      {"1011\r\n", {"M"}, "0011"},
      {"1011\r\n", {"P", "ENTER"}, "1111"},
      {"1011\r\n", {"DOWN", "H", "ENTER"}, "0011"},
      {"1011\r\n", {"DOWN", "UP", "ENTER"}, "0011"},
      {"1011\r\n", {"UP", "ENTER"}, "0011"},
      {"1011\r\n", {"DOWN", "DOWN", "ENTER"}, "1001"},
      // Row 4 has no label, but its flag is the fourth digit; there is no row 5.
      {"1011\r\n", {"DOWN", "DOWN", "DOWN", "ENTER"}, "1010"},
      {"1011\r\n", {"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "ENTER"}, "1010"},
      // Codes typed together count as one key: the last replaces the others,
      // as the scan code replaces an extended key's 0.
      {"1011\r\n", {"ENTER ENTER ENTER"}, "0011"},
      {"1011\r\n", {"x ENTER"}, "0011"},
      // Other keys do nothing.
      {"1011\r\n", {"x", "5", "SPACE", "k", "p", "F1", "HOME"}, "1011"},
      // A digit other than 0 and 1 stays until toggled, then becomes 1.
      {"5011\r\n", {}, "5011"},
      {"5011\r\n", {"ENTER"}, "1011"},
      {"5011\r\n", {"ENTER", "ENTER"}, "0011"},
      // Non-digits read as 0 and are written as 0.
      {"a1b1\r\n", {}, "0101"},
      // Anything after the fourth character, and every further line, is lost.
      {"1011 and more\r\nsecond line\r\n", {}, "1011"},
      // Too short a line, or no file: no mouse, voice on, sound on, fourth 0.
      {"10\r\n", {}, "1010"},
      {"", {}, "0110"},
  };
  for (const auto& c : cases) {
    std::ostringstream name;
    name << c.file << " +";
    for (const std::string& k : c.keys) name << " " << k;
    SCOPED_TRACE(name.str());
    e2e::Run run = e2e::RunQez(kToSettings + Keys(c.keys) + kLeave, WithFile(c.file));
    EXPECT_EQ(Written(run), std::vector<std::string>{c.written});
    EXPECT_EQ(e2e::ReadFile(run.Path("set.dat")), std::string(c.written) + "\r\n");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(ShellSettings, NoFileStartsWithoutMouseAndWithSound) {
  e2e::Run run = e2e::RunQez(kToSettings + kLeave);
  EXPECT_TRUE(run.Events("mouse").empty());
  EXPECT_FALSE(run.Events("tone 1").empty() && run.Events("tone 2").empty());
  EXPECT_EQ(Written(run), std::vector<std::string>{"0110"});
}

TEST(ShellSettings, LeavingAppliesTheMouseFlag) {
  const struct {
    const char* file;
    std::vector<std::string> keys;
    std::vector<std::string> mouse;  // the mouse events of the whole run
  } cases[] = {
      {"1011\r\n", {"ENTER"}, {"mouse start", "mouse off"}},
      {"0011\r\n", {"ENTER"}, {"mouse start", "mouse off"}},  // the second at shutdown
      {"0011\r\n", {}, {}},
      {"5011\r\n", {}, {"mouse start", "mouse off"}},         // 5 starts it at start-up
      {"5011\r\n", {"ENTER"}, {"mouse start", "mouse off"}},  // 1: it is on already
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.keys.empty() ? "" : " + ENTER"));
    e2e::Run run = e2e::RunQez(kToSettings + Keys(c.keys) + kLeave, WithFile(c.file));
    std::vector<std::string> mouse;
    for (const e2e::TraceLine& t : run.Events("mouse")) mouse.push_back(t.event);
    EXPECT_EQ(mouse, c.mouse);
  }
  // Switching it off takes effect on leaving the screen, before the file is written.
  e2e::Run run = e2e::RunQez(kToSettings + Keys({"ENTER"}) + kLeave, WithFile("1011\r\n"));
  const int esc = run.Find("read 27");
  EXPECT_EQ(run.Find("mouse off"), esc + 1);
  EXPECT_EQ(run.Find("settings write"), esc + 2);
}

TEST(ShellSettings, EscWhileBlinkingLeavesAtOnceButEscTypedAheadIsConsumed) {
  // Typed ahead together with the menu key: taken by the first pass and lost.
  e2e::Run ahead =
      e2e::RunQez("key SPACE\nkey 2\nwait 1000\nkey 0 ESC\nwait 500\nshot s.png\n" + kLeave,
                  WithFile("1011\r\n"));
  EXPECT_EQ(ahead.Find("settings write"), ahead.Find("read 27", ahead.Find("read 27") + 1) + 1);
  EXPECT_EQ(Written(ahead), std::vector<std::string>{"1011"});
  EXPECT_EQ(ahead.Shot("s.png").At(0, 0), kLightCyan);

  e2e::Run blinking = e2e::RunQez(kToSettings + kLeave, WithFile("1011\r\n"));
  const int esc = blinking.Find("read 27");
  ASSERT_GE(esc, 0);
  EXPECT_EQ(blinking.trace[esc + 1].event, "settings write 1011");
  EXPECT_EQ(blinking.trace[esc + 1].ms, blinking.trace[esc].ms);
}

TEST(ShellSettings, TheFileIsRewrittenEveryTimeTheScreenIsLeft) {
  e2e::Run run =
      e2e::RunQez(kToSettings + Keys({"ENTER"}) + "key ESC\nwait 1000\nkey o\nwait 100\n" +
                      Keys({"DOWN", "DOWN", "ENTER"}) + kLeave,
                  WithFile("1011\r\n"));
  EXPECT_EQ(Written(run), (std::vector<std::string>{"0011", "0001"}));
  EXPECT_EQ(e2e::ReadFile(run.Path("set.dat")), "0001\r\n");
}

TEST(ShellSettings, ALockedFileIsLeftAloneAndTheProgramGoesOn) {
  // A set.dat made read-only (the superuser respects that too), or a folder
  // that cannot take a new file (only a user is stopped by that: the
  // superuser runs the program as nobody, whose folder it is).
  for (const bool lock_folder : {false, true}) {
    SCOPED_TRACE(lock_folder ? "read-only folder" : "read-only set.dat");
    const std::string dir = e2e::MakeTempDir();
    e2e::WriteFile(dir + "/set.dat", "1011\r\n");
    // The trace, a new file, is made in a folder that takes one.
    const std::string open_dir = e2e::MakeTempDir();
    for (const char* name : {"script.txt", "stdout.txt", "stderr.txt"}) {
      e2e::WriteFile(dir + "/" + name, "");
      if (lock_folder && ::geteuid() == 0) {
        ASSERT_EQ(::chown((dir + "/" + name).c_str(), 65534, 65534), 0);
      }
    }
    if (lock_folder && ::geteuid() == 0) {
      ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chown(open_dir.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(lock_folder ? dir.c_str() : (dir + "/set.dat").c_str(), 0555), 0);
    e2e::Options o;
    o.dir = dir;
    o.as_nobody = lock_folder;
    o.trace_path = open_dir + "/trace.txt";
    e2e::Run run = e2e::RunQez(
        kToSettings + Keys({"ENTER"}) + "key ESC\nwait 1000\nkey 0\nwait 100\n" + kLeave, o);
    struct stat st;
    ASSERT_EQ(::stat((dir + "/set.dat").c_str(), &st), 0);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(e2e::ReadFile(dir + "/set.dat"), "1011\r\n");
    EXPECT_EQ(st.st_mode & 07777, lock_folder ? 0644u : 0555u);
    // Nothing is shown; the flags stay as edited, so the second write is the same.
    EXPECT_EQ(Written(run), (std::vector<std::string>{"0011 failed", "0011 failed"}));
    EXPECT_EQ(run.out, "");
    // The picture loads that follow report success as before.
    int loads_after = 0;
    for (int i = run.Find("settings write"); i >= 0 && i < static_cast<int>(run.trace.size()); ++i)
      if (run.trace[i].event.rfind("picture load 47", 0) == 0) {
        ++loads_after;
        EXPECT_EQ(run.trace[i].event, "picture load 47 0 0");
      }
    EXPECT_EQ(loads_after, 2);
  }
}

TEST(ShellSettings, EndingTheProgramOnTheScreenKeepsTheChanges) {
  // Closing the window (the script's quit), or the script running out there.
  for (const char* end : {"quit\n", ""}) {
    SCOPED_TRACE(*end ? "quit" : "script used up");
    e2e::Run run = e2e::RunQez(kToSettings + Keys({"ENTER", "DOWN", "DOWN", "DOWN", "ENTER"}) + end,
                               WithFile("1011\r\n"));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(Written(run), std::vector<std::string>{"0010"});
    EXPECT_EQ(e2e::ReadFile(run.Path("set.dat")), "0010\r\n");
    // Applied as leaving applies them: the mouse is switched off first.
    const int written = run.Find("settings write");
    EXPECT_EQ(run.Find("mouse off"), written - 1);
    EXPECT_EQ(run.Find("mouse off", written), -1);
    EXPECT_EQ(run.Find("exit 0"), static_cast<int>(run.trace.size()) - 1);
  }
  // Ended from the menu after the screen was left, nothing more is written.
  e2e::Run menu = e2e::RunQez(kToSettings + Keys({"ENTER"}) + "key ESC\nwait 1000\nquit\n",
                              WithFile("1011\r\n"));
  EXPECT_EQ(Written(menu), std::vector<std::string>{"0011"});
}

TEST(ShellSettings, ASpecialFileUnderTheNameIsNeitherReadNorReplaced) {
  // A FIFO would hang the start for ever, /dev/zero the reading of a line.
  const struct {
    const char* what;
    void (*make)(const std::string& path);
    bool (*still)(const struct stat& st);
  } cases[] = {
      {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
       [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
      {"link to /dev/zero", [](const std::string& p) { ::symlink("/dev/zero", p.c_str()); },
       [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
      {"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
       [](const struct stat& st) { return S_ISDIR(st.st_mode); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = e2e::MakeTempDir();
    c.make(dir + "/set.dat");
    e2e::Options o;
    o.dir = dir;
    e2e::Run run = e2e::RunQez(kToSettings + kLeave, o);
    EXPECT_EQ(run.exit_code, 0);
    // The flags of a first run, and a write that fails.
    EXPECT_EQ(Written(run), std::vector<std::string>{"0110 failed"});
    struct stat st;
    ASSERT_EQ(::lstat((dir + "/set.dat").c_str(), &st), 0);
    EXPECT_TRUE(c.still(st));
  }
}

TEST(ShellSettings, PanelLabelsAndValuesStandWhereTheyBelong) {
  e2e::Run run = e2e::RunQez(
      kToSettings + "shot s.png\n" + Keys({"DOWN", "DOWN", "DOWN"}) + "shot r4.png\n" + kLeave,
      WithFile("5011\r\n"));
  e2e::Screen s = run.Shot("s.png");
  EXPECT_EQ(s.At(0, 0), kLightCyan);
  EXPECT_EQ(s.At(39, 39), kLightCyan);
  EXPECT_EQ(s.At(40, 40), kBlue);
  EXPECT_EQ(s.At(599, 439), kBlue);
  EXPECT_EQ(s.At(600, 440), kLightCyan);
  // The margin holds only the line for parents, in blue, under the panel.
  const int margin_line = s.Count(0, 456, 639, 463, kBlue);
  EXPECT_GT(margin_line, 0);
  EXPECT_EQ(s.Count(0, 0, 639, 479, kLightCyan),
            640 * 480 - 560 * 400 - margin_line + s.Count(40, 40, 599, 439, kLightCyan));
  // Title, hints and labels.
  EXPECT_GT(s.Count(180, 60, 467, 83, kLightMagenta), 0);
  EXPECT_GT(s.Count(100, 400, 355, 407, 10), 0);
  EXPECT_GT(s.Count(100, 420, 355, 427, 10), 0);
  EXPECT_EQ(s.Count(0, 0, 639, 479, 10), s.Count(100, 400, 355, 427, 10));
  for (int y : {160, 220, 280}) EXPECT_GT(s.Count(260, y, 451, y + 15, 12), 0) << y;
  EXPECT_EQ(s.Count(0, 0, 639, 479, 12), s.Count(260, 160, 451, 295, 12));
  // 5 shows the text of every value but 1, like 0; row 4 shows nothing yet.
  std::vector<uint8_t> row1 = Cell(s, 1), row2 = Cell(s, 2), row3 = Cell(s, 3);
  for (uint8_t& p : row1) p = p == kLightMagenta ? kLightCyan : p;  // row 1 may be mid-blink
  EXPECT_EQ(row1, row2);
  EXPECT_NE(row2, row3);
  EXPECT_EQ(s.Count(180, 340, 240, 380, kBlue), 61 * 41);
  // With the cursor on row 4 its cell is erased and its value blinks there;
  // the rows it passed are left light cyan.
  e2e::Screen r4 = run.Shot("r4.png");
  EXPECT_GT(r4.Count(180, 340, 211, 355, kLightMagenta) + r4.Count(180, 340, 211, 355, kLightCyan),
            0);
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(r4.Count(180, 60 * row + 100, 240, 60 * row + 140, kLightMagenta), 0);
}

TEST(ShellSettings, TheValueUnderTheCursorFlickersAndIsLeftLightCyan) {
  std::string script = kToSettings;
  for (int i = 0; i < 32; ++i) script += "shot b" + std::to_string(i) + ".png\nwait 1\n";
  script += Keys({"DOWN"}) + "shot left.png\n" + kLeave;
  e2e::Run run = e2e::RunQez(script, WithFile("1011\r\n"));
  int magenta = 0, cyan = 0;
  for (int i = 0; i < 32; ++i) {
    e2e::Screen s = run.Shot("b" + std::to_string(i) + ".png");
    const bool m = s.Count(180, 160, 211, 175, kLightMagenta) > 0;
    const bool c = s.Count(180, 160, 211, 175, kLightCyan) > 0;
    EXPECT_NE(m, c) << i;
    magenta += m;
    cyan += c;
  }
  // 30 ms light magenta, then light cyan until the next key poll.
  EXPECT_GE(magenta, 28);
  EXPECT_GE(cyan, 1);
  e2e::Screen left = run.Shot("left.png");
  EXPECT_EQ(left.Count(180, 160, 240, 200, kLightMagenta), 0);
  EXPECT_GT(left.Count(180, 160, 211, 175, kLightCyan), 0);
}

}  // namespace
