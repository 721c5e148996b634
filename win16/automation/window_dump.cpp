// Writing the window tree as JSON: windows, their states and what their controls hold.
#include "win16/automation/window_dump.h"

#include <cctype>
#include <cstdio>

#include "win16/gdi/code_page.h"
#include "win16/user/dialogs/box_responder.h"

namespace win16::automation {

namespace {

// Builds the dump by appending to a single string. DumpWindowTree writes the global state and
// walks the top-level windows; DumpWindow and DumpChildren then call each other down the tree.
// What a control holds is fetched by sending it messages during the walk, so the result shows its
// state at that moment. Window and item texts go through UTF-8 conversion first and JSON escaping
// second.
void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// std::to_string would print a bool as 1 or 0, not as a JSON literal.
std::string Bool(bool b) {
  return b ? "true" : "false";
}

const char* IconName(user::BoxIcon icon) {
  switch (icon) {
    case user::BoxIcon::Stop:
      return "stop";
    case user::BoxIcon::Question:
      return "question";
    case user::BoxIcon::Exclamation:
      return "exclamation";
    case user::BoxIcon::Information:
      return "information";
    default:
      return "none";
  }
}

const char* ButtonName(int id) {
  switch (id) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "Abort";
    case IDRETRY:
      return "Retry";
    case IDIGNORE:
      return "Ignore";
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    default:
      return "?";
  }
}

// Declared ahead because DumpChildren and DumpWindow are mutually recursive.
void DumpWindow(std::string& out, HWND hwnd, int depth);

void DumpChildren(std::string& out, HWND parent, int depth) {
  out += "[";
  bool first = true;
  // Follows the sibling chain from the first child, which gives Z order, topmost first. A window
  // without children yields [].
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!first)
      out += ",";
    first = false;
    DumpWindow(out, child, depth + 1);
  }
  out += "]";
}

void DumpWindow(std::string& out, HWND hwnd, int depth) {
  // Two spaces for a top-level window at depth 0, four for its children, and so on.
  std::string pad(static_cast<size_t>(depth) * 2 + 2, ' ');
  RECT r{};
  GetWindowRect(hwnd, &r);
  out += "\n" + pad + "{\"hwnd\": " + std::to_string(hwnd.value);
  out += ", \"class\": ";
  AppendJsonString(out, ClassNameOf(hwnd));
  // The id is a 16-bit word; the cast restores its sign, so 0xFFFF is written as -1, not 65535.
  out += ", \"id\": " + std::to_string(static_cast<int16_t>(GetWindowWord(hwnd, GWW_ID)));
  out += ", \"text\": ";
  AppendJsonString(out, WindowTextUtf8(hwnd));
  char style[16];
  // Quoted because JSON has no hexadecimal numbers. The text takes 12 characters plus the
  // terminator.
  std::snprintf(style, sizeof style, "\"0x%08X\"",
                static_cast<unsigned>(GetWindowLong(hwnd, GWL_STYLE)));
  out += ", \"style\": ";
  out += style;
  out += ", \"enabled\": " + Bool(IsWindowEnabled(hwnd));
  out += ", \"visible\": " + Bool(IsWindowVisible(hwnd));
  out += ", \"iconic\": " + Bool(IsIconic(hwnd));
  // Written as left, top, width, height: edges 10, 20, 110, 70 give [10, 20, 100, 50].
  out += ", \"rect\": [" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right - r.left) + ", " + std::to_string(r.bottom - r.top) + "]";
  if (IsCheckable(hwnd))
    out += ", \"checked\": " + Bool(IsChecked(hwnd));
  std::string cls = ClassNameOf(hwnd);
  if (cls == "LISTBOX" || cls == "COMBOBOX") {
    out += ", \"items\": [";
    std::vector<std::string> items = ControlItems(hwnd);
    for (size_t i = 0; i < items.size(); ++i) {
      if (i)
        out += ", ";
      AppendJsonString(out, items[i]);
    }
    out += "], \"selection\": " + std::to_string(ControlSelection(hwnd));
  }
  // These fields appear only when the lookup finds a message box record for this window.
  if (const user::MessageBoxInfo* box = user::FindMessageBoxWindow(hwnd)) {
    out += ", \"kind\": \"messagebox\", \"icon\": \"";
    out += IconName(box->icon);
    out += "\", \"buttons\": [";
    for (size_t i = 0; i < box->buttons.size(); ++i) {
      if (i)
        out += ", ";
      out += "\"";
      out += ButtonName(box->buttons[i]);
      out += "\"";
    }
    out += "]";
  }
  out += ", \"children\": ";
  DumpChildren(out, hwnd, depth);
  out += "}";
}

}  // namespace

std::string ClassNameOf(HWND hwnd) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  std::string s = name;
  // toupper is undefined for negative values, hence the unsigned cast. Callers compare against
  // upper-case literals and depend on this step.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string WindowTextUtf8(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  // The extra byte holds the terminator. Only the count that GetWindowText returns is converted,
  // so padding never reaches the result.
  std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
  int got = GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
  return gdi::SystemTextToUtf8(text.data(), got < 0 ? 0 : got);
}

bool IsCheckable(HWND hwnd) {
  if (ClassNameOf(hwnd) != "BUTTON")
    return false;
  // The low four bits hold the button's type; the mask drops the other style bits, which would
  // defeat the comparison. Push buttons and group boxes give false.
  switch (GetWindowLong(hwnd, GWL_STYLE) & 0x0F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

bool IsChecked(HWND hwnd) {
  // A three-state button in its indeterminate state returns 2, so it counts as checked.
  return SendMessage(hwnd, BM_GETCHECK, 0, 0) != 0;
}

std::vector<std::string> ControlItems(HWND hwnd) {
  std::vector<std::string> items;
  std::string cls = ClassNameOf(hwnd);
  // Both classes offer the same queries under different message numbers; this flag picks the set
  // throughout.
  bool list = cls == "LISTBOX";
  if (!list && cls != "COMBOBOX")
    return items;
  // A negative error result skips the loop and leaves the list empty.
  int count = static_cast<int>(SendMessage(hwnd, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessage(hwnd, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0));
    std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    SendMessage(hwnd, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                reinterpret_cast<LPARAM>(text.data()));
    // Measures up to the first null, so unused buffer bytes are not converted.
    items.push_back(gdi::SystemTextToUtf8(
        text.c_str(), static_cast<int>(std::char_traits<char>::length(text.c_str()))));
  }
  return items;
}

// With nothing selected the control answers LB_ERR or CB_ERR, both -1, the same value other
// classes get. The 16-bit cast keeps it negative even if it arrives as 0xFFFF.
int ControlSelection(HWND hwnd) {
  std::string cls = ClassNameOf(hwnd);
  if (cls == "LISTBOX")
    return static_cast<int16_t>(SendMessage(hwnd, LB_GETCURSEL, 0, 0));
  if (cls == "COMBOBOX")
    return static_cast<int16_t>(SendMessage(hwnd, CB_GETCURSEL, 0, 0));
  return -1;
}

std::string CursorName() {
  HCURSOR current = GetCursor();
  if (!current)
    return "none";
  struct Named {
    LPCSTR id;
    const char* name;
  };
  const Named names[] = {{IDC_ARROW, "arrow"}, {IDC_WAIT, "wait"},       {IDC_IBEAM, "ibeam"},
                         {IDC_CROSS, "cross"}, {IDC_UPARROW, "uparrow"}, {IDC_SIZE, "size"},
                         {IDC_ICON, "icon"}};
  // Matches by handle: loading a stock cursor again returns the same shared handle. A program's
  // own cursor matches none and ends as "other".
  for (const Named& n : names) {
    if (LoadCursor(HINSTANCE(), n.id) == current)
      return n.name;
  }
  return "other";
}

std::string DumpWindowTree() {
  // Needs no escaping, since CursorName returns only fixed plain words.
  std::string out = "{\"cursor\": \"" + CursorName() + "\"";
  out += ", \"capture\": " + std::to_string(GetCapture().value);
  out += ", \"focus\": " + std::to_string(GetFocus().value);
  out += ", \"active\": " + std::to_string(GetActiveWindow().value);
  out += ", \"windows\": [";
  bool first = true;
  for (HWND w = GetTopWindow(HWND()); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!first)
      out += ",";
    first = false;
    DumpWindow(out, w, 0);
  }
  out += "\n]}\n";
  return out;
}

}  // namespace win16::automation
