// The four message box icons of the Windows 3.1 look, drawn here pixel by pixel: stop sign,
// question, exclamation, info; the Windows 95 look's are in message_box_icons_95.cpp.
#include "win16/user/dialogs/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/system_look.h"
#include "win16/user/painting/icon_canvas.h"

namespace win16::user {

namespace {

constexpr int kSize = IconCanvas::kSize;
using namespace icon_colors;

// A round sign: a disc in `fill` with a black rim and a grey shadow to the lower right.
void Disc(IconCanvas& c, uint32_t fill) {
  const double cx = 14.5, cy = 14.5;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double shadow = std::hypot(x - cx - 2, y - cy - 2);
      if (shadow < 14.0)
        c.Set(x, y, kGrey);
    }
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double d = std::hypot(x - cx, y - cy);
      if (d < 12.8)
        c.Set(x, y, fill);
      else if (d < 14.0)
        c.Set(x, y, kBlack);
    }
}

// clang-format off
const char* const kQuestion[] = {
    "  ######  ",
    " ######## ",
    "###    ###",
    "###    ###",
    "       ###",
    "      ### ",
    "     ###  ",
    "    ###   ",
    "    ###   ",
    "    ###   ",
    "          ",
    "    ###   ",
    "    ###   ",
    "    ###   ",
};

const char* const kExclamation[] = {
    "####",
    "####",
    "####",
    "####",
    "####",
    " ## ",
    " ## ",
    " ## ",
    " ## ",
    "    ",
    "####",
    "####",
    "####",
};

const char* const kInformation[] = {
    "  ###  ",
    "  ###  ",
    "  ###  ",
    "       ",
    "#####  ",
    "  ###  ",
    "  ###  ",
    "  ###  ",
    "  ###  ",
    "  ###  ",
    "  ###  ",
    "  ###  ",
    "#######",
};
// clang-format on

// Five-by-seven letters for the stop sign.
const char* const kLetterS[] = {" ### ", "#   #", "#    ", " ### ", "    #", "#   #", " ### "};
const char* const kLetterT[] = {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "};
const char* const kLetterO[] = {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "};
const char* const kLetterP[] = {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "};

gdi::IconImage StopSign() {
  IconCanvas c;
  // An octagon: the square with its corners cut at 45 degrees; white rim, red inside.
  auto inside = [](int x, int y, int inset) {
    int lo = 1 + inset, hi = 30 - inset, cut = 9;
    if (x < lo || x > hi || y < lo || y > hi)
      return false;
    int dx = std::min(x - lo, hi - x), dy = std::min(y - lo, hi - y);
    return dx + dy >= cut;
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (inside(x, y, 0))
        c.Set(x, y, kBlack);
      if (inside(x, y, 1))
        c.Set(x, y, kWhite);
      if (inside(x, y, 3))
        c.Set(x, y, kRed);
    }
  c.Stamp(4, 12, kLetterS, 7, kWhite);
  c.Stamp(10, 12, kLetterT, 7, kWhite);
  c.Stamp(16, 12, kLetterO, 7, kWhite);
  c.Stamp(22, 12, kLetterP, 7, kWhite);
  return c.Take();
}

}  // namespace

gdi::IconImage MessageBoxIconImage(BoxIcon icon) {
  if (Windows95Look())
    return MessageBoxIconImage95(icon);
  IconCanvas c;
  switch (icon) {
    case BoxIcon::Stop:
      return StopSign();
    case BoxIcon::Question:
      Disc(c, kWhite);
      c.Stamp(10, 7, kQuestion, 14, kGreen);
      return c.Take();
    case BoxIcon::Exclamation:
      Disc(c, kYellow);
      c.Stamp(13, 7, kExclamation, 13, kBlack);
      return c.Take();
    case BoxIcon::Information:
      Disc(c, kWhite);
      c.Stamp(11, 8, kInformation, 13, kBlue);
      return c.Take();
    default:
      return c.Take();
  }
}

HICON MessageBoxIcon(BoxIcon icon) {
  static HICON cache[2][5] = {};
  int i = static_cast<int>(icon);
  if (i <= 0 || i >= 5)
    return {};
  HICON& kept = cache[Windows95Look() ? 1 : 0][i];
  // GDI may have been reset (tests do) and dropped the icon: make it again then.
  if (!kept || !gdi::GetIconImage(kept))
    kept = gdi::CreateIconFromImage(MessageBoxIconImage(icon));
  return kept;
}

}  // namespace win16::user
