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

// Draws pictures 1..48 from the data directory through the graphics screen,
// which it leaves cleared. progress is called before each picture.
Image Build(const std::function<void(int)>& progress);

}  // namespace sheet
