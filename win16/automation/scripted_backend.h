// A display backend that passes a real backend through and adds the script's input records, so
// scripted actions travel the same road as a user's on either backend.
#pragma once

#include <deque>
#include <memory>

#include "win16/display/backend.h"

namespace win16::automation {

class ScriptedBackend : public display::Backend {
 public:
  explicit ScriptedBackend(std::unique_ptr<display::Backend> inner) : inner_(std::move(inner)) {}

  const char* Name() const override { return inner_->Name(); }
  bool Open(int width, int height, int scale) override;
  void Present(const uint32_t* pixels, int width, int height, const display::DamageRect* rects,
               int count) override;
  bool Poll(display::InputEvent& event) override;
  // The script pushes its records from the program's own thread, between two looks at the
  // queue, so they need no descriptor: they are pending input like a display's own.
  int InputDescriptor() const override { return inner_->InputDescriptor(); }
  bool InputPending() const override { return !injected_.empty() || inner_->InputPending(); }
  int PrepareWait() override { return injected_.empty() ? inner_->PrepareWait() : 0; }
  int RefreshRate() const override { return inner_->RefreshRate(); }
  bool Watched() const override { return inner_->Watched(); }
  void SetTitle(const std::string& utf8) override { inner_->SetTitle(utf8); }
  void SetIcon(const uint32_t* argb, int width, int height) override {
    inner_->SetIcon(argb, width, height);
  }
  void Raise() override { inner_->Raise(); }
  bool Inject(const display::InputEvent& event) override {
    Push(event);
    return true;
  }

  void Push(const display::InputEvent& event) { injected_.push_back(event); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::unique_ptr<display::Backend> inner_;
  std::deque<display::InputEvent> injected_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace win16::automation
