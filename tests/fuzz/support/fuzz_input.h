// A cursor over a fuzzer's input that hands out numbers, texts and byte runs, never reading past
// the end (what is missing reads as zero or empty), so every input decodes to some case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// For a harness's own reference computations: their loops would only feed the fuzzer's coverage
// with comparisons that say nothing about the program, and slow every run.
#if defined(__clang__)
#define FUZZ_UNINSTRUMENTED __attribute__((no_sanitize("coverage", "address")))
#else
#define FUZZ_UNINSTRUMENTED
#endif

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  size_t Left() const { return size_ - pos_; }

  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() {
    uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | (Byte() << 8));
  }
  uint32_t Dword() {
    uint32_t lo = Word();
    return lo | (static_cast<uint32_t>(Word()) << 16);
  }
  bool Flag() { return (Byte() & 1) != 0; }
  // A number from 0 to `most`, spread over the values of one or two bytes.
  unsigned Below(unsigned most) {
    unsigned v = most < 256 ? Byte() : Word();
    return most == 0 ? 0 : v % (most + 1);
  }

  // The bytes up to the next `end` byte (which is consumed) or the end of the input.
  std::string Text(char end = '\0') {
    std::string out;
    while (pos_ < size_) {
      char c = static_cast<char>(data_[pos_++]);
      if (c == end)
        break;
      out += c;
    }
    return out;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    size_t take = n < Left() ? n : Left();
    std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + take);
    pos_ += take;
    return out;
  }
  std::string Rest() {
    std::string out(reinterpret_cast<const char*>(data_ + pos_), Left());
    pos_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Stops the run with a message naming the property that failed: a fuzzer reports an abort as a
// crash and keeps the input.
[[noreturn]] void Fail(const char* what);
inline void Check(bool holds, const char* what) {
  if (!holds)
    Fail(what);
}

}  // namespace fuzz
