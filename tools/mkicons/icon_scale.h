// Icon pixels as RGBA and their scaling to the sizes of an icon theme.
#pragma once

#include <cstdint>
#include <vector>

namespace win16::tools {

// A square RGBA image, 4 bytes a pixel, top row first, alpha not premultiplied.
struct Rgba {
  int size = 0;
  std::vector<uint8_t> pixels;
};

// An icon's colours (0x00RRGGBB) and mask (1: transparent) as RGBA.
Rgba IconToRgba(int size, const std::vector<uint32_t>& colors, const std::vector<uint8_t>& mask);

// Whole multiples keep the pixels sharp (each one becomes a square block); other sizes average
// the covered area, weighting colours by their opacity so transparent pixels add no dark fringe.
Rgba ScaleIcon(const Rgba& source, int size);

}  // namespace win16::tools
