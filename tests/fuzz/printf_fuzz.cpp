// The printf dialect on any format and arguments, into destinations of any size: the output is
// bounded and terminated, and a small destination gets the start of what a large one gets.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_input.h"
#include "win16/kernel.h"

namespace {

constexpr size_t kMaxArgs = 8;
constexpr size_t kRoomy = 1 << 16;

}  // namespace

// Input: the destination size (a word), the format up to a NUL, then up to eight arguments, each
// a kind byte (even: a 32-bit number; odd: a text up to the next NUL).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  size_t destSize = in.Word() % 1200;
  std::string format = in.Text();
  std::vector<std::string> texts;
  texts.reserve(kMaxArgs);
  std::vector<win16::PrintfArg> args;
  while (!in.Empty() && args.size() < kMaxArgs) {
    if (in.Byte() % 2 == 0) {
      args.emplace_back(static_cast<int32_t>(in.Dword()));
    } else {
      texts.push_back(in.Text());
      args.emplace_back(texts.back().c_str());
    }
  }
  win16::PrintfArgList list{args.data(), args.size()};

  // The destination is exactly as large as it claims, so a write past it is caught.
  std::unique_ptr<char[]> dest(new char[destSize == 0 ? 1 : destSize]);
  std::memset(dest.get(), 'X', destSize == 0 ? 1 : destSize);
  int n = win16::FormatTextV(destSize == 0 ? nullptr : dest.get(), destSize, format.c_str(), list);
  if (destSize == 0) {
    fuzz::Check(n == 0, "nothing is written to a destination of size 0");
    return 0;
  }
  fuzz::Check(n >= 0 && static_cast<size_t>(n) < destSize, "the length fits the destination");
  fuzz::Check(dest[n] == '\0', "the text is terminated where its length says");
  fuzz::Check(std::strlen(dest.get()) == static_cast<size_t>(n), "no NUL inside the text");

  std::unique_ptr<char[]> roomy(new char[kRoomy]);
  int full = win16::FormatTextV(roomy.get(), kRoomy, format.c_str(), list);
  fuzz::Check(full >= n, "a larger destination gets at least as much");
  fuzz::Check(std::memcmp(roomy.get(), dest.get(), static_cast<size_t>(n)) == 0,
              "a small destination holds the start of the whole text");
  if (static_cast<size_t>(full) < destSize - 1)
    fuzz::Check(full == n, "a text that fits is written whole");
  return 0;
}
