// PNG files of colour-number images (screenshots, picture renders), and of
// plain RGBA images (the icons made from them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {
// The colours of colour numbers 0..15, as 0xRRGGBB (the graphics layer's
// kPalette for every image of the program's).
using Palette = uint32_t[16];

// Writes width x height colour numbers (0..15) as a PNG in the palette's
// colours, as every output is written (host/outputs.h). false on failure.
bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height,
                  const Palette& palette);
// Writes width x height pixels of 4 bytes (red, green, blue, alpha) as a PNG
// with transparency (icons). false on failure.
bool WriteRgba(const std::string& path, const uint8_t* rgba, int width, int height);
// Reads a PNG and turns each pixel back into its colour number; a pixel that
// is none of the palette's colours becomes 255. false on failure.
bool ReadIndexed(const std::string& path, const Palette& palette, std::vector<uint8_t>& pixels,
                 int& width, int& height);
// Reads a PNG of at most max_side x max_side pixels as 4 bytes a pixel (red,
// green, blue, alpha), rows one after the other. false on failure or when it
// is larger.
bool ReadRgba(const std::string& path, int max_side, std::vector<uint8_t>& rgba, int& width,
              int& height);
}  // namespace png
