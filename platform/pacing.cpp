#include "platform/pacing.h"

#include "platform/backend.h"

namespace pacing {
namespace {
struct PacingState {
  uint32_t carried_us = 0;
} state;
}  // namespace

void PaceBegin() {
  state.carried_us = 0;
}

void PaceStep(uint32_t cost_us) {
  state.carried_us += cost_us;
  if (state.carried_us < 1000) return;
  uint32_t ms = state.carried_us / 1000;
  state.carried_us %= 1000;
  backend::Current().sleep(ms);
}

}  // namespace pacing
