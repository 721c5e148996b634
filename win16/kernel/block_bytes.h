// The bytes behind one global memory block: the C heap while it is small, a mapping of its own
// once it is large, so that a large block grows without being copied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/types.h"

namespace win16 {

// Blocks whose capacity reaches this many bytes (the firmware image starts at 16 KB) live in a
// private anonymous mapping of their own: they grow by remapping, never by copying, and their pages
// go back to the host when they shrink or are freed. Smaller blocks stay on the C heap, where they
// cost no system call.
constexpr size_t kMappedBlockThreshold = 16 * 1024;

class BlockBytes {
 public:
  BlockBytes() = default;
  BlockBytes(const BlockBytes&) = delete;
  BlockBytes& operator=(const BlockBytes&) = delete;
  BlockBytes(BlockBytes&& other) noexcept;
  BlockBytes& operator=(BlockBytes&& other) noexcept;
  ~BlockBytes();

  // Fresh storage of `bytes` bytes (none for 0), all zero when `zero` is set. False when the host
  // has no memory for it; the storage is then empty.
  bool Allocate(DWORD bytes, bool zero);

  // Whether `bytes` fit without moving the data.
  bool Fits(DWORD bytes) const { return bytes <= capacity_; }

  // Sets the size to `bytes`, keeping the contents below both sizes, and clears the bytes added
  // when `zero` is set. A size beyond the capacity moves the data (the caller has checked that it
  // may) and keeps reserve capacity, at least twice the old, so that growing step by step stays
  // amortised; `copied` then receives the bytes copied to move it, 0 when the host moved the
  // pages of a mapping instead. Shrinking a mapped block gives its pages behind the new size back
  // to the host. False when the host has no memory: nothing has changed then.
  bool Resize(DWORD bytes, bool zero, uint64_t& copied);

  BYTE* Data() const { return data_; }
  DWORD Size() const { return size_; }

 private:
  void Release();
  bool MoveTo(size_t capacity, uint64_t& copied);
  void Expose(DWORD from, DWORD to);
  void Hide(DWORD from);

  BYTE* data_ = nullptr;  // capacity_ bytes; null while the capacity is 0
  DWORD size_ = 0;
  size_t capacity_ = 0;   // for a mapping, its length: whole pages
  size_t cleanFrom_ = 0;  // in a mapping, every byte from here on is still zero
  bool mapped_ = false;
};

}  // namespace win16
