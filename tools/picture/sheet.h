// The contact sheet: every picture at the scales the program draws it at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sheet {

struct Use {
  int16_t num, den, stretch;
};
// Width and height in picture units of the box a picture must stay inside.
struct Box {
  int width, height;
};

std::vector<Use> UsesOf(int number);
Box BoxOf(int number);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;        // colour numbers, row by row
  std::vector<std::string> problems;  // one line per missing or failing picture
};

// The language packs' own pictures in the data directory (lang/CODE/pict<N>.grc),
// by pack and number: {"en", 23}, ...; those of `code` alone when it is given.
struct PackPicture {
  std::string code;
  int number;
};
std::vector<PackPicture> PackPictures(const std::string& code = "");

// Draws pictures 1..48 from the data directory, then each pack's own, through
// the graphics screen, which it leaves cleared. progress is called before
// each picture with its place in the sheet and the count of all.
Image Build(const std::function<void(int, int)>& progress);

// One 640x480 screen of a pack's own pictures (at most six), each at 2/3 and
// at the scales activities 5 (7/24, 1/3) and 7 (1/6) draw it at, as the
// picture store gives them while the pack is in use. Lines for what is
// missing or fails go in problems.
void DrawPackScreen(const std::string& code, std::vector<std::string>& problems);

}  // namespace sheet
