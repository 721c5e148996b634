// The STATIC control: text labels (left, centred, right, no word wrap, simple), icons, rectangles.
#include <cstdlib>

#include "win16/user/controls/control_classes.h"
#include "win16/user/controls/control_common.h"

namespace win16::user {

namespace {

// Draws static controls as text, an icon, a filled rectangle or a frame, chosen by the low four
// bits of the window style. StaticProc loads an icon control's picture from its window text at
// creation and whenever the text is set, and STM_SETICON can replace the handle kept in the state.
// Text and style are read afresh at each paint, so most changes need only an invalidation. Mouse
// hits pass through to what lies beneath.
struct StaticState {
  HICON icon{};
};

// The low four bits are one number, not flags, so kinds are compared with ==; flags such as
// SS_NOPREFIX sit above them.
DWORD Kind(HWND hwnd) {
  return GetStyle(hwnd) & 0x0F;
}

// "#123" names an icon by number, any other text by name.
HICON LoadIconFromText(HWND hwnd, const std::string& text) {
  HINSTANCE instance = GetWindowInstance(hwnd);
  // A lone "#" is too short to be a number and is looked up as a name.
  if (text.size() > 1 && text[0] == '#') {
    char* end = nullptr;
    long id = strtol(text.c_str() + 1, &end, 10);
    // The whole rest must be digits that fit a nonzero 16-bit id: "#12" loads icon 12, while
    // "#12a", "#0" and "#70000" give no icon.
    if (end && *end == '\0' && id > 0 && id <= 0xFFFF)
      return LoadIcon(instance, MAKEINTRESOURCE(static_cast<WORD>(id)));
    return {};
  }
  if (text.empty())
    return {};
  return LoadIcon(instance, text.c_str());
}

void FitToIcon(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  POINT topLeft{rc.left, rc.top};
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child relative to its
  // parent's client area. Without this step the control would jump.
  if (HWND parent = GetParent(hwnd))
    ScreenToClient(parent, &topLeft);
  MoveWindow(hwnd, topLeft.x, topLeft.y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
             FALSE);
}

void PaintText(HWND hwnd, HDC dc, const RECT& rc) {
  DWORD style = GetStyle(hwnd);
  DWORD kind = style & 0x0F;
  UINT format = DT_EXPANDTABS;
  switch (kind) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_LEFTNOWORDWRAP:
      format |= DT_LEFT;
      break;
    case SS_SIMPLE:
      // Assigned, not added, so a simple static does without DT_EXPANDTABS.
      format = DT_LEFT | DT_SINGLELINE;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX)
    format |= DT_NOPREFIX;
  // Must come before the text, which is drawn transparently and would otherwise pile up on the old
  // text.
  FillRect(dc, &rc, BackgroundBrush(hwnd));
  std::string text = WindowText(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
  SetBkMode(dc, TRANSPARENT);
  RECT box = rc;
  // A simple static is drawn the same whether enabled or not, as the platform does.
  if (kind != SS_SIMPLE && !IsWindowEnabled(hwnd)) {
    gdi::DrawDisabledText(dc, text.c_str(), -1, &box, format, LookOf(hwnd));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, text.c_str(), -1, &box, format);
  }
  SelectObject(dc, oldFont);
}

void PaintRect(HWND hwnd, HDC dc, const RECT& rc, DWORD kind) {
  int color = COLOR_WINDOWFRAME;
  if (kind == SS_GRAYRECT || kind == SS_GRAYFRAME)
    color = COLOR_BACKGROUND;
  if (kind == SS_WHITERECT || kind == SS_WHITEFRAME)
    color = COLOR_WINDOW;
  // Relies on the numeric order of the styles: the three filled kinds come before the three
  // frames.
  if (kind <= SS_WHITERECT) {
    FillRect(dc, &rc, gdi::SysColorBrush(color));
  } else {
    FillRect(dc, &rc, BackgroundBrush(hwnd));
    FrameRect(dc, &rc, gdi::SysColorBrush(color));
  }
}

void Paint(HWND hwnd, StaticState* s) {
  PaintScope paint(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD kind = Kind(hwnd);
  if (kind == SS_ICON) {
    FillRect(paint.dc(), &rc, BackgroundBrush(hwnd));
    // Without an icon only the background shows.
    if (s->icon)
      DrawIcon(paint.dc(), 0, 0, s->icon);
  } else if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
    PaintRect(hwnd, paint.dc(), rc, kind);
  } else {
    PaintText(hwnd, paint.dc(), rc);
  }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, result))
    return result;
  StaticState* s = StateOf<StaticState>(hwnd);
  if (!s)
    return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      if (Kind(hwnd) == SS_ICON) {
        s->icon = LoadIconFromText(hwnd, WindowText(hwnd));
        FitToIcon(hwnd);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Lets the window beneath, usually the dialog, get the mouse.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the new text first, because the icon lookup below reads it
      // back from the window.
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      if (Kind(hwnd) == SS_ICON)
        s->icon = LoadIconFromText(hwnd, WindowText(hwnd));
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case STM_SETICON: {
      HICON old = s->icon;
      s->icon = HICON(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      // The old icon is handed back and not destroyed here, so it stays the sender's concern.
      return WORD(old);
    }
    case STM_GETICON:
      return WORD(s->icon);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = StaticProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "STATIC";
  RegisterSystemClass(wc);
}

}  // namespace win16::user
