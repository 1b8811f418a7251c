#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"

namespace {

bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
  args.insert(args.begin(), "qez");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, TheSwitchIsTheFirstPlainArgumentWhereverTheOptionsStand) {
  struct Case {
    std::vector<const char*> args;
    bool has_switch;
    std::string music_switch;
  } cases[] = {
      {{}, false, ""},
      {{"/B240"}, true, "/B240"},
      {{"--fullscreen", "/S", "--scale", "2"}, true, "/S"},
      {{"/s", "/B220"}, true, "/s"},
      {{"--data-dir", "/x", "/b23"}, true, "/b23"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    EXPECT_EQ(o.has_switch, c.has_switch);
    EXPECT_EQ(o.music_switch, c.music_switch);
  }
}

TEST(Options, CardForms) {
  struct Case {
    const char* value;
    bool ok, present;
    uint16_t port;
    int irq;
  } cases[] = {
      {"none", true, false, 0x220, 7}, {"220", true, true, 0x220, 7},
      {"240:5", true, true, 0x240, 5}, {"210:2", true, true, 0x210, 2},
      {"260:3", true, true, 0x260, 3}, {"270", false, false, 0, 0},
      {"225", false, false, 0, 0},     {"220:4", false, false, 0, 0},
      {"", false, false, 0, 0},        {"zz", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    bool ok = Parse({"--card", c.value}, o, error);
    EXPECT_EQ(ok, c.ok) << c.value;
    if (ok && c.ok) {
      EXPECT_EQ(o.card_present, c.present) << c.value;
      if (c.present) {
        EXPECT_EQ(o.card_port, c.port) << c.value;
        EXPECT_EQ(o.card_irq, c.irq) << c.value;
      }
    } else {
      EXPECT_NE(error.find("--card"), std::string::npos);
    }
  }
}

TEST(Options, BadOrIncompleteOptionsAreRefusedWithAReason) {
  const std::vector<std::vector<const char*>> bad = {
      {"--scale"}, {"--scale", "0"}, {"--scale", "x"},      {"--seed", "-1"},
      {"--nope"},  {"--headless"},   {"--script", "s.txt"}, {"--heap-kb", "lots"},
  };
  for (const auto& args : bad) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(Options, HeadlessValues) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "--script=-", "--seed", "42", "--trace", "t.txt", "--audio-out",
                     "a.wav", "--heap-kb", "16"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.trace_path, "t.txt");
  EXPECT_EQ(o.audio_out, "a.wav");
  EXPECT_EQ(o.heap_budget, 16u * 1024);
}

TEST(Options, HelpNamesEveryOption) {
  std::string help = OptionsHelp("qez");
  for (const char* name :
       {"--data-dir", "--fullscreen", "--scale", "--card", "--help", "--version", "--headless",
        "--script", "--seed", "--trace", "--audio-out", "--heap-kb", "/B2x0", "/S"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
