// Comparing a captured image with a golden PNG of tests/golden, within a small tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/gdi/png_io.h"
#include "win16/gdi/surface.h"

namespace win16::testing {

inline std::string GoldenDir() {
  const char* source = std::getenv("WIN16_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/tests/golden";
}

// Passes when sizes match and at most 0.5 % of the pixels differ by more than 24 in a channel
// (font rasterisers of other versions may move a few edge pixels). On a mismatch, or when there
// is no golden image yet, the capture is written as NAME-ACTUAL.png in the working folder.
// With WIN16_UPDATE_GOLDEN=1 in the environment the capture replaces the golden image instead
// (to be looked at before it is committed).
inline ::testing::AssertionResult MatchesGolden(const win16::gdi::Surface& actual,
                                                const std::string& name) {
  if (const char* update = std::getenv("WIN16_UPDATE_GOLDEN"); update && *update == '1') {
    if (win16::gdi::WritePng(actual, GoldenDir() + "/" + name + ".png")) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "cannot write the golden image " << name << ".png";
  }
  win16::gdi::Surface golden;
  std::string why;
  if (!win16::gdi::ReadPng(GoldenDir() + "/" + name + ".png", golden)) {
    why = "no golden image " + name + ".png";
  } else if (golden.Width() != actual.Width() || golden.Height() != actual.Height()) {
    why = "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) +
          " instead of " + std::to_string(golden.Width()) + "x" + std::to_string(golden.Height());
  } else {
    long differing = 0;
    for (int y = 0; y < golden.Height(); ++y) {
      for (int x = 0; x < golden.Width(); ++x) {
        uint32_t a = actual.Pixel(x, y);
        uint32_t g = golden.Pixel(x, y);
        for (int shift : {0, 8, 16}) {
          int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((g >> shift) & 0xFF);
          if (d > 24 || d < -24) {
            ++differing;
            break;
          }
        }
      }
    }
    long allowed = static_cast<long>(golden.Width()) * golden.Height() / 200;
    if (differing <= allowed) {
      return ::testing::AssertionSuccess();
    }
    why = std::to_string(differing) + " pixels differ (at most " + std::to_string(allowed) +
          " allowed)";
  }
  win16::gdi::WritePng(actual, name + "-ACTUAL.png");
  return ::testing::AssertionFailure() << name << ": " << why << "; wrote " << name
                                       << "-ACTUAL.png";
}

}  // namespace win16::testing
