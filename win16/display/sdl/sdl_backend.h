// The SDL2 display: the desktop framebuffer in a window at an integer scale, SDL input as
// the platform's input records.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "win16/display/backend.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace win16::display {

class SdlBackend : public Backend {
 public:
  // Null when SDL's video cannot start (no display).
  static std::unique_ptr<SdlBackend> Create();
  ~SdlBackend() override;

  const char* Name() const override { return "sdl"; }
  bool Open(int width, int height, int scale) override;
  // Only the damaged rectangles travel to the window (scaled into its surface, then shown).
  void Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
               int count) override;
  bool Poll(InputEvent& event) override;
  int InputDescriptor() const override { return connection_; }
  bool InputPending() const override { return !pending_.empty() || readAhead_; }
  int PrepareWait() override;
  int RefreshRate() const override { return refreshRate_; }
  void SetTitle(const std::string& utf8) override;
  void SetIcon(const uint32_t* argb, int width, int height) override;
  void Raise() override;

  int Scale() const { return scale_; }
  // Reads what the window shows (width*scale x height*scale, 0x00RRGGBB); false on failure.
  bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height);

 private:
  SdlBackend() = default;
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  // Scales the desktop rectangle (already clipped) from frame_ into the window's surface.
  void CopyToWindow(int x, int y, int w, int h);
  // The window's surface again (after a size change SDL makes a new one) and all of frame_ on it.
  void Refresh();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  int refreshRate_ = 60;
  int connection_ = -1;        // the display connection's descriptor, when SDL tells it
  bool readAhead_ = false;     // SDL may hold events it read while doing something else
  uint32_t lastKeyTicks_ = 0;  // when a key last arrived (text may follow from an IME)
  bool keySeen_ = false;
  std::vector<uint32_t> frame_;     // the desktop as last presented, to redraw the window from
  std::deque<InputEvent> pending_;  // Char events of a multi-byte text input
};

}  // namespace win16::display
