// The script's backend wrapper: injected records first, then the real display's.
#include "win16/automation/scripted_backend.h"

namespace win16::automation {

// Puts injected records ahead of the wrapped display's: Poll empties the queue in push order
// before it asks the inner backend. Opening and presenting pass straight through, with Open also
// noting the size it was asked for.
bool ScriptedBackend::Open(int width, int height, int scale) {
  width_ = width;
  height_ = height;
  return inner_->Open(width, height, scale);
}

void ScriptedBackend::Present(const uint32_t* pixels, int width, int height,
                              const display::DamageRect* rects, int count) {
  inner_->Present(pixels, width, height, rects, count);
}

bool ScriptedBackend::Poll(display::InputEvent& event) {
  if (!injected_.empty()) {
    event = injected_.front();
    injected_.pop_front();
    return true;
  }
  return inner_->Poll(event);
}

}  // namespace win16::automation
