// Pictures on the program's own screens: the title picture, and what the
// child sees when a picture cannot be loaded or drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "tests/e2e/harness.h"

namespace {

// Cuts QEZ_BINARY at its last slash and names qez-picture beside it, so "build/qez" gives
// "build/qez-picture". The path must hold a slash.
std::string Tool() {
  std::string qez = QEZ_BINARY;
  return qez.substr(0, qez.rfind('/')) + "/qez-picture";
}

// Keeps the trace's order and puts the time in ms before each event, so a comparison checks timing
// as well as text. An event matching both prefixes is added once, which lets a caller pass the
// same prefix twice.
std::vector<std::string> Events(const e2e::Run& run, const std::string& prefix_a,
                                const std::string& prefix_b) {
  std::vector<std::string> out;
  for (const e2e::TraceLine& line : run.trace)
    if (line.event.rfind(prefix_a, 0) == 0 || line.event.rfind(prefix_b, 0) == 0)
      out.push_back(std::to_string(line.ms) + " " + line.event);
  return out;
}

// The screen these texts give when drawn on a cleared screen.
std::vector<uint8_t> TextScreen(uint16_t colour, uint16_t size,
                                const std::vector<std::pair<int, std::string>>& lines) {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  SetColor(colour);
  SetTextStyle(DefaultFont, HorizDir, size);
  for (const auto& [y, text] : lines) OutTextXY(1, y, text);
  // The pixels are copied out of the test process's own framebuffer, so a later call that draws
  // again leaves an earlier result as it was.
  return std::vector<uint8_t>(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight);
}

TEST(PictureScreens, TheTitleShowsPicture47FullSize) {
  e2e::Run run = e2e::RunQez("wait 100\nshot title.png\nkey 1\nwait 100\nquit\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Events(run, "picture", "picture"),
            (std::vector<std::string>{"0 picture load 47 0 0", "0 picture draw 0 0"}));
  std::string render = run.Path("expected.png");
  // The expected image comes from the same data folder, placed at 366,5 where the title is
  // expected to show it.
  std::string command = "'" + Tool() + "' render 47 '" + render + "' --origin 366,5 --data-dir '" +
                        QEZ_RUNTIME_DATA_DIR + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  e2e::Screen expected = e2e::LoadShot(render), shot = e2e::LoadShot(run.Path("title.png"));
  ASSERT_TRUE(expected.ok && shot.ok);
  int compared = 0, different = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 640; ++x)
      if (expected.At(x, y) != Black) ++compared, different += shot.At(x, y) != expected.At(x, y);
  // Without this a blank render would compare nothing and pass with no differences.
  EXPECT_GT(compared, 20000);
  EXPECT_EQ(different, 0);
}

TEST(PictureScreens, AMissingTitlePictureGivesBothErrorScreens) {
  e2e::Options options;
  // The new folder is empty, so the load of picture 47 fails.
  options.args = {"--data-dir", e2e::MakeTempDir()};
  // Each shot is taken 1150 ms into its screen, 50 ms after the tone stops at 1100. The key at
  // 1150 brings the second screen, whose tone ends at 2250, before the shot at 2300.
  e2e::Run run = e2e::RunQez(
      "wait 1150\nshot rdpic.png\nkey x\nwait 1150\nshot status.png\nkey 1\nwait 100\nquit\n",
      options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Events(run, "picture", "tone"),
            (std::vector<std::string>{"0 picture load 47 4 2", "0 tone 440", "1100 tone off",
                                      "1150 picture draw 2 -1", "1150 tone 440", "2250 tone off"}));
  // The short screen is written in the colour and size the title had set.
  EXPECT_TRUE(e2e::LoadShot(run.Path("rdpic.png")).pixels ==
              TextScreen(Yellow, 1, {{1, "error rdpic"}}));
  EXPECT_TRUE(e2e::LoadShot(run.Path("status.png")).pixels ==
              TextScreen(LightRed, 2, {{1, "error:2 pic:47"}, {30, "Picture_Not_Initialized"}}));
}

TEST(PictureScreens, NoMemoryForTheDrawingSettingsIsReported) {
  // A picture that just fits a 2 KB heap, leaving no room for the settings
  // record of the drawing.
  std::string data = e2e::MakeTempDir();
  // The length is given because the data holds zero bytes, at which a plain C string would end.
  std::string picture("\x7b\x05\x0e\x32\x00\x32\x00\x0a\x00\x0a\x00\x7d\x7d", 13);
  // 2034 of the heap's 2048 bytes leave 14.
  picture.resize(2034, '\0');
  e2e::WriteFile(data + "/pict47.grc", picture);
  e2e::Options options;
  options.args = {"--data-dir", data, "--heap-kb", "2"};
  // One key is enough here: the load succeeds, so only the drawing's error screen waits.
  e2e::Run run = e2e::RunQez("wait 1200\nshot status.png\nkey 1\nwait 100\nquit\n", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Events(run, "picture", "picture"),
            (std::vector<std::string>{"0 picture load 47 0 0", "0 picture draw -3 -1"}));
  EXPECT_TRUE(e2e::LoadShot(run.Path("status.png")).pixels ==
              TextScreen(LightRed, 2, {{1, "error:-3 pic:47"}, {30, "Out_Of_Memory          "}}));
}

}  // namespace
