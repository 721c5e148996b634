// Small helpers every control shares: its look, font, colours and text.
#pragma once

#include <string>

#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/user.h"
#include "win16/user/frames/look.h"
#include "win16/user/windows/window.h"

namespace win16::user {

inline gdi::Look LookOf(HWND hwnd) {
  return Uses3DLook(hwnd) ? gdi::Look::ThreeD : gdi::Look::Flat;
}

// The colour of the surface a control sits on: the dialog's background in its look.
inline int BackgroundColorIndex(HWND hwnd) {
  return Uses3DLook(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW;
}
inline HBRUSH BackgroundBrush(HWND hwnd) {
  return gdi::SysColorBrush(BackgroundColorIndex(hwnd));
}

inline HFONT FontOf(HWND hwnd) {
  HFONT font = GetWindowFont(hwnd);
  return font ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

inline std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  int got = GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

inline int FontHeight(HFONT font) {
  gdi::FontMetrics m{};
  if (gdi::GetFontMetrics(font, m))
    return m.height;
  return 16;
}

// WM_SETFONT and WM_GETFONT as every control answers them.
inline bool HandleFontMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) {
  if (message == WM_SETFONT) {
    SetWindowFont(hwnd, HFONT(wParam));
    if (LOWORD(static_cast<DWORD>(lParam)))
      InvalidateRect(hwnd, nullptr, TRUE);
    result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    result = WORD(GetWindowFont(hwnd));
    return true;
  }
  return false;
}

// Mouse coordinates of a mouse message.
inline POINT MousePoint(LPARAM lParam) {
  return MAKEPOINT(lParam);
}

// BeginPaint/EndPaint as a scope.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  PAINTSTRUCT ps_{};
};

// The destructor of a control's state record; its address also names the record's kind.
template <class T>
void DeleteControlState(void* p) {
  delete static_cast<T*>(p);
}

// The window's state record of kind T if it has one, else null. Data of another kind (a dialog's
// record, on a window whose class a template misused) is never taken for a T.
template <class T>
T* ExistingStateOf(HWND hwnd) {
  void* data = GetControlData(hwnd);
  return data && GetControlDataDestructor(hwnd) == &DeleteControlState<T> ? static_cast<T*>(data)
                                                                          : nullptr;
}

// Per-window state kept as the window's control data, created on first use; null once the
// window is gone, and null when the window holds data of another kind (the control then does
// only what DefWindowProc does).
template <class T>
T* StateOf(HWND hwnd) {
  if (GetControlData(hwnd))
    return ExistingStateOf<T>(hwnd);
  if (!IsWindow(hwnd))
    return nullptr;
  auto* s = new T();
  SetControlData(hwnd, s, &DeleteControlState<T>);
  return s;
}

}  // namespace win16::user
