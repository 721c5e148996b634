// The one comparison of a screenshot with its golden PNG in tests/golden, used by the unit tests
// (through golden.h) and by the scenarios (through the golden_compare program).
#pragma once

#include <string>

#include "win16/gdi/surface.h"

namespace win16::testing {

// tests/golden of the source tree named by WIN16_SOURCE_DIR (the working folder without it).
std::string GoldenDir();

// Empty when `actual` matches `dir`/NAME.png: sizes equal and at most 0.5 % of the pixels off by
// more than 24 in a channel (font rasterisers of other versions may move a few edge pixels).
// Otherwise, or when there is no golden image yet, the reason, and `actual` is written as
// NAME-ACTUAL.png in the working folder. With WIN16_UPDATE_GOLDEN=1 in the environment `actual`
// replaces the golden image instead (to be looked at before it is committed).
std::string CompareWithGolden(const gdi::Surface& actual, const std::string& dir,
                              const std::string& name);

}  // namespace win16::testing
