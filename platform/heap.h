// The heap as the program sees it: blocks taken from a budget, with the size of
// the largest free block for callers that check before they allocate. Tests can
// lower the budget to exercise out-of-memory paths for real.
#pragma once

#include <cstddef>
#include <cstdint>

void* HeapAlloc(uint32_t bytes);  // nullptr when the budget does not allow it
void HeapFree(void* block, uint32_t bytes);
uint32_t MaxAvail();

namespace heap {
inline constexpr uint32_t kDefaultBudget = 400u * 1024u;
void SetBudget(uint32_t bytes);
uint32_t InUse();
}  // namespace heap
