// The script's backend wrapper: injected records first, then the real display's.
#include "win16/automation/scripted_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace win16::automation {

// How long a wait may block while a script runs, so its waits and sleeps are looked at often.
constexpr int kScriptPollMs = 10;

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

void ScriptedBackend::Wait(int ms) {
  if (!injected_.empty()) return;
  int slice = std::min(ms < 0 ? kScriptPollMs : ms, kScriptPollMs);
  // The headless display never blocks (nothing arrives there but what is pushed), so the pause
  // between two looks at the script is taken here instead of spinning.
  if (std::strcmp(inner_->Name(), "headless") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
  } else {
    inner_->Wait(slice);
  }
}

}  // namespace win16::automation
