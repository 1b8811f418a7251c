// The lasting choices: where each value comes from, and what a save keeps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/folders.h"
#include "host/options.h"
#include "shell/children.h"
#include "shell/choices.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of its own holding set.dat's place and qez.conf with `conf`, and
// the options of a run with args.
class ChoicesRun {
 public:
  ChoicesRun(const std::string& conf, std::vector<const char*> args) {
    std::string t = ::testing::TempDir() + "qez-choices-XXXXXX";
    dir_ = ::mkdtemp(t.data());
    if (!conf.empty()) std::ofstream(File(), std::ios::binary) << conf;
    folders::SetSettingsFile(dir_ + "/set.dat");
    args.insert(args.begin(), "qez");
    Options o;
    std::string error;
    EXPECT_TRUE(ParseOptions(static_cast<int>(args.size()), args.data(), o, error)) << error;
    SetCurrentOptions(o);
    ReadChoices();
  }
  ~ChoicesRun() {
    folders::SetSettingsFile("set.dat");
    SetCurrentOptions(Options{});
  }
  std::string File() const { return dir_ + "/qez.conf"; }

 private:
  std::string dir_;
};

TEST(Choices, AnOptionBeatsQezConfWhichBeatsTheDefault) {
  const std::string conf =
      "scan_ms = 2000\nspoken_menu = no\nlanguage = en\nvoices = /v\nlevel = auto\n";
  const struct {
    std::vector<const char*> args;
    bool questions, menu;
    int scan_ms;
    const char* language;
    int level = 0;
  } cases[] = {
      {{}, true, false, 2000, "en"},
      {{"--scan", "0", "--spoken-menu", "yes", "--lang", "he", "--level", "1"},
       true,
       true,
       0,
       "he",
       1},
      // Without a window nothing is spoken unless asked for.
      {{"--headless", "--script", "-"}, false, false, 2000, "en"},
      {{"--headless", "--script", "-", "--spoken-questions", "yes"}, true, false, 2000, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no options" : c.args.back());
    ChoicesRun run(conf, c.args);
    EXPECT_EQ(Choices.SpokenQuestions, c.questions);
    EXPECT_EQ(Choices.SpokenMenu, c.menu);
    EXPECT_EQ(Choices.ScanMs, c.scan_ms);
    EXPECT_EQ(Choices.Language, c.language);
    EXPECT_EQ(Choices.Voices, "/v");
    EXPECT_EQ(Choices.Level, c.level);
  }
  // A value an option would refuse is no choice: the default stands.
  ChoicesRun bad("scan_ms = 10\nspoken_questions = maybe\nlanguage = ../x\nlevel = 0\n", {});
  EXPECT_EQ(Choices.Level, 2);
  EXPECT_EQ(Choices.ScanMs, 0);
  EXPECT_TRUE(Choices.SpokenQuestions);
  EXPECT_EQ(Choices.Language, "");
}

TEST(Choices, ASaveWritesWhatChangedAndKeepsEveryOtherLine) {
  ChoicesRun run("# mine\nfuture_key = kept\nscan_ms = 2000\n", {"--lang", "en"});
  Choices.SpokenMenu = false;
  Choices.ScanMs = 1500;
  SaveChoices();
  // The one-run language stays out of the file; an unknown key stays in.
  EXPECT_EQ(Slurp(run.File()), "# mine\nfuture_key = kept\nscan_ms = 1500\nspoken_menu = no\n");
  ReadChoices();
  EXPECT_FALSE(Choices.SpokenMenu);
  EXPECT_EQ(Choices.ScanMs, 1500);
  EXPECT_EQ(Choices.Language, "en");
}

TEST(Choices, AFirstSaveMakesTheFile) {
  ChoicesRun run("", {});
  Choices.SpokenQuestions = false;
  SaveChoices();
  std::string text = Slurp(run.File());
  EXPECT_EQ(text.substr(0, 1), "#");
  EXPECT_NE(text.find("\nspoken_questions = no\n"), std::string::npos) << text;
}

}  // namespace

namespace {

// `children =`: picture numbers in the order shown, up to six; what is not
// taken is told word by word.
TEST(Children, TheListKeepsSixPicturesInOrderAndTellsWhatItDrops) {
  const struct {
    const char* text;
    std::vector<int> children;
    std::vector<std::string> dropped;  // "word why"
  } cases[] = {
      {"12 31 7", {12, 31, 7}, {}},
      {"", {}, {}},
      {"  48\t1  ", {48, 1}, {}},
      {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6}, {"7 beyond six", "8 beyond six"}},
      {"12 31 12 31 7", {12, 31, 7}, {"12 repeated", "31 repeated"}},
      {"0 49 -3 +5 5x 300000000000 9",
       {9},
       {"0 not a picture", "49 not a picture", "-3 not a picture", "+5 not a picture",
        "5x not a picture", "300000000000 not a picture"}},
      // A repeat or a number out of range does not take a place of the six.
      {"1 1 99 2 3 4 5 6", {1, 2, 3, 4, 5, 6}, {"1 repeated", "99 not a picture"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<children::Dropped> dropped;
    EXPECT_EQ(children::FromText(c.text, dropped), c.children);
    std::vector<std::string> told;
    for (const auto& d : dropped) told.push_back(d.word + " " + d.why);
    EXPECT_EQ(told, c.dropped);
    EXPECT_EQ(children::ToText(c.children),
              children::ToText(children::FromText(children::ToText(c.children), dropped)));
  }
  ChoicesRun run("children = 3 3 60 4\n", {});
  EXPECT_EQ(Choices.Children, (std::vector<int>{3, 4}));
}

// Where a tap falls on the screen that asks who plays and on the picker.
TEST(Children, PlacesUnderAPointFollowTheLinesDirection) {
  // Two children: places of 100 pixels from x 220.
  EXPECT_EQ(children::WhoPlaceAt(230, 200, 2, false), 0);
  EXPECT_EQ(children::WhoPlaceAt(230, 200, 2, true), 1);
  EXPECT_EQ(children::WhoPlaceAt(419, 200, 2, false), 1);
  EXPECT_EQ(children::WhoPlaceAt(420, 200, 2, false), -1);
  EXPECT_EQ(children::WhoPlaceAt(230, 100, 2, false), -1);
  for (bool rtl : {false, true})
    for (int picture = 1; picture <= 48; ++picture) {
      int left = 0, top = 0;
      children::PickerCell(picture, rtl, left, top);
      EXPECT_EQ(children::PickerPictureAt(left + 35, top + 20, rtl), picture);
    }
  EXPECT_EQ(children::PickerPictureAt(45, 100, false), 1);
  EXPECT_EQ(children::PickerPictureAt(45, 100, true), 8);
  EXPECT_EQ(children::PickerPictureAt(45, 400, false), 0);  // the hint rows
}

}  // namespace
