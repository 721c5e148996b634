// Golden screenshots in unit tests: a capture compared with tests/golden/NAME.png as a GoogleTest
// assertion (the comparison itself is in golden_compare.h).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "win16/gdi/surface.h"
#include "win16/testing/golden_compare.h"

namespace win16::testing {

inline ::testing::AssertionResult MatchesGolden(const win16::gdi::Surface& actual,
                                                const std::string& name) {
  std::string why = CompareWithGolden(actual, GoldenDir(), name);
  if (why.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << name << ": " << why;
}

}  // namespace win16::testing
