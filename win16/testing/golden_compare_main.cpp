// golden_compare GOLDEN_DIR NAME SCREENSHOT.png: the scenarios' check of a screenshot, with the
// comparison of the unit tests. Exit 0 on a match, 1 with the reason on standard error otherwise.
#include <cstdio>

#include "win16/gdi/png_io.h"
#include "win16/testing/golden_compare.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: golden_compare GOLDEN_DIR NAME SCREENSHOT.png\n");
    return 2;
  }
  win16::gdi::Surface shot;
  if (!win16::gdi::ReadPng(argv[3], shot)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[2], argv[3]);
    return 1;
  }
  std::string why = win16::testing::CompareWithGolden(shot, argv[1], argv[2]);
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], why.c_str());
    return 1;
  }
  return 0;
}
