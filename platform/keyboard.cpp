#include "platform/keyboard.h"

#include <algorithm>

#include "host/trace.h"
#include "platform/backend.h"

namespace {
// The type-ahead buffer, as the PC keeps it: a ring of codes.
struct KeyBuffer {
  uint8_t codes[keyboard::kBufferCodes] = {};
  int head = 0;
  int count = 0;
} buffer;

// Every push so far, kept or dropped: how the pointer tells that keys came
// after its own last input.
uint64_t pushes = 0;

bool Push(uint8_t code) {
  if (buffer.count >= keyboard::kBufferCodes) return false;
  buffer.codes[(buffer.head + buffer.count) % keyboard::kBufferCodes] = code;
  ++buffer.count;
  return true;
}

// The key held down now, and since when (on the backend's clock).
struct HeldKey {
  bool down = false;
  uint8_t code = 0;
  uint64_t since_ms = 0;
} held;

// The wait between two looks at a held key: well under what a hand can tell.
constexpr uint32_t kHoldPollMs = 10;

uint8_t Pop() {
  uint8_t code = buffer.codes[buffer.head];
  buffer.head = (buffer.head + 1) % keyboard::kBufferCodes;
  --buffer.count;
  return code;
}
}  // namespace

bool KeyWaiting() {
  if (buffer.count > 0) return true;
  backend::PollIdle();
  return buffer.count > 0;
}

void WaitForKey() {
  while (buffer.count == 0) backend::BlockForInput();
}

uint8_t ReadKeyCode() {
  WaitForKey();
  uint8_t code = Pop();
  trace::Event("read %d", code);
  return code;
}

namespace keyboard {
void PushCode(uint8_t code) {
  ++pushes;
  Push(code);
}

void PushExtended(uint8_t scan_code) {
  ++pushes;
  if (buffer.count + 2 > kBufferCodes) return;
  Push(0);
  Push(scan_code);
}

void Clear() {
  buffer = KeyBuffer{};
  held = HeldKey{};
}
int CodesWaiting() {
  return buffer.count;
}
uint64_t Pushes() {
  return pushes;
}

void KeyDown(uint8_t code) {
  held = {true, code, backend::Current().now_ms()};
}

void KeyUp(uint8_t code) {
  if (held.down && held.code == code) held = HeldKey{};
}

uint64_t HeldMs(uint8_t code) {
  if (!held.down || held.code != code) return 0;
  return backend::Current().now_ms() - held.since_ms;
}

bool HeldFor(uint8_t code, uint32_t hold_ms) {
  for (;;) {
    if (!held.down || held.code != code) return false;
    uint64_t so_far = HeldMs(code);
    if (so_far >= hold_ms) return true;
    backend::Sleep(static_cast<uint32_t>(std::min<uint64_t>(kHoldPollMs, hold_ms - so_far)));
  }
}
}  // namespace keyboard
