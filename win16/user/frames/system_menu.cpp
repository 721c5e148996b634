// The system menu: Restore, Move, Minimize and Close in a small popup under the system menu
// box, greyed as the window's styles allow, run by its own loop until a choice or a cancel.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/kernel/system_look.h"
#include "win16/user/private/frame_metrics.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

// Keeps an editable list of system menu items per window and runs the popup that lets the user
// pick one. Programs change the list through GetSystemMenu, EnableMenuItem and DeleteMenu;
// ShowSystemMenu copies it into a Popup on its own stack and loops over messages until a choice or
// a cancel. Input goes to HandleMenuMessage, which only records the result in the Popup. The
// command is sent to the owner as WM_SYSCOMMAND after the menu window is gone. `gPopup` links the
// window procedure to the running popup and keeps a second one from opening.
struct MenuItem {
  UINT command;  // 0: separator
  std::string text;
  bool grayed = false;  // set by the program with EnableMenuItem
};

struct SystemMenus {
  std::map<WORD, std::vector<MenuItem>> menus;  // by window
};

SystemMenus& M() {
  static SystemMenus menus;
  return menus;
}

std::vector<MenuItem> DefaultItems() {
  return {{SC_RESTORE, "&Restore"},
          {SC_MOVE, "&Move"},
          {SC_MINIMIZE, "Mi&nimize"},
          {0, ""},
          {SC_CLOSE, "&Close\tAlt+F4"}};
}

// Creates the default list on first request. The reference stays valid while other windows' lists
// are added, but not after this window's entry is erased by a revert or a reset.
std::vector<MenuItem>& ItemsOf(HWND hwnd) {
  auto& menus = M().menus;
  auto it = menus.find(hwnd.value);
  if (it == menus.end())
    it = menus.emplace(hwnd.value, DefaultItems()).first;
  return it->second;
}

// A program's greying can only take away: clearing it does not enable Minimize on a window without
// WS_MINIMIZEBOX. Separators count as disabled, so they cannot be chosen.
bool ItemEnabled(const Window& w, const MenuItem& item) {
  if (item.command == 0 || item.grayed)
    return false;
  switch (item.command) {
    case SC_RESTORE:
      return w.iconic || w.zoomed;
    case SC_MOVE:
      return !w.zoomed;
    case SC_MINIMIZE:
      return (w.style & WS_MINIMIZEBOX) && !w.iconic;
    case SC_CLOSE:
      return !(w.cls->wc.style & CS_NOCLOSE);
    default:
      return true;
  }
}

// A snapshot taken when the menu opens: `enabled` runs parallel to `items`, and later edits of the
// window's list do not disturb the indexes. `selected` is -1 when no item is highlighted, and
// `chosen` stays 0 on a cancel.
struct Popup {
  HWND owner;
  std::vector<MenuItem> items;
  std::vector<bool> enabled;
  int selected = -1;
  int itemHeight = 18;
  int width = 0;
  UINT chosen = 0;
  bool done = false;
  DWORD openedAt = 0;
  RECT ownerBox{};  // the system menu box on the screen
};

// Points at a local of ShowSystemMenu, so it must be null again before that function returns.
Popup* gPopup = nullptr;

// Menus are in the system font on Windows 3.1, in the interface font on Windows 95.
HFONT MenuFont() {
  return Windows95Look() ? gdi::InterfaceFont(false) : HFONT(GetStockObject(SYSTEM_FONT));
}
constexpr const char* kMenuClass = "#32768";

// The Windows 95 look draws the menu's raised edge inside the window (the Windows 3.1 menu has
// a black border around it): the items keep clear of it.
int MenuEdge() {
  return Windows95Look() ? 2 : 0;
}

// A separator is 8 pixels high. With items of 18 in the Windows 3.1 look, the default Close at
// index 4 starts at 1 + 3 * 18 + 8 = 63. Passing the item count gives the bottom of the last item,
// which ShowSystemMenu uses for the height.
int ItemTop(const Popup& p, size_t index) {
  int y = 1 + MenuEdge();
  for (size_t i = 0; i < index; ++i) y += p.items[i].command ? p.itemHeight : 8;
  return y;
}

// Returns -1 for a separator as well as for a point outside the items; callers that must tell the
// two apart check the client rectangle themselves.
int ItemAt(const Popup& p, POINT client) {
  if (client.x < MenuEdge() || client.x >= p.width - MenuEdge())
    return -1;
  for (size_t i = 0; i < p.items.size(); ++i) {
    int top = ItemTop(p, i);
    int h = p.items[i].command ? p.itemHeight : 8;
    if (client.y >= top && client.y < top + h)
      return p.items[i].command ? static_cast<int>(i) : -1;
  }
  return -1;
}

void PaintPopup(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Popup* p = gPopup;
  if (p) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, gdi::SysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < p->items.size(); ++i) {
      const MenuItem& item = p->items[i];
      int top = ItemTop(*p, i);
      const int16_t left = static_cast<int16_t>(MenuEdge());
      const int16_t right = static_cast<int16_t>(p->width - MenuEdge());
      if (!item.command) {
        // The line lies in row 3 of the separator's 8; the etched form also uses row 4.
        RECT line{left, static_cast<int16_t>(top + 3), right, static_cast<int16_t>(top + 4)};
        if (MenuEdge()) {
          // An etched line: shadow over highlight.
          FillRect(dc, &line, gdi::SysColorBrush(COLOR_BTNSHADOW));
          OffsetRect(&line, 0, 1);
          FillRect(dc, &line, gdi::SysColorBrush(COLOR_BTNHIGHLIGHT));
        } else {
          FillRect(dc, &line, gdi::SysColorBrush(COLOR_MENUTEXT));
        }
        continue;
      }
      RECT r{left, static_cast<int16_t>(top), right, static_cast<int16_t>(top + p->itemHeight)};
      bool highlight = static_cast<int>(i) == p->selected;
      if (highlight)
        FillRect(dc, &r, gdi::SysColorBrush(COLOR_HIGHLIGHT));
      COLORREF color = !p->enabled[i] ? GetSysColor(COLOR_GRAYTEXT)
                       : highlight    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : GetSysColor(COLOR_MENUTEXT);
      SetTextColor(dc, color);
      std::string label = item.text, accel;
      // The part after the tab is the shortcut, drawn right-aligned in the same rectangle;
      // DT_NOPREFIX keeps an ampersand in it from being read as an underline mark.
      if (size_t tab = label.find('\t'); tab != std::string::npos) {
        accel = label.substr(tab + 1);
        label.resize(tab);
      }
      RECT text = r;
      text.left = static_cast<int16_t>(text.left + 16);
      text.right = static_cast<int16_t>(text.right - 8);
      DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      if (!accel.empty())
        DrawText(dc, accel.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    if (MenuEdge())
      gdi::DrawRaisedEdge(dc, client);
  }
  // Runs even when there is no popup: BeginPaint and EndPaint validate the window, and without
  // them WM_PAINT would keep coming.
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintPopup(hwnd);
    return 0;
  }
  // A click on the menu must not take activation away from the owner.
  if (message == WM_MOUSEACTIVATE)
    return MA_NOACTIVATE;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void Select(Popup& p, HWND menu, int index) {
  if (index == p.selected)
    return;
  p.selected = index;
  // No erase is needed, since PaintPopup fills the whole client area first.
  InvalidateRect(menu, nullptr, FALSE);
}

void Step(Popup& p, HWND menu, int direction) {
  int n = static_cast<int>(p.items.size());
  int i = p.selected;
  for (int k = 0; k < n; ++k) {
    // Adding n keeps the remainder from going negative: up from 0 in a list of five gives (0 - 1 +
    // 5) % 5 = 4. Separators are passed over, so down from 2 in the default list lands on 4;
    // greyed items can still be selected. An empty list skips the loop, and with it the division
    // by zero.
    i = (i + direction + n) % n;
    if (p.items[static_cast<size_t>(i)].command) {
      Select(p, menu, i);
      return;
    }
  }
}

void Choose(Popup& p, int index) {
  // A disabled item leaves the menu open.
  if (index < 0 || !p.enabled[static_cast<size_t>(index)])
    return;
  p.chosen = p.items[static_cast<size_t>(index)].command;
  p.done = true;
}

// Matches the letter after the ampersand without regard to case, so the key N finds "Mi&nimize".
// True means a matching item was found, even if it is greyed and Choose ignored it.
bool Mnemonic(Popup& p, char c) {
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < p.items.size(); ++i) {
    const std::string& t = p.items[i].text;
    size_t amp = t.find('&');
    if (amp != std::string::npos && amp + 1 < t.size() &&
        std::tolower(static_cast<unsigned char>(t[amp + 1])) == c) {
      Choose(p, static_cast<int>(i));
      return true;
    }
  }
  return false;
}

void HandleMenuMessage(Popup& p, HWND menu, const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    // Keys pressed while Alt is held arrive as WM_SYSKEYDOWN, as can happen just after Alt+Space
    // opened the menu.
    case WM_SYSKEYDOWN:
      switch (m.wParam) {
        case VK_UP:
          Step(p, menu, -1);
          break;
        case VK_DOWN:
          Step(p, menu, 1);
          break;
        case VK_RETURN:
          Choose(p, p.selected);
          break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
          p.done = true;
          break;
        default: {
          bool printable =
              (m.wParam >= 'A' && m.wParam <= 'Z') || (m.wParam >= '0' && m.wParam <= '9');
          if (printable)
            Mnemonic(p, static_cast<char>(m.wParam));
          break;
        }
      }
      break;
    case WM_MOUSEMOVE:
      // Moving off the items sets the selection to -1, after which Enter does nothing.
      Select(p, menu, ItemAt(p, MAKEPOINT(m.lParam)));
      break;
    case WM_LBUTTONUP: {
      int i = ItemAt(p, MAKEPOINT(m.lParam));
      // A release away from the items is ignored, so letting go of the press that opened the menu
      // does not close it.
      if (i >= 0)
        Choose(p, i);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      POINT pt = MAKEPOINT(m.lParam);
      // A press on an item waits for its release; one on a separator or the edge, caught by the
      // next test, changes nothing.
      if (ItemAt(p, pt) >= 0)
        break;
      RECT r;
      GetClientRect(menu, &r);
      if (pt.x >= 0 && pt.y >= 0 && pt.x < r.right && pt.y < r.bottom)
        break;
      POINT screen = pt;
      ClientToScreen(menu, &screen);
      // A second click on the system menu box closes the window, as a double click does.
      bool onBox = screen.x >= p.ownerBox.left && screen.x < p.ownerBox.right &&
                   screen.y >= p.ownerBox.top && screen.y < p.ownerBox.bottom;
      // The unsigned difference stays right when the clock wraps. For a menu opened at 1000, a
      // press on the box at 1500 still closes the window, while one at 1501 only closes the menu.
      if (onBox && m.time - p.openedAt <= 500 && m.message != WM_RBUTTONDOWN)
        p.chosen = SC_CLOSE;
      p.done = true;
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ShowSystemMenu(HWND hwnd) {
  Window* w = TopLevelOf(FindWindowRecord(hwnd));
  if (!w || gPopup)
    return;
  // The handle is kept because messages dispatched in the loop may destroy the window; after the
  // loop only the handle is used, checked with IsWindow.
  HWND owner = w->handle;
  if (!IsSystemClass(kMenuClass)) {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    RegisterSystemClass(wc);
  }
  Popup p;
  p.owner = owner;
  p.items = ItemsOf(owner);
  for (const MenuItem& item : p.items) p.enabled.push_back(ItemEnabled(*w, item));
  // The time of the message that opened the menu, on the same clock as the `time` of later
  // messages.
  p.openedAt = static_cast<DWORD>(GetMessageTime());

  HFONT font = MenuFont();
  gdi::FontMetrics fm{};
  gdi::GetFontMetrics(font, fm);
  p.itemHeight = std::max(16, fm.height + 2);
  int textWidth = 0;
  for (const MenuItem& item : p.items) {
    SIZE s = gdi::MeasureText(font, item.text.c_str(), static_cast<int>(item.text.size()));
    textWidth = std::max<int>(textWidth, s.cx);
  }
  // Painting takes 16 pixels at the left and 8 at the right, so 16 of the 40 remain as slack,
  // which helps to part label and shortcut.
  p.width = textWidth + 40 + 2 * MenuEdge();
  int height = ItemTop(p, p.items.size()) + 1 + MenuEdge();

  FrameMetrics f = ComputeFrame(*w);
  RECT sr = ScreenRect(*w);
  p.ownerBox = RECT{static_cast<int16_t>(sr.left + f.sysMenuRect.left),
                    static_cast<int16_t>(sr.top + f.sysMenuRect.top),
                    static_cast<int16_t>(sr.left + f.sysMenuRect.right),
                    static_cast<int16_t>(sr.top + f.sysMenuRect.bottom)};
  int x = sr.left + f.sysMenuRect.left, y = sr.top + f.captionRect.bottom;
  // An icon's menu opens above it. With the icon at y = 50 and a height of 82, y would be 50 - 84
  // = -34, so the next test moves the menu below the window.
  if (w->iconic)
    y = sr.top - (height + 2);
  if (y < 0)
    y = sr.bottom;

  gPopup = &p;
  // The Windows 3.1 menu has a border outside its client area, one pixel a side, so the window
  // grows by 2 to keep the client at the measured size.
  const int border = MenuEdge() ? 0 : 2;
  HWND menu =
      CreateWindow(kMenuClass, "", WS_POPUP | (border ? WS_BORDER : 0), x, y, p.width + border,
                   height + border, owner, HMENU(), GetWindowInstance(owner), nullptr);
  if (!menu) {
    gPopup = nullptr;
    return;
  }
  Step(p, menu, 1);
  ShowWindow(menu, SW_SHOWNA);
  UpdateWindow(menu);
  // With the capture, presses outside the menu reach the loop too, in the menu's client
  // coordinates, which may be negative.
  HWND oldCapture = SetCapture(menu);
  while (!p.done && IsWindow(menu) && IsWindow(owner)) {
    MSG m;
    if (!PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // The peek has already removed WM_QUIT, so it is posted again for the program's own loop to
      // end on.
      PostQuitMessage(m.wParam);
      break;
    }
    bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                 (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                 (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    // Input is consumed here and not dispatched, so no other window reacts to it while the menu is
    // open; paints, timers and the like still go through.
    if (input) {
      HandleMenuMessage(p, menu, m);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Dispatched code may have moved the capture, so it is released only if the menu still holds it.
  if (GetCapture() == menu)
    ReleaseCapture();
  if (oldCapture && IsWindow(oldCapture))
    SetCapture(oldCapture);
  DestroyWindow(menu);
  // Cleared before the command is sent, since handling the command may open a system menu again.
  gPopup = nullptr;
  if (p.chosen && IsWindow(owner))
    SendMessage(owner, WM_SYSCOMMAND, p.chosen, 0);
}

// A command the program has deleted gives false, so deleting Close also disables the close box.
bool SystemMenuCommandEnabled(const Window& w, UINT command) {
  // A window whose menu was never asked for has the default items; looking must not make it.
  auto it = M().menus.find(w.handle.value);
  // Held in a local so that `items` can refer to it throughout the loop.
  const std::vector<MenuItem> defaults =
      it == M().menus.end() ? DefaultItems() : std::vector<MenuItem>{};
  const std::vector<MenuItem>& items = it == M().menus.end() ? defaults : it->second;
  for (const MenuItem& item : items)
    if (item.command == command)
      return ItemEnabled(w, item);
  return false;
}

void ResetSystemMenu() {
  M().menus.clear();
}

}  // namespace win16::user

using namespace win16::user;

// The menu handle is the window's own value, which EnableMenuItem and DeleteMenu look up directly.
// ItemsOf is called for its side effect: it creates the list they need to find. Reverting drops
// the list, so the defaults return at the next request.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd))
    return HMENU();
  if (revert) {
    M().menus.erase(hwnd.value);
    return HMENU();
  }
  ItemsOf(hwnd);
  return HMENU(hwnd.value);
}

// Returns the item's previous state, or -1 if the menu or item is not found. Positions count
// separators: in the default list Close is 4, not 3.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto it = M().menus.find(menu.value);
  if (it == M().menus.end())
    return -1;
  auto& items = it->second;
  MenuItem* target = nullptr;
  if (flags & MF_BYPOSITION) {
    if (item < items.size())
      target = &items[item];
  } else {
    for (auto& i : items)
      if (i.command == item)
        target = &i;
  }
  if (!target)
    return -1;
  BOOL old = target->grayed ? static_cast<BOOL>(MF_GRAYED) : static_cast<BOOL>(MF_ENABLED);
  // Disabled and greyed are kept as one state.
  target->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  return old;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  auto it = M().menus.find(menu.value);
  if (it == M().menus.end())
    return FALSE;
  auto& items = it->second;
  if (flags & MF_BYPOSITION) {
    if (item >= items.size())
      return FALSE;
    // Later items move up: after position 3 is deleted from the default list, Close is at 3.
    // Several deletions by position should therefore run from the highest down.
    items.erase(items.begin() + item);
    return TRUE;
  }
  auto found = std::find_if(items.begin(), items.end(),
                            [&](const MenuItem& i) { return i.command == item; });
  if (found == items.end())
    return FALSE;
  items.erase(found);
  return TRUE;
}
