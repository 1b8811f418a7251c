// The harness's script as it is read: every line parsed and checked before
// anything runs, and kept compactly, as a script may be millions of lines.
// The commands and their words are the contract of docs/design.md, section 5.
// Main flow only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace headless {

enum class Kind : uint8_t {
  kWait,
  kKeys,
  kHold,
  kMouse,
  kPress,
  kRelease,
  kClick,
  kTap,
  kTouch,
  kPad,
  kShot,
  kQuit
};

// A script may be millions of lines, all parsed before anything runs, so a
// command is 20 bytes whatever it is; key codes and file names stand in the
// harness's pools. Beyond its kind and line a command has:
//   wait, hold, touch, pad: ms            keys, shot: first, count (in the pools)
//   mouse, click, tap, touch: x, y (tap: a second finger at x2, y2 when x2 >= 0)
//   code: the key of a hold, the button of a pad, press, release or click
struct Command {
  Kind kind = Kind::kWait;
  uint8_t code = 0;
  uint16_t count = 0;  // a line is at most kMaxScriptLine characters
  uint32_t line = 0;
  uint32_t ms_or_first = 0;
  int16_t x = 0, y = 0, x2 = -1, y2 = -1;
};
static_assert(sizeof(Command) == 20);

// Scripts larger than this are refused: one that grows without end (from a
// pipe) would otherwise take all the memory before it is checked.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;
constexpr size_t kMaxScriptLine = 64 * 1024;

// The parsed script. Deques grow without copying what they hold, so memory
// stays a few times the script's size while it is read.
struct Script {
  std::deque<Command> commands;
  // Key codes: a code, or -(scan code) - 1 for an extended key.
  std::deque<int16_t> keys;
  std::string names;  // the file names of shots, one after the other
};

// Reads the script from fd into script; false after saying why on stderr (a
// line's error with its number, a script too large, a read that failed).
bool ReadScript(int fd, const std::string& name, Script& script);

}  // namespace headless
