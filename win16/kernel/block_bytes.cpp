// The storage of a global memory block: heap bytes, or a private mapping grown by remapping.
#include "win16/kernel/block_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

// Under AddressSanitizer the bytes behind the block's size are poisoned, so that a write past the
// size is caught even where the capacity (or a mapping, which the sanitizer does not track) goes
// on behind it.
#if defined(__SANITIZE_ADDRESS__)
#define WIN16_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIN16_ASAN 1
#endif
#endif
#if WIN16_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace win16 {

namespace {

constexpr size_t kMinCapacity = 64;

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

size_t WholePages(size_t bytes) {
  return (bytes + PageSize() - 1) & ~(PageSize() - 1);
}

size_t GrownCapacity(size_t current, size_t needed) {
  size_t capacity = current < kMinCapacity ? kMinCapacity : current;
  while (capacity < needed) {
    capacity *= 2;
  }
  return capacity;
}

BYTE* MapZeroPages(size_t length) {
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<BYTE*>(p);
}

void Poison([[maybe_unused]] const BYTE* at, [[maybe_unused]] size_t length) {
#if WIN16_ASAN
  ASAN_POISON_MEMORY_REGION(at, length);
#endif
}

void Unpoison([[maybe_unused]] const BYTE* at, [[maybe_unused]] size_t length) {
#if WIN16_ASAN
  ASAN_UNPOISON_MEMORY_REGION(at, length);
#endif
}

}  // namespace

BlockBytes::BlockBytes(BlockBytes&& other) noexcept {
  *this = std::move(other);
}

BlockBytes& BlockBytes::operator=(BlockBytes&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    cleanFrom_ = std::exchange(other.cleanFrom_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

BlockBytes::~BlockBytes() {
  Release();
}

void BlockBytes::Release() {
  if (data_ != nullptr) {
    Unpoison(data_, capacity_);
    if (mapped_) {
      munmap(data_, capacity_);
    } else {
      std::free(data_);
    }
  }
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  cleanFrom_ = 0;
  mapped_ = false;
}

bool BlockBytes::Allocate(DWORD bytes, bool zero) {
  Release();
  if (bytes == 0) {
    return true;
  }
  if (bytes >= kMappedBlockThreshold) {
    // Fresh anonymous pages are zero whether or not that was asked for.
    size_t length = WholePages(bytes);
    data_ = MapZeroPages(length);
    mapped_ = data_ != nullptr;
    capacity_ = mapped_ ? length : 0;
  } else {
    data_ = static_cast<BYTE*>(zero ? std::calloc(bytes, 1) : std::malloc(bytes));
    capacity_ = data_ != nullptr ? bytes : 0;
  }
  if (data_ == nullptr) {
    return false;
  }
  size_ = bytes;
  cleanFrom_ = bytes;
  Hide(bytes);
  return true;
}

bool BlockBytes::Resize(DWORD bytes, bool zero, uint64_t& copied) {
  copied = 0;
  if (bytes > capacity_) {
    // The reserve is tried first; where the host cannot give that much, exactly what is needed.
    if (!MoveTo(GrownCapacity(capacity_, bytes), copied) && !MoveTo(bytes, copied)) {
      return false;
    }
  }
  if (bytes > size_) {
    Expose(size_, bytes);
    if (zero) {
      // In a mapping only the bytes below cleanFrom_ can hold old contents.
      size_t end = mapped_ && cleanFrom_ < bytes ? cleanFrom_ : bytes;
      if (end > size_) {
        std::memset(data_ + size_, 0, end - size_);
      }
    }
    if (cleanFrom_ < bytes) {
      cleanFrom_ = bytes;
    }
  } else if (bytes < size_) {
    Hide(bytes);
    size_t keep = WholePages(bytes);
    if (mapped_ && keep < cleanFrom_) {
      // Pages given back read as zero when they are touched again.
      madvise(data_ + keep, WholePages(cleanFrom_) - keep, MADV_DONTNEED);
      cleanFrom_ = keep;
    }
  }
  size_ = bytes;
  return true;
}

bool BlockBytes::MoveTo(size_t capacity, uint64_t& copied) {
  bool mapping = capacity >= kMappedBlockThreshold;
  if (mapping && mapped_) {
    // The kernel moves the page tables (or extends the mapping in place); no byte is copied,
    // and pages not yet touched take no memory.
    size_t length = WholePages(capacity);
    Unpoison(data_, capacity_);
    void* p = mremap(data_, capacity_, length, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
      Hide(size_);
      return false;
    }
    data_ = static_cast<BYTE*>(p);
    capacity_ = length;
    Hide(size_);
    return true;
  }
  // A heap block moves to a larger heap block or into a mapping; a mapping never moves back,
  // since blocks only move to grow.
  size_t length = mapping ? WholePages(capacity) : capacity;
  BYTE* p = mapping ? MapZeroPages(length) : static_cast<BYTE*>(std::malloc(length));
  if (p == nullptr) {
    return false;
  }
  if (size_ != 0) {
    std::memcpy(p, data_, size_);
    copied = size_;
  }
  DWORD size = size_;
  Release();
  data_ = p;
  size_ = size;
  capacity_ = length;
  cleanFrom_ = size;
  mapped_ = mapping;
  Hide(size_);
  return true;
}

void BlockBytes::Expose(DWORD from, DWORD to) {
  Unpoison(data_ + from, to - from);
}

void BlockBytes::Hide(DWORD from) {
  if (data_ != nullptr && from < capacity_) {
    Poison(data_ + from, capacity_ - from);
  }
}

}  // namespace win16
