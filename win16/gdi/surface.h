// A 32-bit 0x00RRGGBB pixel buffer: each top-level window draws into one, the desktop composes
// them.
#pragma once

#include <cstdint>
#include <vector>

namespace win16::gdi {

// Stores the rows one after another without padding, so pixel (x, y) is element y * width + x;
// Resize keeps the size and the storage in step.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }

  void Resize(int width, int height, uint32_t fill = 0) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    // Overwrites every pixel, old content included, and may move the storage: fetch Data and Row
    // pointers again afterwards.
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Data() { return pixels_.data(); }
  const uint32_t* Data() const { return pixels_.data(); }
  // Unchecked, unlike Pixel and SetPixel: y must be a valid row. At width 640, Row(2) starts at
  // element 1280.
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint32_t Pixel(int x, int y) const { return Contains(x, y) ? Row(y)[x] : 0; }
  void SetPixel(int x, int y, uint32_t c) {
    if (Contains(x, y))
      Row(y)[x] = c;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace win16::gdi
