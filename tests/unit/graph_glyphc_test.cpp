// The glyph compiler: what it makes of a good source, and that a glyph drawn
// wrong stops the build with the file and line to fix.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tool is built beside the run-time data directory's parent.
const fs::path kGlyphc = fs::path(QEZ_RUNTIME_DATA_DIR).parent_path() / "tools" / "glyphc";

// Each test runs the real tool as a child process and judges it by its exit code, its error text
// and the file it writes. The process id in the directory's name keeps test processes running at
// the same time out of each other's files.
class Glyphc : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glyphc_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs glyphc --first 65 --count 4 on the source; returns its exit code.
  int Run(const std::string& source, const std::string& first = "65") {
    // The temporary stream closes at the end of this statement, so the whole source is written out
    // before the tool reads it.
    std::ofstream(dir_ / "in.txt") << source;
    const std::string command = kGlyphc.string() + " --first " + first + " --count 4 --symbol G " +
                                (dir_ / "in.txt").string() + " " + (dir_ / "out.cpp").string() +
                                " 2>" + (dir_ / "err.txt").string();
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code itself. A tool ended by a signal gives
    // -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that does not exist reads as an empty string.
  std::string Read(const char* name) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The array's bytes, leaving out the comments that name each glyph.
  std::vector<int> Bytes() {
    std::vector<int> bytes;
    std::istringstream lines(Read("out.cpp"));
    std::string line;
    const std::regex hex("0x([0-9A-F]{2})");
    bool in_array = false;
    while (std::getline(lines, line)) {
      if (line.find("] = {") != std::string::npos) in_array = true;
      if (!in_array) continue;
      line = line.substr(0, line.find("//"));
      // The pattern takes upper-case digits only; lower-case output would give too few bytes and
      // fail the comparison.
      for (std::sregex_iterator i(line.begin(), line.end(), hex), end; i != end; ++i)
        bytes.push_back(std::stoi((*i)[1], nullptr, 16));
    }
    return bytes;
  }

  fs::path dir_;
};

const std::string kGlyphB =
    "glyph 66 B\n"
    "######..\n##...##.\n##...##.\n######..\n##...##.\n##...##.\n######..\n........\n";

TEST_F(Glyphc, CompilesRowsToBytesWithBlanksBetween) {
  const std::string source =
      "# a comment\n"
      "\n"
      "glyph 0x41 A\n"
      "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\r\n" +
      kGlyphB + "\n\n";
  ASSERT_EQ(Run(source), 0) << Read("err.txt");
  const std::vector<int> want = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,  // A
                                 0xFC, 0xC6, 0xC6, 0xFC, 0xC6, 0xC6, 0xFC, 0x00,  // B
                                 0,    0,    0,    0,    0,    0,    0,    0,     // C: none
                                 0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(Bytes(), want);
  EXPECT_NE(Read("out.cpp").find("extern const uint8_t G[32];"), std::string::npos);
}

// A glyph short of rows is reported at its own header line, not at the next header or the end of
// the file where the lack shows. 0x45 is 69, one past the last of the four codes from 65.
TEST_F(Glyphc, MalformedSourcesNameTheFileAndLine) {
  struct Case {
    std::string source;
    int line;
    const char* says;
  } cases[] = {
      {"glyph 65\n#######\n", 2, "7 characters"},
      {"glyph 65\n#########\n", 2, "9 characters"},
      {"glyph 65\n....x...\n", 2, "neither"},
      {"glyph 65\n........\n........\n" + kGlyphB, 1, "fewer than 8 rows"},
      {"glyph 65\n........\n", 1, "fewer than 8 rows"},
      {"glyph 64\n", 1, "outside 65..68"},
      {"glyph 0x45\n", 1, "outside 65..68"},
      {kGlyphB + kGlyphB, 10, "given twice"},
      {"glyph 0xZZ\n", 1, "not a number"},
      {"glyph -1\n", 1, "not a number"},
      {"hello\n", 1, "expected"},
      {kGlyphB + "........\n", 10, "expected"},
  };
  for (const Case& c : cases) {
    // A file left by an earlier case would look like the output of a refused source.
    fs::remove(dir_ / "out.cpp");
    EXPECT_EQ(Run(c.source), 1) << c.source;
    const std::string err = Read("err.txt");
    EXPECT_NE(err.find("in.txt:" + std::to_string(c.line) + ": error"), std::string::npos)
        << c.source << " -> " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.source << " -> " << err;
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp")) << c.source;
  }
  // A bad --first is told apart from a bad source by exit code 2 instead of 1.
  EXPECT_EQ(Run(kGlyphB, "-1"), 2);  // usage
  EXPECT_EQ(Run(kGlyphB, "x"), 2);
}

}  // namespace
