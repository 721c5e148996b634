// The 16 MB of pseudo-random bytes that the error detection code benchmarks run over.
#pragma once

#include <random>
#include <vector>

#include "win16/types.h"

inline const std::vector<BYTE>& EdcBenchBuffer() {
  static const std::vector<BYTE> buffer = [] {
    std::vector<BYTE> b(16u << 20);
    std::mt19937 gen(1997);
    for (auto& x : b) {
      x = static_cast<BYTE>(gen());
    }
    return b;
  }();
  return buffer;
}
