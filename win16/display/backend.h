// The small interface between the desktop and a display: open, present damage, poll input, and
// what the thread's wait needs to know of its input.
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

  // How the thread's one wait learns of input. The descriptor turns readable when input may
  // have arrived (-1: the backend has none; its input only comes from this thread).
  virtual int InputDescriptor() const { return -1; }
  // Whether Poll may have a record now that the descriptor would not show: input queued in
  // memory or read ahead by the display's library. Asked on every look at the message queue, so
  // it makes no system call.
  virtual bool InputPending() const = 0;
  // Called right before the thread blocks: 0 when input is waiting after all (the thread then
  // does not block), a number of milliseconds when input may arrive that the descriptor cannot
  // show (the thread looks again after that long at the latest), -1 when the wait may block
  // for as long as it likes.
  virtual int PrepareWait() = 0;
  // Presents per second the display can show; the desktop presents no more often.
  virtual int RefreshRate() const { return 60; }
  // Whether a person sees this display and can answer what it shows (a headless desktop has
  // nobody in front of it).
  virtual bool Watched() const { return true; }
  // The host window as the desktop session knows it: its title (UTF-8), its icon (0xAARRGGBB,
  // top row first), and a request to raise it and give it the keyboard focus (another copy of
  // the program handed over to this one). A display without a window of its own ignores them.
  virtual void SetTitle(const std::string& utf8) { (void)utf8; }
  virtual void SetIcon(const uint32_t* argb, int width, int height) {
    (void)argb;
    (void)width;
    (void)height;
  }
  virtual void Raise() {}
  // Takes a record made by the program itself (a script's or a test's input) as if the display
  // had reported it; false for a display that takes none.
  virtual bool Inject(const InputEvent& event) {
    (void)event;
    return false;
  }
};

// The one place where a backend is chosen: "sdl" or "headless". Null when it cannot open.
std::unique_ptr<Backend> CreateBackend(const std::string& name);
// The backend of a desktop that a window needs before the entry opened a display (a unit test,
// a tool): chosen in the same place, and never null.
std::unique_ptr<Backend> CreateFallbackBackend();

}  // namespace win16::display
