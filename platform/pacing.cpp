#include "platform/pacing.h"

#include "platform/backend.h"

namespace pacing {
namespace {
// The loop's steps are paced against the clock from its start, not one wait
// after another: a wait that ends late (a busy machine, a slow present) is
// made up by the next steps, so the loop lasts what its steps add up to.
struct PacingState {
  uint64_t begin_ms = 0;
  uint64_t owed_us = 0;  // what the steps so far would have taken
} state;
}  // namespace

void PaceBegin() {
  state.begin_ms = backend::Current().now_ms();
  state.owed_us = 0;
}

void PaceStep(uint32_t cost_us) {
  state.owed_us += cost_us;
  const uint64_t due_ms = state.begin_ms + state.owed_us / 1000;
  const uint64_t now_ms = backend::Current().now_ms();
  if (due_ms > now_ms) backend::Sleep(static_cast<uint32_t>(due_ms - now_ms));
}

}  // namespace pacing
