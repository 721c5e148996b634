// The four message box icons, drawn here pixel by pixel: stop sign, question, exclamation, info.
#include "win16/user/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "win16/gdi/gdi_internal.h"

namespace win16::user {

namespace {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kGrey = 0x808080;

class Canvas {
 public:
  Canvas() {
    image_.width = kSize;
    image_.height = kSize;
    image_.colors.assign(kSize * kSize, 0);
    image_.mask.assign(kSize * kSize, 1);
  }
  void Set(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize)
      return;
    image_.colors[y * kSize + x] = c;
    image_.mask[y * kSize + x] = 0;
  }
  // Stamps a picture given as rows of characters: '#' in `ink`, anything else left alone.
  void Stamp(int x0, int y0, const char* const* rows, int count, uint32_t ink) {
    for (int r = 0; r < count; ++r)
      for (int c = 0; rows[r][c]; ++c)
        if (rows[r][c] == '#')
          Set(x0 + c, y0 + r, ink);
  }
  gdi::IconImage Take() { return image_; }

 private:
  gdi::IconImage image_;
};

// A round sign: a disc in `fill` with a black rim and a grey shadow to the lower right.
void Disc(Canvas& c, uint32_t fill) {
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
  Canvas c;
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
  Canvas c;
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
  static HICON cache[5] = {};
  int i = static_cast<int>(icon);
  if (i <= 0 || i >= 5)
    return {};
  // GDI may have been reset (tests do) and dropped the icon: make it again then.
  if (!cache[i] || !gdi::GetIconImage(cache[i]))
    cache[i] = gdi::CreateIconFromImage(MessageBoxIconImage(icon));
  return cache[i];
}

}  // namespace win16::user
