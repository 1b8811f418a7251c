#include "platform/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/audio.h"
#include "platform/timing.h"

namespace {
struct TraceState {
  std::mutex lock;
  std::atomic<std::FILE*> file{nullptr};
} state;
}  // namespace

namespace trace {
bool Enabled() {
  return state.file != nullptr;
}

void Event(const char* format, ...) {
  if (!state.file) return;
  // Events at interrupt time carry the time of the sample being rendered.
  uint64_t ms = audio::InInterrupt() ? audio::SampleMs() : timing::NowMs();
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.file) return;
  std::fprintf(state.file.load(), "%llu %s\n", static_cast<unsigned long long>(ms), text);
}

bool Open(const std::string& path) {
  std::lock_guard<std::mutex> guard(state.lock);
  state.file = std::fopen(path.c_str(), "w");
  return state.file != nullptr;
}

bool Close() {
  std::lock_guard<std::mutex> guard(state.lock);
  std::FILE* file = state.file.exchange(nullptr);
  if (!file) return true;
  // A write error can hide in the stream's buffer until it is flushed.
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  return (std::fclose(file) == 0) && ok;
}
}  // namespace trace
