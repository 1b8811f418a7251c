/*
 * Checks how a command line becomes an Options record, or is refused with a reason. Tables of
 * argument lists go through one helper into ParseOptions, and the tests then compare the fields it
 * filled or look for the telling part of the error text. Error texts are mostly matched by a
 * fragment, so their wording may change around it. The last test holds the help text against a
 * list of option names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/options.h"

namespace {

// Takes the arguments by value, so putting the program's name in front leaves the caller's table
// as it was.
bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
  args.insert(args.begin(), "qez");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, TheSwitchIsTheFirstPlainArgumentWhereverTheOptionsStand) {
  // A value that belongs to an option is not a plain argument: the 2 after --scale and the /x
  // after --data-dir are used up by their options, so /b23 is the first plain one in the last row.
  struct Case {
    std::vector<const char*> args;
    bool has_switch;
    std::string music_switch;
  } cases[] = {
      {{}, false, ""},
      {{"/B240"}, true, "/B240"},
      {{"--fullscreen", "/S", "--scale", "2"}, true, "/S"},
      {{"x"}, true, "x"},  // neither /B nor /S: the program ignores it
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
  // The port is read as hexadecimal and the interrupt after the colon may be left out, which gives
  // 7: "220" means 0x220 and 7, "240:5" means 0x240 and 5. For "none" the port and interrupt are
  // not compared.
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
    // A value accepted against the table goes to the other branch as well, where the missing
    // reason is a second failure.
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
  // --headless and --script are each refused without the other; HeadlessValues shows the pair
  // accepted.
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

TEST(Options, AFlagGivenAValueIsRefused) {
  // "--kiosk=no" read as the bare flag turned the child-proof mode on.
  for (const char* arg : {"--kiosk=no", "--headless=1", "--fullscreen=", "--desktop=yes",
                          "--help=all", "--version=2"}) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse({arg}, o, error)) << arg;
    // The two pointers bound the part before the equals sign, so "--kiosk=no" gives "--kiosk". An
    // empty value, as in "--fullscreen=", counts as a value too.
    const std::string name(arg, std::strchr(arg, '='));
    EXPECT_EQ(error, name + " takes no value") << arg;
  }
}

TEST(Options, PlainArgumentsWithHelpOrVersionAreKeptToBeNamed) {
  struct Case {
    std::vector<const char*> args;
    // The switch itself is not listed, so "/S" alone leaves this empty. With --help or --version
    // every plain argument is listed, even one that stands before the option.
    std::vector<std::string> ignored;
  } cases[] = {
      {{"/S"}, {}},
      {{"--version", "extra"}, {"extra"}},
      {{"x", "--help", "y"}, {"x", "y"}},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << error;
    EXPECT_EQ(o.ignored, c.ignored) << c.args[0];
  }
}

TEST(Options, ASecondPlainArgumentOrAReportNotNamedAsAPageIsRefusedByName) {
  // Taken for the switch, `--report myreport` wrote another file.
  const struct {
    std::vector<const char*> args;
    // The quotes are part of the match: the message has to name the offending argument itself.
    const char* named;  // nullptr: accepted
    const char* report_file;
  } cases[] = {
      {{"/S", "extra", "--fullscreen"}, "'extra'", ""},
      {{"/s", "/B220"}, "'/B220'", ""},
      {{"--report", "myreport"}, "'myreport'", ""},
      {{"--report", "/dev/full"}, "'/dev/full'", ""},
      {{"--report=notes.txt"}, "'notes.txt'", ""},
      {{"--report", "/S"}, "'/S'", ""},
      {{"/S", "--report", "r.html"}, nullptr, "r.html"},
      {{"--report", "r.htm"}, nullptr, "r.htm"},
      {{"--report", "-"}, nullptr, "-"},
      {{"--report", "--lang", "en"}, nullptr, "qez-report.html"},
  };
  for (const auto& c : cases) {
    // The last argument tells the rows apart in a failure, since many begin with the same one.
    SCOPED_TRACE(c.args.back());
    Options o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), c.named == nullptr) << error;
    if (c.named) {
      EXPECT_NE(error.find(c.named), std::string::npos) << error;
    } else {
      // In the last row --lang is an option and not a file name, so --report falls back to its
      // default page; a lone "-" is taken as a value.
      EXPECT_EQ(o.report_file, c.report_file);
    }
  }
}

TEST(Options, HeadlessValues) {
  Options o;
  std::string error;
  // Mixes the two spellings, "--script=-" with an equals sign and "--seed 42" with a space.
  ASSERT_TRUE(Parse({"--headless", "--script=-", "--seed", "42", "--trace", "t.txt", "--audio-out",
                     "a.wav", "--heap-kb", "16"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.trace_path, "t.txt");
  EXPECT_EQ(o.audio_out, "a.wav");
  // Given in kilobytes and kept in bytes: 16 becomes 16384.
  EXPECT_EQ(o.heap_budget, 16u * 1024);
}

// The lasting choices' options, spelt as their qez.conf keys too.
TEST(Options, ChoicesTakeTheirValuesOrSayWhatTheyWant) {
  const struct {
    std::vector<const char*> args;
    // A part of the message that says what would have been accepted. Values are matched whole and
    // by case, so "Yes" and level "22" are refused; a scan time of 0 is allowed although the range
    // starts at 250.
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{"--spoken-questions", "no", "--spoken-menu=yes", "--scan", "1500"}, nullptr},
      {{"--scan-ms=0", "--language", "en-GB", "--progress", "none", "--voices", "/v"}, nullptr},
      {{"--spoken-questions", "1"}, "yes or no"},
      {{"--spoken-menu", "Yes"}, "yes or no"},
      {{"--scan", "100"}, "250 to 60000"},
      {{"--scan", "60001"}, "250 to 60000"},
      {{"--scan", "-5"}, "250 to 60000"},
      {{"--lang", "../he"}, "language code"},
      {{"--lang="}, "needs a value"},
      {{"--voices", "a\nb"}, "a folder"},
      {{"--level", "auto"}, nullptr},
      {{"--level", "4"}, "auto, 1, 2 or 3"},
      {{"--level", "22"}, "auto, 1, 2 or 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Options o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), c.error == nullptr) << error;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  Options o;
  std::string error;
  ASSERT_TRUE(Parse(cases[0].args, o, error));
  // These fields have three states: -1 not given, 0 no, 1 yes.
  EXPECT_EQ(o.spoken_questions, 0);
  EXPECT_EQ(o.spoken_menu, 1);
  EXPECT_EQ(o.scan_ms, 1500);
  EXPECT_EQ(o.language, "");
  ASSERT_TRUE(Parse(cases[1].args, o, error));
  // The same record held 0 here after the parse before, so -1 shows that ParseOptions starts from
  // the defaults each time.
  EXPECT_EQ(o.spoken_questions, -1);
  EXPECT_EQ(o.scan_ms, 0);
  EXPECT_EQ(o.language, "en-GB");
  // "none" is stored as "no", so code that reads the field has one spelling to test for.
  EXPECT_EQ(o.progress, "no");
  EXPECT_EQ(o.voices, "/v");
  EXPECT_EQ(o.level, -1);
  ASSERT_TRUE(Parse({"--level", "3"}, o, error));
  EXPECT_EQ(o.level, 3);
}

TEST(Options, HelpNamesEveryOption) {
  std::string help = OptionsHelp("qez");
  // The list is kept by hand: a new option is checked here once its name is added.
  for (const char* name :
       {"--data-dir",    "--fullscreen", "--scale",  "--card",     "--help",
        "--version",     "--headless",   "--script", "--seed",     "--trace",
        "--audio-out",   "--heap-kb",    "/B2x0",    "/S",         "--spoken-questions",
        "--spoken-menu", "--scan",       "--lang",   "--progress", "--voices",
        "--level"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
