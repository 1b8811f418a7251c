// The trace: one event a line, "<ms> <event> [args]", to the --trace file.
// Callable from the main flow and from interrupt time (the audio callback);
// lines are written whole, in the order they happen. Does nothing when no
// trace file was asked for. Interrupt time does not wait on the file: its
// lines are handed to the main flow, which writes them before its own next
// line, in WriteHandedLines and in Close (64 KiB of them; past that interrupt
// time writes them itself, so that none is lost).
#pragma once

#include <cstdint>
#include <string>

namespace trace {
// Where the time of a line comes from: the main flow's milliseconds, and at
// interrupt time (in_interrupt true) the time of the sample being rendered.
// The platform installs its own with every reset of its audio engine, before
// any trace is opened; until then lines are stamped 0.
struct Clock {
  uint64_t (*now_ms)();
  bool (*in_interrupt)();
  uint64_t (*sample_ms)();
};
// clock must outlive every later line (a constant of the caller's).
void SetClock(const Clock* clock);

// printf-style; the time prefix is added.
void Event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Main flow: writes the lines interrupt time handed over.
void WriteHandedLines();
// For the platform: open or close the trace file (made as host/outputs.h's
// CreateOutputStream makes it, result set on failure when given). Close is
// false when any line could not be written (a full disk, for instance).
bool Open(const std::string& path, int16_t* result = nullptr);
bool Close();
// In real time each line reaches the file as it is made, so that a check
// watching the file sees an event when it happens; headless runs keep the
// file's buffer.
void WriteLineByLine();
}  // namespace trace
