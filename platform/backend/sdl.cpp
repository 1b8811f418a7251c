// Placeholder until the window backend is built.
#include "platform/backend/sdl.h"

#include <cstdio>

namespace sdl_backend {
bool Start(const Options&) {
  std::fprintf(stderr, "qez: the window is not available in this build; use --headless\n");
  return false;
}
}  // namespace sdl_backend
