// The in-memory display: keeps a copy of the framebuffer and an input queue that tests and the
// automation push records into.
#pragma once

#include <deque>
#include <vector>

#include "win16/display/backend.h"

namespace win16::display {

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  bool Open(int width, int height, int scale) override;
  void Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
               int count) override;
  bool Poll(InputEvent& event) override;
  // Never blocks: nothing can arrive while the program waits, except what it pushes itself.
  void Wait(int ms) override;

  void PushEvent(const InputEvent& event);
  size_t PendingEvents() const { return queue_.size(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The framebuffer as last presented (0x00RRGGBB, width x height).
  const std::vector<uint32_t>& Framebuffer() const { return framebuffer_; }
  uint32_t Pixel(int x, int y) const;
  int PresentCount() const { return presentCount_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int presentCount_ = 0;
  std::vector<uint32_t> framebuffer_;
  std::deque<InputEvent> queue_;
};

}  // namespace win16::display
