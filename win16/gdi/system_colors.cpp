// System colours and system metrics: the values of a 640 x 480 VGA Windows 3.1 desktop.
#include <array>

#include "win16/gdi/gdi_internal.h"
#include "win16/kernel/system_profile.h"

namespace win16::gdi {

void UpdateSysColorBrush(int index, COLORREF color);

namespace {

// The "Windows Default" colour scheme of Windows 3.1.
constexpr std::array<COLORREF, COLOR_ENDCOLORS + 1> kDefaultColors = {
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

std::array<COLORREF, COLOR_ENDCOLORS + 1>& Colors() {
  static std::array<COLORREF, COLOR_ENDCOLORS + 1> colors = kDefaultColors;
  return colors;
}

}  // namespace

void ResetSysColorTable() {
  Colors() = kDefaultColors;
}

}  // namespace win16::gdi

COLORREF GetSysColor(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS)
    return 0;
  return win16::gdi::Colors()[static_cast<size_t>(index)];
}

void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (!indexes || !colors)
    return;
  for (int i = 0; i < count; ++i) {
    int index = indexes[i];
    if (index < 0 || index > COLOR_ENDCOLORS)
      continue;
    win16::gdi::Colors()[static_cast<size_t>(index)] = colors[i] & 0x00FFFFFF;
    win16::gdi::UpdateSysColorBrush(index, colors[i] & 0x00FFFFFF);
  }
}

int GetSystemMetrics(int index) {
  const win16::SystemProfile& profile = win16::GetSystemProfile();
  constexpr int kCaption = 20;
  constexpr int kFrame = 4;
  switch (index) {
    case SM_CXSCREEN:
      return profile.width;
    case SM_CYSCREEN:
      return profile.height;
    case SM_CXVSCROLL:
      return 17;
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CXBORDER:
      return 1;
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
      return 4;
    case SM_CYDLGFRAME:
      return 4;
    case SM_CYVTHUMB:
      return 17;
    case SM_CXHTHUMB:
      return 17;
    case SM_CXICON:
      return 32;
    case SM_CYICON:
      return 32;
    case SM_CXCURSOR:
      return 32;
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return profile.width;
    case SM_CYFULLSCREEN:
      return profile.height - kCaption;
    case SM_CYKANJIWINDOW:
      return 0;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CYVSCROLL:
      return 17;
    case SM_CXHSCROLL:
      return 17;
    case SM_DEBUG:
      return 0;
    case SM_SWAPBUTTON:
      return 0;
    case SM_CXMIN:
      return 100;
    case SM_CYMIN:
      return kCaption + 2 * kFrame;
    case SM_CXSIZE:
      return 18;
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
      return kFrame;
    case SM_CYFRAME:
      return kFrame;
    case SM_CXMINTRACK:
      return 100;
    case SM_CYMINTRACK:
      return kCaption + 2 * kFrame;
    case SM_CXDOUBLECLK:
      return 4;
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
      return 72;
    case SM_CYICONSPACING:
      return 72;
    case SM_MENUDROPALIGNMENT:
      return 0;
    case SM_PENWINDOWS:
      return 0;
    case SM_DBCSENABLED:
      return profile.codePage == 932 ? 1 : 0;
    default:
      return 0;
  }
}
