// qez-montage: puts screenshots side by side on one PNG, for the README.
// Usage: qez-montage OUT.png COLUMNS IN.png [IN.png ...]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/png.h"
#include "platform/palette.h"

// Reads the input screenshots as palette indexes, requires them to share the size of the first,
// then copies them row by row into a grid on one indexed canvas. OUT.png is written last, after
// the inputs have been read and compared, so a bad input leaves it untouched. Exit code 2 means
// bad arguments, 1 an image that could not be read, matched or written.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: qez-montage OUT.png COLUMNS IN.png [IN.png ...]\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, so the check below refuses that too.
  int columns = std::atoi(argv[2]);
  if (columns < 1) {
    std::fprintf(stderr, "qez-montage: COLUMNS must be 1 or more\n");
    return 2;
  }
  constexpr int kGap = 8;
  std::vector<std::vector<uint8_t>> images;
  int width = 0, height = 0;
  for (int i = 3; i < argc; ++i) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!png::ReadIndexed(argv[i], kPalette, pixels, w, h)) {
      std::fprintf(stderr, "qez-montage: cannot read %s\n", argv[i]);
      return 1;
    }
    if (!images.empty() && (w != width || h != height)) {
      std::fprintf(stderr, "qez-montage: %s is not %dx%d like the first image\n", argv[i], width,
                   height);
      return 1;
    }
    width = w;
    height = h;
    images.push_back(std::move(pixels));
  }
  int count = static_cast<int>(images.size());
  // Rounded up: 5 images in 3 columns give (5 + 2) / 3 = 2 rows.
  int rows = (count + columns - 1) / columns;
  int cols = count < columns ? count : columns;
  int out_w = cols * width + (cols - 1) * kGap, out_h = rows * height + (rows - 1) * kGap;
  std::vector<uint8_t> out(static_cast<size_t>(out_w) * out_h, 8);  // dark grey between shots
  for (int n = 0; n < count; ++n) {
    // In 3 columns, image 4 lands in column 4 % 3 = 1, row 4 / 3 = 1.
    int ox = (n % columns) * (width + kGap), oy = (n / columns) * (height + kGap);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t c = images[n][static_cast<size_t>(y) * width + x];
        out[static_cast<size_t>(oy + y) * out_w + ox + x] = c == 255 ? 0 : c;
      }
  }
  if (!png::WriteIndexed(argv[1], out.data(), out_w, out_h, kPalette)) {
    std::fprintf(stderr, "qez-montage: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
