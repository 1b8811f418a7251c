/*
 * Converts between PNG files and pixel buffers through libpng's simplified API, either as indexes
 * into a 16-colour palette or as RGBA bytes. Both writers describe the picture in a png_image and
 * share one encoder, which hands the finished bytes to files::WriteOutput. The readers let libpng
 * parse the header, choose the pixel format, size the buffer from it and only then decode. Failure
 * comes back as a plain false, without the reason.
 */
#include "host/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "host/outputs.h"

namespace png {
namespace {
png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

// Made in memory, then written whole as every output is: a shot named after
// a device, a FIFO, a stranger's link or the settings is refused.
bool WriteImage(const std::string& path, png_image& image, const void* pixels, int row_bytes,
                const void* colormap) {
  // With no buffer given, libpng only reports the bytes needed; the second call encodes into a
  // buffer of that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, row_bytes, colormap))
    return false;
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, row_bytes, colormap))
    return false;
  bytes.resize(size);
  return files::WriteOutput(path, bytes) == 0;
}
}  // namespace

bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height,
                  const Palette& palette) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = 16;
  uint8_t colormap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    // Entries are 0xRRGGBB: 0x55AAFF gives the bytes 55, AA, FF.
    colormap[i * 3 + 0] = static_cast<uint8_t>(palette[i] >> 16);
    colormap[i * 3 + 1] = static_cast<uint8_t>(palette[i] >> 8);
    colormap[i * 3 + 2] = static_cast<uint8_t>(palette[i]);
  }
  std::vector<uint8_t> clamped(pixels, pixels + static_cast<size_t>(width) * height);
  // Keeps every index inside the 16-entry colormap by its low four bits: 17 becomes 1, and the 255
  // ReadIndexed leaves for an unknown colour becomes 15.
  for (uint8_t& p : clamped) p &= 15;
  return WriteImage(path, image, clamped.data(), width, colormap);
}

bool WriteRgba(const std::string& path, const uint8_t* rgba, int width, int height) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGBA);
  return WriteImage(path, image, rgba, width * 4, nullptr);
}

bool ReadIndexed(const std::string& path, const Palette& palette, std::vector<uint8_t>& pixels,
                 int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // 255 marks a pixel whose colour is not in the palette; matching is exact, with no nearest
  // colour.
  pixels.assign(static_cast<size_t>(width) * height, 255);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t c = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    // No early exit, so of equal palette entries the highest index wins.
    for (int k = 0; k < 16; ++k)
      if (palette[k] == c) pixels[i] = static_cast<uint8_t>(k);
  }
  return true;
}

bool ReadRgba(const std::string& path, int max_side, std::vector<uint8_t>& rgba, int& width,
              int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  const auto side = static_cast<png_uint_32>(max_side);
  // Checked from the header, before memory is taken for the pixels. Leaving without
  // png_image_finish_read means freeing libpng's state here.
  if (image.width > side || image.height > side) return png_image_free(&image), false;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace png
