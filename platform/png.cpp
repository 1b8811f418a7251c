/*
 * Converts between pixel buffers and PNG files through libpng's simplified API. Indexed pictures
 * carry the 16 colours of kPalette as their colour map when written, and are matched back against
 * it by colour when read, so the index order in the file does not matter.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/palette.h"

namespace png {
namespace {
// Zeroing comes first because libpng expects the remaining fields, among them its opaque pointer,
// to be null at the start.
png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}
}  // namespace

bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = 16;
  uint8_t colormap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    // Palette entries are 0xRRGGBB: 0x123456 gives the bytes 0x12, 0x34, 0x56.
    colormap[i * 3 + 0] = static_cast<uint8_t>(kPalette[i] >> 16);
    colormap[i * 3 + 1] = static_cast<uint8_t>(kPalette[i] >> 8);
    colormap[i * 3 + 2] = static_cast<uint8_t>(kPalette[i]);
  }
  std::vector<uint8_t> clamped(pixels, pixels + static_cast<size_t>(width) * height);
  // Keeps each index inside the 16-entry map: 17 becomes 1.
  for (uint8_t& p : clamped) p &= 15;
  std::FILE* file = files::CreateRegular(path);
  if (!file) return false;
  bool ok = png_image_write_to_stdio(&image, file, 0, clamped.data(), width, colormap) != 0;
  ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
  // fclose stands before ok so that it runs even after a failed write.
  ok = std::fclose(file) == 0 && ok;
  // Nothing half-written stays behind, as libpng's own file writer leaves none.
  if (!ok) std::remove(path.c_str());
  return ok;
}

bool WriteRgba(const std::string& path, const uint8_t* rgba, int width, int height) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGBA);
  return png_image_write_to_file(&image, path.c_str(), 0, rgba, width * 4, nullptr) != 0;
}

// The outputs are touched only once the picture has been decoded. A pixel whose colour is not
// exactly in the palette becomes 255.
bool ReadIndexed(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer from the format: three bytes a
  // pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.assign(static_cast<size_t>(width) * height, 255);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t c = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    for (int k = 0; k < 16; ++k)
      if (kPalette[k] == c) pixels[i] = static_cast<uint8_t>(k);
  }
  return true;
}

}  // namespace png
