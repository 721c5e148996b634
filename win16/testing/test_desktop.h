// The in-process test API: a headless desktop per test, a virtual clock, message-box answers,
// input injected by position or control id, message pumping, pixel reads and screenshots.
// The free functions work on whatever desktop is open, so a script runner can use them too.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win16/automation/input_injection.h"
#include "win16/display/headless/headless_backend.h"
#include "win16/gdi/surface.h"
#include "win16/user.h"
#include "win16/user/dialogs/box_responder.h"

namespace win16::testing {

// The modifiers held with an input record (the automation's: one road for both).
using Modifiers = automation::Modifiers;

// The open desktop's headless backend, or null when the desktop is on another backend.
display::HeadlessBackend* Headless();
// Queues an input record as if the display had reported it; false without a display that takes
// injected input.
bool PushInput(const display::InputEvent& event);

void MouseMoveTo(int x, int y, Modifiers mods = {});
void MouseButton(int x, int y, bool down, int button = 1, Modifiers mods = {});
void ClickAt(int x, int y, Modifiers mods = {}, int button = 1);
void DoubleClickAt(int x, int y, Modifiers mods = {});
// The centre of control `id` of `window` on the screen; false when there is no such control.
bool ControlCenter(HWND window, int id, POINT* screen);
bool ClickControl(HWND window, int id, Modifiers mods = {});
bool DoubleClickControl(HWND window, int id, Modifiers mods = {});
// One key press (down and up) with the modifiers held around it.
void PressKey(UINT vk, Modifiers mods = {});
void KeyDown(UINT vk, Modifiers mods = {});
void KeyUp(UINT vk, Modifiers mods = {});
// Characters typed to the focus window (one Char record each).
void TypeText(const char* text);

// Dispatches waiting messages until the queue is empty (input included), offering each to
// IsDialogMessage of `dialog` first when one is given. Stops at WM_QUIT, which it records.
// Returns the number of messages handled.
int PumpMessages(HWND dialog = HWND(), int limit = 100000);
bool QuitReceived();
int QuitCode();
void ClearQuit();

// Lets `ms` milliseconds pass on the virtual clock, pumping after every `stepMs` (0: one jump),
// so timers fire as they fall due.
void AdvanceClock(DWORD ms, DWORD stepMs = 0);
// Pumps and lets time pass in `stepMs` steps until `done` holds or `timeoutMs` have passed;
// returns whether it held.
bool RunUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD stepMs = 10);

// Pixels (0x00RRGGBB): the composed desktop, and a window's own surface at client coordinates
// (what the window drew, even where another window covers it).
uint32_t DesktopPixel(int x, int y);
uint32_t ClientPixel(HWND hwnd, int x, int y);
gdi::Surface CaptureDesktop();
gdi::Surface CaptureClient(HWND hwnd);
gdi::Surface CaptureWindow(HWND hwnd);  // the whole window, frame included
bool SaveScreenshot(const std::string& pngPath);
bool SaveWindowShot(HWND hwnd, const std::string& pngPath);

int BeepCount();
// The system sounds asked for (MessageBeep, message boxes), oldest first, by their freedesktop
// names ("dialog-error", "bell", ...); the headless desktop plays none of them.
std::vector<std::string> SoundsAsked();

// A headless desktop for one test: opens it (with the profile's screen size set to it and the
// virtual clock running from 1000 ms), answers message boxes, and on destruction destroys every
// window and resets the whole window system.
class TestDesktop {
 public:
  explicit TestDesktop(int width = 640, int height = 480);
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  display::HeadlessBackend& Backend();

  // Message boxes: each box shown is logged; it is answered with the next queued answer, else
  // with the standing answer, else with its default button (so no test hangs on a box). An
  // answer of -1 leaves the box running its own loop, to be answered by input.
  void QueueBoxAnswer(int id);
  void AnswerBoxesWith(int id);
  const std::vector<user::MessageBoxInfo>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }

 private:
  static int Respond(const user::MessageBoxInfo& info, void* context);

  std::vector<user::MessageBoxInfo> boxes_;
  std::deque<int> queued_;
  int standing_ = 0;
};

}  // namespace win16::testing
