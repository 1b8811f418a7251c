// qez.conf's lines: what reads as a choice, and what a change keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/conf.h"
#include "platform/files.h"

namespace {

// Checks that settings text survives being parsed, queried, changed and written back. The tests
// share this sample, which mixes both line ends, loose spacing, a repeated key, a line without a
// key and a last line without an end. Parse turns it into lines, Get and Set work on those, and
// Text, or Write and Read, take them out and back.
const char kFile[] =
    "# a parent's note\r\n"
    "  scan_ms =  1500  \r\n"
    "colour = blue # not a comment\n"
    "no equals sign here\n"
    "\n"
    "scan_ms=2000\n"
    "voices = /home/a b/#clips";

// A '#' opens a comment only at the start of a line; later it belongs to the value, as in the
// colour and the path.
TEST(Conf, ValuesAreTrimmedAndTheLastOfAKeyCounts) {
  const conf::File file = conf::Parse(kFile);
  const struct {
    const char* key;
    const char* value;  // nullptr: not there
  } cases[] = {
      {"scan_ms", "2000"},
      {"colour", "blue # not a comment"},
      {"voices", "/home/a b/#clips"},
      {"# a parent's note", nullptr},
      {"no equals sign here", nullptr},
      {"language", nullptr},
  };
  for (const auto& c : cases) {
    std::string value;
    EXPECT_EQ(conf::Get(file, c.key, value), c.value != nullptr) << c.key;
    if (c.value) {
      EXPECT_EQ(value, c.value) << c.key;
    }
  }
}

// Set rewrites the last scan_ms line, the one Get reads, and leaves the earlier 1500 with its odd
// spacing. A new key goes at the end, and Text ends each line with a plain newline.
TEST(Conf, AChangeTouchesOneLineAndKeepsEveryOther) {
  conf::File file = conf::Parse(kFile);
  ASSERT_TRUE(conf::Set(file, "scan_ms", "0"));
  ASSERT_TRUE(conf::Set(file, "language", "he"));
  EXPECT_EQ(conf::Text(file),
            "# a parent's note\n"
            "  scan_ms =  1500  \n"
            "colour = blue # not a comment\n"
            "no equals sign here\n"
            "\n"
            "scan_ms = 0\n"
            "voices = /home/a b/#clips\n"
            "language = he\n");
  // Nothing that would not read back as the same choice is written.
  for (auto [key, value] : {std::pair{"scan_ms", "1\nlanguage = xx"},
                            {"a b", "1"},
                            {"a=b", "1"},
                            {"#a", "1"},
                            {"", "1"},
                            {"scan_ms", " 1"},
                            {"scan_ms", "1\r"}}) {
    // A refused Set must leave the lines untouched, not half changed.
    conf::File before = file;
    EXPECT_FALSE(conf::Set(file, key, value)) << key;
    EXPECT_EQ(file.lines, before.lines);
  }
}

TEST(Conf, AFileThatCannotBeReadWholeIsRefusedNotCut) {
  const std::string dir = ::testing::TempDir() + "qez-conf-XXXXXX";
  std::string made = dir;
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  conf::File file;
  // No file counts as an empty one, not as an error.
  EXPECT_EQ(conf::Read(made + "/none.conf", file), 0);
  EXPECT_TRUE(file.lines.empty());
  EXPECT_EQ(conf::Read(made, file), files::kAccessDenied);  // a folder
  // One byte over the limit, and all of it a comment, so only the size can be the reason for
  // refusal.
  std::ofstream(made + "/big.conf") << std::string(conf::kMaxBytes + 1, '#');
  EXPECT_EQ(conf::Read(made + "/big.conf", file), files::kAccessDenied);
  EXPECT_TRUE(file.lines.empty());

  file = conf::Parse(kFile);
  ASSERT_EQ(conf::Write(made + "/qez.conf", file), 0);
  conf::File back;
  ASSERT_EQ(conf::Read(made + "/qez.conf", back), 0);
  EXPECT_EQ(back.lines, file.lines);
}

}  // namespace
