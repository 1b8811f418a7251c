// The browser build has no PNG library, and no use for one: screenshots and
// picture renders belong to the headless harness and the tools, which a page
// never runs. Compiled there in place of platform/png.cpp.
#ifdef __EMSCRIPTEN__

#include "platform/png.h"

namespace png {
bool WriteIndexed(const std::string&, const uint8_t*, int, int) {
  return false;
}
bool ReadIndexed(const std::string&, std::vector<uint8_t>& pixels, int& width, int& height) {
  pixels.clear();
  width = height = 0;
  return false;
}
}  // namespace png

#endif  // __EMSCRIPTEN__
