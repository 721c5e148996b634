// The in-memory display: keeps a copy of the framebuffer and an input queue that tests and the
// automation push records into.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "win16/display/backend.h"

namespace win16::display {

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  bool Watched() const override { return false; }
  bool Inject(const InputEvent& event) override {
    PushEvent(event);
    return true;
  }
  bool Open(int width, int height, int scale) override;
  void Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
               int count) override;
  bool Poll(InputEvent& event) override;
  // Nothing arrives here but what the program's own thread pushes, so the wait needs no
  // descriptor: it blocks freely once the queue is empty.
  bool InputPending() const override { return !queue_.empty(); }
  int PrepareWait() override { return queue_.empty() ? -1 : 0; }

  // What a window would show: kept, so tests can read what the desktop asked for.
  void SetTitle(const std::string& utf8) override { title_ = utf8; }
  void SetIcon(const uint32_t* argb, int width, int height) override {
    icon_.assign(argb, argb + static_cast<size_t>(width) * height);
    iconWidth_ = width;
  }
  void Raise() override { ++raiseCount_; }
  const std::string& Title() const { return title_; }
  const std::vector<uint32_t>& Icon() const { return icon_; }
  int IconWidth() const { return iconWidth_; }
  int RaiseCount() const { return raiseCount_; }

  void PushEvent(const InputEvent& event);
  size_t PendingEvents() const { return queue_.size(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The framebuffer as last presented (0x00RRGGBB, width x height), and how often it was
  // presented: the desktop presents only what changed, at most once per refresh.
  const std::vector<uint32_t>& Framebuffer() const { return framebuffer_; }
  uint32_t Pixel(int x, int y) const;
  int PresentCount() const { return presentCount_; }
  // The rectangles of the last present (empty when it took the whole frame).
  const std::vector<DamageRect>& LastPresented() const { return lastRects_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int presentCount_ = 0;
  std::vector<DamageRect> lastRects_;
  std::vector<uint32_t> framebuffer_;
  std::deque<InputEvent> queue_;
  std::string title_;
  std::vector<uint32_t> icon_;
  int iconWidth_ = 0;
  int raiseCount_ = 0;
};

}  // namespace win16::display
