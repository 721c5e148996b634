// The small interface between the desktop and a display: open, present damage, poll input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace win16::display {

enum class EventType { None, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Char, Quit, Expose };

// One input record in desktop pixels and Win16 virtual-key codes (VK_* of user.h).
struct InputEvent {
  EventType type = EventType::None;
  int x = 0;
  int y = 0;
  int button = 0;  // 1 left, 2 right, 3 middle
  bool doubleClick = false;
  uint16_t vk = 0;  // key events
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool repeat = false;
  unsigned char ch = 0;  // Char events: one byte in the system code page
};

struct DamageRect {
  int x, y, width, height;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Opens a desktop of width x height pixels; scale 0 fits the screen with an integer factor.
  virtual bool Open(int width, int height, int scale) = 0;
  // Shows the damaged rectangles of the desktop framebuffer (width x height, 0x00RRGGBB).
  virtual void Present(const uint32_t* pixels, int width, int height, const DamageRect* rects,
                       int count) = 0;
  // Takes the next waiting input record; false when there is none.
  virtual bool Poll(InputEvent& event) = 0;
  // Blocks until input may be waiting or `ms` milliseconds have passed.
  virtual void Wait(int ms) = 0;
};

// The one place where a backend is chosen: "sdl" or "headless". Null when it cannot open.
std::unique_ptr<Backend> CreateBackend(const std::string& name);

}  // namespace win16::display
