// Test hooks of the global memory: injected failures, a heap limit, and counters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win16::testing {

// The nth GlobalAlloc/GlobalReAlloc (and LoadResource, which allocates) from now fails as if
// the heap were full: 1 is the next one. 0 turns the injection off.
void FailGlobalAllocation(unsigned nth);

// Requests that would bring the total size of all live blocks above `bytes` fail as a full heap
// would; 0 removes the limit.
void SetGlobalMemoryLimit(uint64_t bytes);

// Bytes copied because a reallocation had to move a block, since the last reset.
uint64_t GlobalBytesMoved();
void ResetGlobalBytesMoved();

// Blocks allocated and not yet freed, for leak checks.
size_t LiveGlobalBlocks();

}  // namespace win16::testing
