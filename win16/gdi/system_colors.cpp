// System colours: the default colour scheme of the look the system has, and the program's
// changes to it.
#include <array>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/system_look.h"

namespace win16::gdi {

void UpdateSysColorBrush(int index, COLORREF color);

namespace {

using ColorTable = std::array<COLORREF, COLOR_ENDCOLORS + 1>;

// The "Windows Default" colour scheme of Windows 3.1.
constexpr ColorTable kWindows31Colors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

// The "Windows Standard" scheme of Windows 95: grey menus and inactive captions, the teal
// desktop, the grey workspace.
constexpr ColorTable kWindows95Colors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

// The colours the program set with SetSysColors; the others follow the look's scheme, which is
// read when asked, so a look chosen after start (tests change the profile) brings its colours.
struct ColorState {
  ColorTable colors{};
  std::array<bool, COLOR_ENDCOLORS + 1> set{};
};

ColorState& Colors() {
  static ColorState state;
  return state;
}

const ColorTable& SchemeColors() {
  return Windows95Look() ? kWindows95Colors : kWindows31Colors;
}

}  // namespace

void ResetSysColorTable() {
  Colors() = ColorState{};
}

}  // namespace win16::gdi

COLORREF GetSysColor(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS)
    return 0;
  const auto& state = win16::gdi::Colors();
  size_t i = static_cast<size_t>(index);
  return state.set[i] ? state.colors[i] : win16::gdi::SchemeColors()[i];
}

void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (!indexes || !colors)
    return;
  for (int i = 0; i < count; ++i) {
    int index = indexes[i];
    if (index < 0 || index > COLOR_ENDCOLORS)
      continue;
    win16::gdi::Colors().colors[static_cast<size_t>(index)] = colors[i] & 0x00FFFFFF;
    win16::gdi::Colors().set[static_cast<size_t>(index)] = true;
    win16::gdi::UpdateSysColorBrush(index, colors[i] & 0x00FFFFFF);
  }
}
