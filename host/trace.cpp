#include "host/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "host/byte_ring.h"
#include "host/outputs.h"

namespace {
struct TraceState {
  std::mutex lock;  // the file's: held while writing to it
  std::atomic<std::FILE*> file{nullptr};
  // Lines made at interrupt time, for the main flow to write: a full disk or
  // a slow one must not hold up the sound.
  byte_ring::Ring<1 << 16> handed;
  std::atomic<const trace::Clock*> clock{nullptr};
} state;

// Under the lock, before anything else is written: what interrupt time
// handed over happened before.
void WriteHanded(std::FILE* file) {
  state.handed.Drain(
      [file](const uint8_t* bytes, size_t size) { std::fwrite(bytes, 1, size, file); });
}
}  // namespace

namespace trace {
void SetClock(const Clock* clock) {
  state.clock.store(clock, std::memory_order_release);
}

void Event(const char* format, ...) {
  if (!state.file) return;
  // Events at interrupt time carry the time of the sample being rendered.
  const Clock* clock = state.clock.load(std::memory_order_acquire);
  const bool interrupt = clock && clock->in_interrupt();
  const uint64_t ms = !clock ? 0 : interrupt ? clock->sample_ms() : clock->now_ms();
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char line[sizeof text + 24];
  int size =
      std::snprintf(line, sizeof line, "%llu %s\n", static_cast<unsigned long long>(ms), text);
  if (size <= 0) return;
  // Only if the main flow has not come by to write for a long while does
  // interrupt time write itself.
  if (interrupt && state.handed.Push(line, static_cast<size_t>(size))) return;
  std::lock_guard<std::mutex> guard(state.lock);
  std::FILE* file = state.file.load();
  if (!file) return;
  WriteHanded(file);
  std::fwrite(line, 1, static_cast<size_t>(size), file);
}

void WriteHandedLines() {
  if (!state.file) return;
  std::lock_guard<std::mutex> guard(state.lock);
  if (std::FILE* file = state.file.load()) WriteHanded(file);
}

bool Open(const std::string& path, int16_t* result) {
  std::lock_guard<std::mutex> guard(state.lock);
  int16_t why = 0;
  state.file = files::CreateOutputStream(path, why);
  if (result) *result = why;
  return state.file != nullptr;
}

void WriteLineByLine() {
  std::lock_guard<std::mutex> guard(state.lock);
  if (std::FILE* file = state.file.load()) std::setvbuf(file, nullptr, _IOLBF, 0);
}

bool Close() {
  std::lock_guard<std::mutex> guard(state.lock);
  std::FILE* file = state.file.exchange(nullptr);
  if (!file) return true;
  WriteHanded(file);
  // A write error can hide in the stream's buffer until it is flushed.
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  return (std::fclose(file) == 0) && ok;
}
}  // namespace trace
