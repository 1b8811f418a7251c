/*
 * Hands out malloc blocks against a byte budget; HeapFree must be given the size that was
 * allocated, since no block records it.
 */
#include "platform/heap.h"

#include <cstdlib>

namespace {
struct HeapState {
  uint32_t budget = heap::kDefaultBudget;
  uint32_t in_use = 0;
} state;
}  // namespace

void* HeapAlloc(uint32_t bytes) {
  if (bytes > MaxAvail()) return nullptr;
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block) state.in_use += bytes;
  return block;
}

void HeapFree(void* block, uint32_t bytes) {
  if (!block) return;
  std::free(block);
  state.in_use = bytes > state.in_use ? 0 : state.in_use - bytes;
}

uint32_t MaxAvail() {
  // A budget lowered below what is in use gives 0, not a wrapped huge number.
  return state.budget > state.in_use ? state.budget - state.in_use : 0;
}

namespace heap {
void SetBudget(uint32_t bytes) {
  state.budget = bytes;
}
uint32_t InUse() {
  return state.in_use;
}
}  // namespace heap
