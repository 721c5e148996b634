// The in-process test API over the headless desktop.
#include "win16/testing/test_desktop.h"

#include <memory>

#include "win16/gdi/png_io.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/system_profile.h"
#include "win16/user/painting/desktop.h"
#include "win16/user/sound/system_sounds.h"
#include "win16/user/windows/window.h"

namespace win16::testing {

namespace {

using display::EventType;
using display::InputEvent;

// Drives a headless desktop for tests: it injects input through the automation layer, pumps
// messages, moves the virtual clock and reads pixels back. PumpMessages is the centre, since
// AdvanceClock calls it after each step of time and RunUntil builds on both. TestDesktop opens and
// closes the desktop and answers message boxes through a callback. The quit record is shared by
// the whole process, so TestDesktop clears it at both ends of its life.
struct QuitState {
  bool received = false;
  int code = 0;
};

QuitState& Quit() {
  static QuitState quit;
  return quit;
}

// A negative width or height is taken as zero, and the loops follow the size of the result.
gdi::Surface Crop(const gdi::Surface& src, int x, int y, int w, int h) {
  gdi::Surface out(w > 0 ? w : 0, h > 0 ? h : 0, 0);
  for (int yy = 0; yy < out.Height(); ++yy)
    for (int xx = 0; xx < out.Width(); ++xx) out.SetPixel(xx, yy, src.Pixel(x + xx, y + yy));
  return out;
}

}  // namespace

display::HeadlessBackend* Headless() {
  // The cast gives null both for another kind of backend and for no backend at all.
  return dynamic_cast<display::HeadlessBackend*>(user::DesktopBackend());
}

bool PushInput(const InputEvent& event) {
  return automation::InjectInput(event);
}

void MouseMoveTo(int x, int y, Modifiers mods) {
  automation::InjectMouseMove(x, y, mods);
}

void MouseButton(int x, int y, bool down, int button, Modifiers mods) {
  automation::InjectMouseButton(x, y, down, button, mods);
}

void ClickAt(int x, int y, Modifiers mods, int button) {
  automation::InjectClicks(x, y, 1, mods, button);
}

void DoubleClickAt(int x, int y, Modifiers mods) {
  automation::InjectClicks(x, y, 2, mods);
}

bool ControlCenter(HWND window, int id, POINT* screen) {
  HWND control = GetDlgItem(window, id);
  if (!control || !screen)
    return false;
  RECT r;
  // The edges are added before narrowing to 16 bits, and the half is dropped: 10 and 61 give 35.
  GetWindowRect(control, &r);
  *screen = POINT{static_cast<int16_t>((r.left + r.right) / 2),
                  static_cast<int16_t>((r.top + r.bottom) / 2)};
  return true;
}

bool ClickControl(HWND window, int id, Modifiers mods) {
  POINT p;
  if (!ControlCenter(window, id, &p))
    return false;
  ClickAt(p.x, p.y, mods);
  return true;
}

bool DoubleClickControl(HWND window, int id, Modifiers mods) {
  POINT p;
  if (!ControlCenter(window, id, &p))
    return false;
  DoubleClickAt(p.x, p.y, mods);
  return true;
}

void KeyDown(UINT vk, Modifiers mods) {
  automation::InjectKey(vk, true, mods);
}

void KeyUp(UINT vk, Modifiers mods) {
  automation::InjectKey(vk, false, mods);
}

void PressKey(UINT vk, Modifiers mods) {
  automation::InjectKeyPress(vk, mods);
}

void TypeText(const char* text) {
  if (text != nullptr) {
    automation::InjectText(text);
  }
}

int PumpMessages(HWND dialog, int limit) {
  int handled = 0;
  MSG msg;
  // The limit is tested before a message is removed, so reaching it loses none. It also ends the
  // loop when a window keeps posting to itself.
  while (handled < limit && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE | PM_NOYIELD)) {
    ++handled;
    // WM_QUIT is counted but not dispatched, and messages still behind it wait for the next call.
    if (msg.message == WM_QUIT) {
      Quit().received = true;
      // The code is read as a signed 16-bit value, so 0xFFFF becomes -1.
      Quit().code = static_cast<int16_t>(msg.wParam);
      break;
    }
    // An earlier message may have destroyed the dialog, hence IsWindow each time round. A message
    // the dialog has handled must not be dispatched again.
    if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  user::FlushDisplay();
  return handled;
}

bool QuitReceived() {
  return Quit().received;
}
int QuitCode() {
  return Quit().code;
}
void ClearQuit() {
  Quit() = QuitState{};
}

void AdvanceClock(DWORD ms, DWORD stepMs) {
  if (stepMs == 0 || stepMs >= ms) {
    AdvanceVirtualClock(ms);
    PumpMessages();
    return;
  }
  for (DWORD done = 0; done < ms; done += stepMs) {
    // The last step is cut to what remains, so 25 ms in steps of 10 advance by 10, 10 and 5.
    AdvanceVirtualClock(ms - done < stepMs ? ms - done : stepMs);
    PumpMessages();
  }
}

bool RunUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD stepMs) {
  // With a step of zero `waited` would never grow and the loop could run for ever.
  if (stepMs == 0)
    stepMs = 1;
  // Messages already waiting may satisfy `done`, so they are handled before any time passes.
  PumpMessages();
  // `done` is asked before the timeout, so a condition met by the last step still counts. Steps
  // are not shortened: a timeout of 25 with steps of 10 lets up to 30 ms pass.
  for (DWORD waited = 0; !done(); waited += stepMs) {
    if (waited >= timeoutMs)
      return false;
    AdvanceClock(stepMs);
  }
  return true;
}

uint32_t DesktopPixel(int x, int y) {
  return user::DesktopSurface().Pixel(x, y);
}

namespace {
// The top-level surface and the offset of `hwnd`'s client (or whole) area in it.
const gdi::Surface* SurfaceOf(HWND hwnd, bool client, int* ox, int* oy) {
  // A child window is read from its top-level window's surface, so its offset is its screen
  // position less that window's corner: a client origin at (110, 130) in a window at (100, 100)
  // gives (10, 30).
  HWND top = user::GetTopLevel(hwnd);
  const gdi::Surface* s = user::WindowSurface(top);
  if (!s)
    return nullptr;
  RECT topRect, rect;
  GetWindowRect(top, &topRect);
  if (client) {
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    *ox = o.x - topRect.left;
    *oy = o.y - topRect.top;
  } else {
    GetWindowRect(hwnd, &rect);
    *ox = rect.left - topRect.left;
    *oy = rect.top - topRect.top;
  }
  return s;
}
}  // namespace

uint32_t ClientPixel(HWND hwnd, int x, int y) {
  int ox = 0, oy = 0;
  const gdi::Surface* s = SurfaceOf(hwnd, true, &ox, &oy);
  // Without a surface the result is 0, which is also the value of a black pixel.
  return s ? s->Pixel(ox + x, oy + y) : 0;
}

gdi::Surface CaptureDesktop() {
  return user::DesktopSurface();
}

gdi::Surface CaptureClient(HWND hwnd) {
  int ox = 0, oy = 0;
  const gdi::Surface* s = SurfaceOf(hwnd, true, &ox, &oy);
  if (!s)
    return {};
  RECT r;
  GetClientRect(hwnd, &r);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
  return Crop(*s, ox, oy, r.right, r.bottom);
}

gdi::Surface CaptureWindow(HWND hwnd) {
  int ox = 0, oy = 0;
  const gdi::Surface* s = SurfaceOf(hwnd, false, &ox, &oy);
  if (!s)
    return {};
  RECT r;
  GetWindowRect(hwnd, &r);
  return Crop(*s, ox, oy, r.right - r.left, r.bottom - r.top);
}

bool SaveScreenshot(const std::string& pngPath) {
  return automation::SaveDesktopShot(pngPath);
}

bool SaveWindowShot(HWND hwnd, const std::string& pngPath) {
  return gdi::WritePng(CaptureWindow(hwnd), pngPath);
}

std::vector<std::string> SoundsAsked() {
  return user::SystemSoundsAsked();
}

int BeepCount() {
  return user::BeepCount();
}

TestDesktop::TestDesktop(int width, int height) {
  // A desktop left open earlier is closed before the new one is set up.
  user::CloseDesktop();
  ClearQuit();
  SystemProfile& profile = MutableSystemProfile();
  profile.width = width;
  profile.height = height;
  UseVirtualClock(true, 1000);
  user::OpenDesktopWith(std::make_unique<display::HeadlessBackend>(), width, height, 1);
  user::SetMessageBoxResponder(&TestDesktop::Respond, this);
}

TestDesktop::~TestDesktop() {
  // The responder holds a pointer to this object, so it is removed before anything else is torn
  // down.
  user::SetMessageBoxResponder(nullptr, nullptr);
  user::CloseDesktop();
  ClearQuit();
  UseVirtualClock(false);
}

display::HeadlessBackend& TestDesktop::Backend() {
  // Needs the headless desktop to be open still, since Headless() gives null without it.
  return *Headless();
}

void TestDesktop::QueueBoxAnswer(int id) {
  queued_.push_back(id);
}
void TestDesktop::AnswerBoxesWith(int id) {
  standing_ = id;
}

int TestDesktop::Respond(const user::MessageBoxInfo& info, void* context) {
  auto* self = static_cast<TestDesktop*>(context);
  // Logged before the answer is chosen, so a box left to run its own loop appears in Boxes() too.
  self->boxes_.push_back(info);
  int answer = self->standing_;
  // A queued answer is used once, in order, while the standing one stays: with IDNO queued and
  // IDYES standing, the first box gets No and later ones Yes.
  if (!self->queued_.empty()) {
    answer = self->queued_.front();
    self->queued_.pop_front();
  }
  if (answer == -1)
    return 0;
  // Zero, the initial standing answer, picks the default button, else the first button, else IDOK.
  // A queued zero does the same for one box.
  if (answer == 0)
    answer = info.defaultButton ? info.defaultButton
                                : (info.buttons.empty() ? IDOK : info.buttons.front());
  return answer;
}

}  // namespace win16::testing
