// PNG files of colour-number images (screenshots, picture renders), and of
// plain RGBA images (the icons made from them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {
// Writes width x height colour numbers (0..15) as a PNG in the 16 standard
// colours. false on failure.
bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height);
// Writes width x height pixels of 4 bytes (red, green, blue, alpha) as a PNG
// with transparency (icons). false on failure.
bool WriteRgba(const std::string& path, const uint8_t* rgba, int width, int height);
// Reads a PNG and turns each pixel back into its colour number; a pixel that
// is none of the 16 colours becomes 255. false on failure.
bool ReadIndexed(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height);
}  // namespace png
