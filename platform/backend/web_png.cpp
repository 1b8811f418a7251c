// The browser build has no PNG library, and no use for one: screenshots and
// picture renders belong to the headless harness and the tools, which a page
// never runs. The page's backend target holds this in place of host/png.cpp.
#include "host/png.h"

namespace png {
bool WriteIndexed(const std::string&, const uint8_t*, int, int, const Palette&) {
  return false;
}
bool ReadIndexed(const std::string&, const Palette&, std::vector<uint8_t>& pixels, int& width,
                 int& height) {
  pixels.clear();
  width = height = 0;
  return false;
}
}  // namespace png
