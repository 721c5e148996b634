// System metrics: the values of a 640 x 480 VGA desktop, in the look the system has. The frame
// and caption metrics change together with the look, so layouts computed from them stay right.
#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/system_look.h"
#include "win16/kernel/system_profile.h"

namespace {

// What differs between the two looks: the caption bar with its line under it, the frames, the
// menu bar and the smallest window.
struct LookMetrics {
  int caption;   // SM_CYCAPTION
  int dlgFrame;  // SM_CXDLGFRAME: a fixed frame (3 on Windows 95, its 3-D edge and a face line)
  int frame;     // SM_CXFRAME
  int menu;      // SM_CYMENU
  int minWidth;  // SM_CXMIN, SM_CXMINTRACK
};

constexpr LookMetrics kWindows31 = {20, 4, 4, 18, 100};
constexpr LookMetrics kWindows95 = {19, 3, 4, 19, 112};

}  // namespace

int GetSystemMetrics(int index) {
  const win16::SystemProfile& profile = win16::GetSystemProfile();
  const LookMetrics& m = win16::Windows95Look() ? kWindows95 : kWindows31;
  switch (index) {
    case SM_CXSCREEN:
      return profile.width;
    case SM_CYSCREEN:
      return profile.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return m.caption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return m.dlgFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return m.menu;
    case SM_CXFULLSCREEN:
      return profile.width;
    case SM_CYFULLSCREEN:
      return profile.height - m.caption;
    case SM_CYKANJIWINDOW:
      return 0;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_DEBUG:
    case SM_SWAPBUTTON:
      return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return m.minWidth;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return m.caption + 2 * m.frame;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return m.frame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 72;
    case SM_MENUDROPALIGNMENT:
    case SM_PENWINDOWS:
      return 0;
    case SM_DBCSENABLED:
      return profile.codePage == 932 ? 1 : 0;
    default:
      return 0;
  }
}
