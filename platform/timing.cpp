#include "platform/timing.h"

#include <chrono>

#include "host/options.h"
#include "host/trace.h"
#include "platform/backend.h"
#include "platform/machine.h"

namespace {
// A linear congruential generator (multiplier 134775813, increment 1) whose
// high bits give RandomBelow.
struct RandomState {
  uint32_t seed = 1;
} random_state;
}  // namespace

void ToneOn(uint32_t hz) {
  if (hz <= 18) return;
  trace::Event("tone %u", hz);
  uint32_t divisor = 1193181u / hz;
  machine::PortOut(0x43, 0xB6);  // channel 2, low then high byte, square wave
  machine::PortOut(0x42, static_cast<uint8_t>(divisor & 0xFF));
  machine::PortOut(0x42, static_cast<uint8_t>(divisor >> 8));
  machine::PortOut(0x61, machine::PortIn(0x61) | 0x03);
}

void ToneOff() {
  trace::Event("tone off");
  machine::PortOut(0x61, machine::PortIn(0x61) & 0xFC);
}

void WaitMs(uint32_t ms) {
  backend::Sleep(ms);
}

int RandomBelow(int n) {
  random_state.seed = random_state.seed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(random_state.seed) * static_cast<uint32_t>(n)) >>
                          32);
}

void ReseedRandom() {
  uint64_t ms = timing::NowMs();
  if (CurrentOptions().headless) {
    // A pure function of --seed and the virtual time of the call.
    random_state.seed = CurrentOptions().seed * 2654435761u ^ static_cast<uint32_t>(ms * 40503u);
    return;
  }
  // The time of day, in the hundredths of a second the PC clock gives.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto cs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 10;
  random_state.seed = static_cast<uint32_t>(cs % (24LL * 3600 * 100));
}

namespace timing {
uint64_t NowMs() {
  return backend::Current().now_ms();
}
void SeedRandom(uint32_t seed) {
  random_state.seed = seed;
}
}  // namespace timing
