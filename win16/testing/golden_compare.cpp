// Comparing a capture with a golden PNG within the tolerance of every golden test.
#include "win16/testing/golden_compare.h"

#include <cstdlib>

#include "win16/gdi/png_io.h"

namespace win16::testing {
namespace {

// Decides whether a captured surface matches a stored PNG, or stores the capture as the new
// reference when the environment asks for it. A pixel differs when a channel is off by more than
// the tolerance, and the match fails once such pixels exceed a fixed share of the area. An empty
// string means success throughout, and other text is the reason to report.
constexpr int kChannelTolerance = 24;
constexpr long kAllowedShare = 200;  // one pixel in 200 may differ: 0.5 %

bool PixelsDiffer(uint32_t a, uint32_t g) {
  // The top byte is left out, so it cannot make two pixels differ.
  for (int shift : {0, 8, 16}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((g >> shift) & 0xFF);
    // The limit itself still passes: a difference of 24 is accepted, 25 is not.
    if (d > kChannelTolerance || d < -kChannelTolerance) {
      return true;
    }
  }
  return false;
}

std::string Mismatch(const gdi::Surface& actual, const gdi::Surface& golden) {
  // Checked first because the loops below read both surfaces within the golden image's bounds.
  if (golden.Width() != actual.Width() || golden.Height() != actual.Height()) {
    return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) +
           " instead of " + std::to_string(golden.Width()) + "x" + std::to_string(golden.Height());
  }
  long differing = 0;
  for (int y = 0; y < golden.Height(); ++y) {
    for (int x = 0; x < golden.Width(); ++x) {
      differing += PixelsDiffer(actual.Pixel(x, y), golden.Pixel(x, y));
    }
  }
  // The division rounds down: 640x480 allows 1536 pixels, and an image of fewer than 200 pixels
  // allows none.
  long allowed = static_cast<long>(golden.Width()) * golden.Height() / kAllowedShare;
  if (differing <= allowed) {
    return {};
  }
  return std::to_string(differing) + " pixels differ (at most " + std::to_string(allowed) +
         " allowed)";
}

}  // namespace

std::string GoldenDir() {
  const char* source = std::getenv("WIN16_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/tests/golden";
}

std::string CompareWithGolden(const gdi::Surface& actual, const std::string& dir,
                              const std::string& name) {
  std::string path = dir + "/" + name + ".png";
  if (const char* update = std::getenv("WIN16_UPDATE_GOLDEN"); update && *update == '1') {
    return gdi::WritePng(actual, path) ? std::string()
                                       : "cannot write the golden image " + name + ".png";
  }
  gdi::Surface golden;
  std::string why =
      gdi::ReadPng(path, golden) ? Mismatch(actual, golden) : "no golden image " + name + ".png";
  if (why.empty()) {
    return why;
  }
  gdi::WritePng(actual, name + "-ACTUAL.png");
  return why + "; wrote " + name + "-ACTUAL.png";
}

}  // namespace win16::testing
