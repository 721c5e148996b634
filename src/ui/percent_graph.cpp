// The "PercentGraph" control: a bar split at the percentage, its figure changing colour there.
#include "ui/percent_graph.h"

#include "frame/fonts.h"
#include "frame/resources.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

// Draws a percentage bar whose value lives in the window's own extra word, so several controls can
// coexist without shared state. RegisterPercentGraph reserves that word and must run before a
// control of the class is created. SetPercentGraphValue stores a value and invalidates the window;
// the following WM_PAINT reaches Paint, which reads the word back.
constexpr int kValueIndex = 0;
constexpr int kWindowExtraBytes = 2;
constexpr WORD kFullScale = 100;

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  // A disabled control shows a plain gray area with neither bar nor figure.
  if (!IsWindowEnabled(window)) {
    FillRect(dc, &client, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    EndPaint(window, &ps);
    return;
  }
  HGDIOBJ previousFont = SelectObject(dc, GetGuiFont());
  WORD value = GetWindowWord(window, kValueIndex);
  if (value > kFullScale) {
    value = kFullScale;  // also a negative value stored in the word
  }
  int16_t width = static_cast<int16_t>(client.right - client.left);
  int16_t height = static_cast<int16_t>(client.bottom - client.top);
  // The product is formed in 32 bits because 100 * 400 already exceeds a signed 16-bit value. At
  // value 45 and width 200, 9000 / 100 puts the split 90 pixels from the left edge.
  auto split = static_cast<int16_t>(client.left + static_cast<int32_t>(value) * width / 100);
  RECT done = client;
  RECT rest = client;
  done.right = split;
  rest.left = split;

  char text[8];
  int length = win16::FormatText(text, sizeof(text), "%d%%", value);
  DWORD extent = GetTextExtent(dc, text, length);
  // The signed cast keeps text wider than the bar centred: width 20 and extent 30 give -5.
  auto x = static_cast<int16_t>(static_cast<int16_t>(width - LOWORD(extent)) / 2);
  auto y = static_cast<int16_t>(static_cast<int16_t>(height - HIWORD(extent)) / 2);

  // Two opaque, clipped text calls cover every pixel: no erase, no separate fill.
  COLORREF previousText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  COLORREF previousBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  // Both calls place the same text at the same point and differ only in rectangle and colours, so
  // a digit crossing the split changes colour partway through.
  ExtTextOut(dc, client.left + x, client.top + y, ETO_OPAQUE | ETO_CLIPPED, &done, text,
             static_cast<UINT>(length), nullptr);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, GetSysColor(COLOR_MENU));
  ExtTextOut(dc, client.left + x, client.top + y, ETO_OPAQUE | ETO_CLIPPED, &rest, text,
             static_cast<UINT>(length), nullptr);
  SetBkColor(dc, previousBack);
  SetTextColor(dc, previousText);
  SelectObject(dc, previousFont);
  EndPaint(window, &ps);
}

}  // namespace

BOOL RegisterPercentGraph() {
  WNDCLASS windowClass{};
  // The split and the centring depend on the size, so a resize must repaint the whole control.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PERGRAPH_WNDPROC;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = kWindowExtraBytes;
  windowClass.hIcon = HICON();
  windowClass.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kPercentGraphClass;
  return RegisterWindowClass(&windowClass);
}

void SetPercentGraphValue(HWND graph, WORD value) {
  WORD old = GetWindowWord(graph, kValueIndex);
  SetWindowWord(graph, kValueIndex, value);
  if (value != old) {
    // No erase is requested, which avoids a white flash before Paint covers the area.
    InvalidateRect(graph, nullptr, FALSE);
  }
}

LRESULT PERGRAPH_WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks go to the window beneath
    case WM_GETDLGCODE:
      return DLGC_STATIC;  // the dialog manager never gives it the focus
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}
