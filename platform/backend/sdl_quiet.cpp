#include "platform/backend/sdl_quiet.h"

#include <dlfcn.h>

#include <cstdarg>

namespace sdl_quiet {
namespace {

void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}
void IgnoreWayland(const char*, va_list) {}

// The library as SDL loads it (its shared name): the same copy, so the
// handler set here is the one it calls. It stays loaded, for SDL.
void* Library(const char* name) {
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

void QuietAlsa() {
  void* library = Library("libasound.so.2");
  if (!library) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
  if (set) set(IgnoreAlsa);
}

void QuietWayland() {
  void* library = Library("libwayland-client.so.0");
  if (!library) return;
  using Handler = void (*)(const char*, va_list);
  auto set = reinterpret_cast<void (*)(Handler)>(dlsym(library, "wl_log_set_handler_client"));
  if (set) set(IgnoreWayland);
}

}  // namespace sdl_quiet
