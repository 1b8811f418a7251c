// build/qez-picture as the artists and the build use it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/png.h"
#include "platform/graph.h"
#include "platform/palette.h"
#include "tests/e2e/harness.h"

namespace {

// Runs the qez-picture program found in the same folder as QEZ_BINARY, through the shell, and
// judges it by its exit code, its two output streams and the files it leaves. Each test works in
// its own temporary folder, and a file compiled by one run is often the input of the next. The
// codes expected are 0 for success, 1 for work that failed and 2 for a command line that cannot be
// read. Every run overwrites out.txt and err.txt in that folder, so a Result carries their text
// away at once.
std::string Tool() {
  std::string qez = QEZ_BINARY;
  return qez.substr(0, qez.rfind('/')) + "/qez-picture";
}

struct Result {
  int exit_code;
  std::string out, err;
};

// Makes one shell word of s, which must not hold a single quote itself.
std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// The shell splits args into words, so a path among them goes through Quote first. Because of the
// cd, relative names in args mean files in dir.
Result RunTool(const std::string& dir, const std::string& args) {
  std::string command =
      "cd " + Quote(dir) + " && " + Quote(Tool()) + " " + args + " >out.txt 2>err.txt";
  int status = std::system(command.c_str());
  // A shell that did not exit normally gives -1, which no test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, e2e::ReadFile(dir + "/out.txt"),
          e2e::ReadFile(dir + "/err.txt")};
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

TEST(PictureTool, UsageErrorsExitWith2) {
  std::string dir = e2e::MakeTempDir();
  for (const char* args : {"", "bogus", "compile a.pic", "decompile", "render 1",
                           "render 1 x.png --scale 1/0", "render 1 x.png --origin 5",
                           "render 1 x.png --frobnicate", "sheet", "pack xx", "--data-dir"}) {
    Result r = RunTool(dir, args);
    EXPECT_EQ(r.exit_code, 2) << args;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << args;
  }
  Result help = RunTool(dir, "--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("compile SRC.pic OUT.grc"), std::string::npos);
}

TEST(PictureTool, CompileWritesThePictureOrNothing) {
  std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/good.pic", "# a dot\nellipse yellow 30,40 0,0\n");
  Result r = RunTool(dir, "compile good.pic good.grc");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The length 13 is given because the bytes hold zeros, at the first of which a plain literal
  // would end. 30 and 40 are stored as 16-bit numbers, low byte first: 1e 00 and 28 00.
  EXPECT_EQ(e2e::ReadFile(dir + "/good.grc"),
            std::string("\x7b\x05\x0e\x1e\x00\x28\x00\x00\x00\x00\x00\x7d\x7d", 13));

  // The radius is missing on the third line; the blank second line counts too, hence the 3 in the
  // message. The good first line must not leave a partial output.
  e2e::WriteFile(dir + "/bad.pic", "circle red 1,1 5\n\ncircle red 1,1\n");
  r = RunTool(dir, "compile bad.pic bad.grc");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("bad.pic:3: expected: circle COLOUR x,y R", 0), 0u) << r.err;
  EXPECT_FALSE(Exists(dir + "/bad.grc"));

  std::string big;
  for (int i = 0; i < 16384; ++i) big += "bytes 1\n";
  e2e::WriteFile(dir + "/big.pic", big);
  r = RunTool(dir, "compile big.pic big.grc");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("16384"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir + "/big.grc"));

  r = RunTool(dir, "compile missing.pic x.grc");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(Exists(dir + "/x.grc"));
}

TEST(PictureTool, DecompiledPicturesCompileBackExactly) {
  std::string dir = e2e::MakeTempDir();
  // Unlike the compiled picture above, this one ends in ff 7b and not in 7d 7d, and the round trip
  // must still give back every byte.
  std::string odd("\x7b\x02\x04\x01\x00\x01\x00\x05\x00\x00\x7d\xff\x7b", 13);
  e2e::WriteFile(dir + "/odd.grc", odd);
  for (std::string file : {dir + "/odd.grc", std::string(QEZ_RUNTIME_DATA_DIR) + "/pict47.grc"}) {
    Result r = RunTool(dir, "decompile " + Quote(file));
    ASSERT_EQ(r.exit_code, 0) << file;
    e2e::WriteFile(dir + "/back.pic", r.out);
    // Stopping here matters: on the second pass the back.grc of the first is still in the folder.
    ASSERT_EQ(RunTool(dir, "compile back.pic back.grc").exit_code, 0) << r.out;
    EXPECT_EQ(e2e::ReadFile(dir + "/back.grc"), e2e::ReadFile(file)) << file;
  }
}

TEST(PictureTool, RenderDrawsThroughTheProgramsInterpreter) {
  std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/dot.pic", "ellipse yellow 30,40 0,0\n");
  // x and y are where the dot at 30,40 should land. Halved from the origin 100,100 it is at 100 +
  // 15, 100 + 20; with a stretch of -1, x counts leftwards from 620, giving 590, and y stays 60.
  struct Case {
    const char* args;
    int x, y;
  } cases[] = {
      {"", 20 + 30, 20 + 40},
      {"--scale 1/2 --origin 100,100", 115, 120},
      {"--stretch -1", 620 - 30, 20 + 40},
  };
  for (const Case& c : cases) {
    Result r = RunTool(dir, std::string("render dot.pic dot.png ") + c.args);
    ASSERT_EQ(r.exit_code, 0) << c.args << r.err;
    e2e::Screen s = e2e::LoadShot(dir + "/dot.png");
    ASSERT_TRUE(s.ok) << c.args;
    // Counted over the whole screen, so a dot drawn in a second place fails as well.
    EXPECT_EQ(s.Count(0, 0, 639, 479, 14), 4) << c.args;
    EXPECT_EQ(s.At(c.x - 1, c.y), 14) << c.args;
    EXPECT_EQ(s.At(c.x + 1, c.y), 14) << c.args;
  }
}

TEST(PictureTool, RenderReportsPicturesThatFail) {
  std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/bad.grc", "\x07");
  Result r = RunTool(dir, "render bad.grc bad.png");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("status 6 (Picture_Data_Bad"), std::string::npos) << r.err;
  // The image is written although the picture failed.
  EXPECT_TRUE(Exists(dir + "/bad.png"));

  r = RunTool(dir, "render 3 none.png --data-dir " + Quote(dir));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("pict3.grc: status 4 detail 2"), std::string::npos) << r.err;
}

TEST(PictureTool, SheetShowsPresentAndMissingPictures) {
  std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/one.pic", "disc white lightgreen solid 90,90 80\n");
  ASSERT_EQ(RunTool(dir, "compile one.pic pict1.grc").exit_code, 0);
  Result r = RunTool(dir, "sheet sheet.png --data-dir .");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("picture 48 of 48"), std::string::npos);
  EXPECT_NE(r.err.find("pict2 missing"), std::string::npos);
  // The space after pict1 matters: without it, the messages for missing pictures such as pict10
  // would match.
  EXPECT_EQ(r.err.find("pict1 "), std::string::npos) << r.err;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(png::ReadIndexed(dir + "/sheet.png", kPalette, pixels, width, height));
  // Picture 1 at six scales: discs of radius 13 to 53 pixels.
  size_t green = std::count(pixels.begin(), pixels.end(), LightGreen);
  // The largest disc alone covers about 8800 pixels (pi times 53 squared), so the lower bound also
  // needs the smaller ones.
  EXPECT_GT(green, 15000u);
  EXPECT_LT(green, 30000u);
}

// A pack's own picture stands for the data folder's while the pack is in
// use; another picture stays the data folder's.
TEST(PictureTool, PackDrawsThePacksOwnPicturesAsTheStoreGivesThem) {
  std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/green.pic", "disc white lightgreen solid 90,90 80\n");
  e2e::WriteFile(dir + "/red.pic", "disc white lightred solid 90,90 80\n");
  ::mkdir((dir + "/lang").c_str(), 0755);
  ::mkdir((dir + "/lang/xx").c_str(), 0755);
  ASSERT_EQ(RunTool(dir, "compile green.pic pict1.grc").exit_code, 0);
  // Same number as the green picture, so the colour on the sheet tells which file was drawn.
  ASSERT_EQ(RunTool(dir, "compile red.pic lang/xx/pict1.grc").exit_code, 0);
  Result r = RunTool(dir, "pack xx pack.png --data-dir .");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const e2e::Screen shot = e2e::LoadShot(dir + "/pack.png");
  ASSERT_TRUE(shot.ok);
  EXPECT_GT(shot.Count(0, 0, 639, 479, LightRed), 10000);
  EXPECT_EQ(shot.Count(0, 0, 639, 479, LightGreen), 0);
  Result none = RunTool(dir, "pack yy none.png --data-dir .");
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("the pack yy has no pictures of its own"), std::string::npos);
}

// Each pack's words in its pictures (23 the block, 24 the book, 26 the stop
// sign), at the scales activities 5 and 7 draw them at.
TEST(PictureTool, EachPacksOwnPicturesMatchTheirGoldens) {
  namespace fs = std::filesystem;
  // Counts the packs compared, so that a loop which finds none does not pass.
  int packs = 0;
  for (const fs::directory_entry& pack :
       fs::directory_iterator(std::string(QEZ_SOURCE_DIR) + "/data/lang")) {
    if (!fs::is_directory(pack.path() / "pictures")) continue;
    const std::string code = pack.path().filename().string();
    SCOPED_TRACE(code);
    std::string dir = e2e::MakeTempDir();
    // The codes come from the source tree but the pictures from the runtime data folder, which
    // must therefore hold the same packs.
    Result r = RunTool(dir, "pack " + code + " pack.png --data-dir " + Quote(QEZ_RUNTIME_DATA_DIR));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(e2e::DiffersFromGoldenFile(e2e::LoadShot(dir + "/pack.png"),
                                         e2e::PackGoldenPath(code, "pictures")),
              0)
        << "if the change is meant, run tools/regenerate_golden.sh";
    ++packs;
  }
  EXPECT_GT(packs, 0);
}

}  // namespace
