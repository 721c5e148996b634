// Global memory blocks behind 16-bit handles, with amortised growth and the test hooks.
#include <cstring>
#include <utility>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel/block_bytes.h"
#include "win16/kernel/private/memory_testing.h"

namespace {

struct Block {
  bool live = false;
  win16::BlockBytes bytes;  // keeps reserve capacity, so growing step by step stays amortised
  UINT flags = 0;
  unsigned lockCount = 0;
};

struct Heap {
  std::vector<Block> blocks = std::vector<Block>(1);  // entry 0 is never used: handle 0 is none
  WORD lastHandle = 0;
  uint64_t totalSize = 0;
  uint64_t limit = 0;
  unsigned failCountdown = 0;
  uint64_t bytesMoved = 0;
  size_t liveCount = 0;
};

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

Block* Find(HGLOBAL mem) {
  Heap& heap = TheHeap();
  if (mem.value == 0 || mem.value >= heap.blocks.size() || !heap.blocks[mem.value].live) {
    return nullptr;
  }
  return &heap.blocks[mem.value];
}

// Counts one allocation attempt against the injected failure and the limit.
bool Admit(uint64_t extraBytes) {
  Heap& heap = TheHeap();
  if (heap.failCountdown != 0 && --heap.failCountdown == 0) {
    return false;
  }
  return heap.limit == 0 || heap.totalSize + extraBytes <= heap.limit;
}

// The next free handle after the last one given out, so a freed handle stays unused (and a stale
// copy of it is refused) until the table has gone round.
WORD NextHandle() {
  Heap& heap = TheHeap();
  for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
    WORD candidate = static_cast<WORD>(heap.lastHandle + 1);
    if (candidate == 0) {
      candidate = 1;
    }
    heap.lastHandle = candidate;
    if (candidate >= heap.blocks.size()) {
      heap.blocks.resize(candidate + 1);
    }
    if (!heap.blocks[candidate].live) {
      return candidate;
    }
  }
  return 0;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  Heap& heap = TheHeap();
  if (!Admit(bytes)) {
    return {};
  }
  win16::BlockBytes data;
  if (!data.Allocate(bytes, (flags & GMEM_ZEROINIT) != 0)) {
    return {};
  }
  WORD handle = NextHandle();
  if (handle == 0) {
    return {};
  }
  heap.blocks[handle] = Block{true, std::move(data), flags, 0};
  heap.totalSize += bytes;
  ++heap.liveCount;
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  Block* block = Find(mem);
  if (block == nullptr) {
    return {};
  }
  if (flags & GMEM_MODIFY) {
    block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return mem;
  }
  Heap& heap = TheHeap();
  DWORD size = block->bytes.Size();
  uint64_t extra = bytes > size ? bytes - size : 0;
  if (!Admit(extra)) {
    return {};
  }
  if (!block->bytes.Fits(bytes)) {
    // Moving invalidates pointers: a locked block, or a fixed one the caller did not allow to
    // move, stays where it is and the request fails.
    bool mayMove =
        block->lockCount == 0 && ((block->flags & GMEM_MOVEABLE) || (flags & GMEM_MOVEABLE));
    if (!mayMove && block->bytes.Data() != nullptr) {
      return {};
    }
  }
  uint64_t copied = 0;
  if (!block->bytes.Resize(bytes, (flags & GMEM_ZEROINIT) != 0, copied)) {
    return {};
  }
  heap.bytesMoved += copied;
  heap.totalSize = heap.totalSize - size + bytes;
  return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
  Block* block = Find(mem);
  if (block == nullptr || block->bytes.Size() == 0) {
    return nullptr;
  }
  ++block->lockCount;
  return block->bytes.Data();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Block* block = Find(mem);
  if (block == nullptr || block->lockCount == 0) {
    return FALSE;
  }
  --block->lockCount;
  return block->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  Block* block = Find(mem);
  if (block == nullptr) {
    return mem;
  }
  Heap& heap = TheHeap();
  heap.totalSize -= block->bytes.Size();
  --heap.liveCount;
  *block = Block{};
  return {};
}

UINT GlobalFlags(HGLOBAL mem) {
  Block* block = Find(mem);
  if (block == nullptr) {
    return 0;
  }
  UINT flags = static_cast<UINT>(block->lockCount > 0xFF ? 0xFF : block->lockCount);
  if (block->flags & GMEM_DISCARDABLE) {
    flags |= GMEM_DISCARDABLE;
  }
  if (block->bytes.Size() == 0) {
    flags |= GMEM_DISCARDED;
  }
  return flags;
}

DWORD GlobalSize(HGLOBAL mem) {
  Block* block = Find(mem);
  return block ? block->bytes.Size() : 0;
}

void hmemcpy(void* dest, const void* src, LONG count) {
  if (dest == nullptr || src == nullptr || count <= 0) {
    return;
  }
  std::memmove(dest, src, static_cast<size_t>(count));
}

namespace win16::testing {

void FailGlobalAllocation(unsigned nth) {
  TheHeap().failCountdown = nth;
}
void SetGlobalMemoryLimit(uint64_t bytes) {
  TheHeap().limit = bytes;
}
uint64_t GlobalBytesMoved() {
  return TheHeap().bytesMoved;
}
void ResetGlobalBytesMoved() {
  TheHeap().bytesMoved = 0;
}
size_t LiveGlobalBlocks() {
  return TheHeap().liveCount;
}

}  // namespace win16::testing
