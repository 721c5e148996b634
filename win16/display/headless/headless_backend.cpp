// The headless display: the presented framebuffer kept in memory and a queue of pushed input.
#include "win16/display/headless/headless_backend.h"

#include <algorithm>
#include <cstring>

namespace win16::display {

// Keeps the last presented picture in memory and hands out input records in the order they were
// pushed. Open sizes the framebuffer and fills it with black, Present copies damage into it, and
// Pixel reads it back; Poll empties the queue that PushEvent fills.
bool HeadlessBackend::Open(int width, int height, int) {
  if (width <= 0 || height <= 0)
    return false;
  width_ = width;
  height_ = height;
  framebuffer_.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

void HeadlessBackend::Present(const uint32_t* pixels, int width, int height,
                              const DamageRect* rects, int count) {
  if (!pixels || width <= 0 || height <= 0)
    return;
  ++presentCount_;
  // With no list both ends are the same null pointer, an empty range that clears the old
  // rectangles.
  lastRects_.assign(rects, rects ? rects + count : rects);
  if (width != width_ || height != height_ || !rects) {
    // A new size (or no damage list) takes the whole frame.
    width_ = width;
    height_ = height;
    framebuffer_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    return;
  }
  for (int i = 0; i < count; ++i) {
    // Clipping keeps the copy inside both buffers: x = -5 with width 20 gives x0 = 0 and x1 = 15,
    // so 15 pixels a row.
    const int x0 = std::max(0, rects[i].x), y0 = std::max(0, rects[i].y);
    const int x1 = std::min(width, rects[i].x + rects[i].width);
    const int y1 = std::min(height, rects[i].y + rects[i].height);
    for (int y = y0; y < y1; ++y) {
      const size_t offset = static_cast<size_t>(y) * width + x0;
      // A rectangle wholly off one side leaves x1 <= x0, and a negative difference cast to size_t
      // would be huge.
      if (x1 > x0)
        std::memcpy(framebuffer_.data() + offset, pixels + offset,
                    static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
    }
  }
}

bool HeadlessBackend::Poll(InputEvent& event) {
  if (queue_.empty())
    return false;
  event = queue_.front();
  queue_.pop_front();
  return true;
}

void HeadlessBackend::PushEvent(const InputEvent& event) {
  queue_.push_back(event);
}

uint32_t HeadlessBackend::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return 0;
  return framebuffer_[static_cast<size_t>(y) * width_ + x];
}

}  // namespace win16::display
