#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/trace.h"

namespace {
// The type-ahead buffer, as the PC keeps it: a ring of codes.
struct KeyBuffer {
  uint8_t codes[keyboard::kBufferCodes] = {};
  int head = 0;
  int count = 0;
} buffer;

bool Push(uint8_t code) {
  if (buffer.count >= keyboard::kBufferCodes) return false;
  buffer.codes[(buffer.head + buffer.count) % keyboard::kBufferCodes] = code;
  ++buffer.count;
  return true;
}

uint8_t Pop() {
  uint8_t code = buffer.codes[buffer.head];
  buffer.head = (buffer.head + 1) % keyboard::kBufferCodes;
  --buffer.count;
  return code;
}
}  // namespace

bool KeyWaiting() {
  if (buffer.count > 0) return true;
  backend::Current().poll_idle();
  return buffer.count > 0;
}

uint8_t ReadKeyCode() {
  while (buffer.count == 0) backend::Current().block_for_input();
  uint8_t code = Pop();
  trace::Event("read %d", code);
  return code;
}

namespace keyboard {
void PushCode(uint8_t code) {
  Push(code);
}

void PushExtended(uint8_t scan_code) {
  if (buffer.count + 2 > kBufferCodes) return;
  Push(0);
  Push(scan_code);
}

void Clear() {
  buffer = KeyBuffer{};
}
int CodesWaiting() {
  return buffer.count;
}
}  // namespace keyboard
