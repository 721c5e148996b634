// A 32 x 32 icon picture drawn pixel by pixel, for the pictures the system draws itself.
#pragma once

#include <cstdint>

#include "win16/gdi/platform_gdi.h"

namespace win16::user {

// The colours the system's pictures are drawn in (0x00RRGGBB).
namespace icon_colors {
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kRed = 0xFF0000;
inline constexpr uint32_t kYellow = 0xFFFF00;
inline constexpr uint32_t kBlue = 0x0000FF;
inline constexpr uint32_t kGreen = 0x008000;
inline constexpr uint32_t kGrey = 0x808080;
}  // namespace icon_colors

class IconCanvas {
 public:
  static constexpr int kSize = 32;
  IconCanvas() {
    image_.width = kSize;
    image_.height = kSize;
    image_.colors.assign(kSize * kSize, 0);
    image_.mask.assign(kSize * kSize, 1);
  }
  void Set(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize)
      return;
    image_.colors[y * kSize + x] = c;
    image_.mask[y * kSize + x] = 0;
  }
  // Stamps a picture given as rows of characters: '#' in `ink`, anything else left alone.
  void Stamp(int x0, int y0, const char* const* rows, int count, uint32_t ink) {
    for (int r = 0; r < count; ++r)
      for (int c = 0; rows[r][c]; ++c)
        if (rows[r][c] == '#')
          Set(x0 + c, y0 + r, ink);
  }
  gdi::IconImage Take() { return image_; }

 private:
  gdi::IconImage image_;
};

}  // namespace win16::user
