// The SDL2 display: the desktop framebuffer in a window at an integer scale, SDL input as
// the platform's input records.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "win16/display/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace win16::display {

class SdlBackend : public Backend {
 public:
  // Null when SDL's video cannot start (no display).
  static std::unique_ptr<SdlBackend> Create();
  ~SdlBackend() override;

  const char* Name() const override { return "sdl"; }
  bool Open(int width, int height, int scale) override;
  void Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
               int count) override;
  bool Poll(InputEvent& event) override;
  void Wait(int ms) override;

  int Scale() const { return scale_; }
  // Reads what the window shows (width*scale x height*scale, 0x00RRGGBB); false on failure.
  bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height);

 private:
  SdlBackend() = default;
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  void Redraw();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  std::deque<InputEvent> pending_;  // Char events of a multi-byte text input
};

}  // namespace win16::display
