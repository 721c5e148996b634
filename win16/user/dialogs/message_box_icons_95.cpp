// The four message box icons of the Windows 95 look, drawn here from shapes: the red disc with
// a white cross, the yellow warning triangle, and the speech bubbles of information and question.
#include <cmath>

#include "win16/user/dialogs/message_box.h"
#include "win16/user/painting/icon_canvas.h"

namespace win16::user {

namespace {

constexpr int kSize = IconCanvas::kSize;
constexpr uint32_t kDarkRed = 0x800000;
using namespace icon_colors;

// Paints every pixel whose centre `inside` holds, first as a grey shadow two pixels to the
// lower right, then the outline ring (pixels inside but with a neighbour outside) in `rim` and
// the rest in `fill`.
template <typename Shape>
void Shaded(IconCanvas& c, Shape inside, uint32_t fill, uint32_t rim) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (inside(x - 2, y - 2) && !inside(x, y))
        c.Set(x, y, kGrey);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!inside(x, y))
        continue;
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      c.Set(x, y, edge ? rim : fill);
    }
}

bool InDisc(int x, int y, double cx, double cy, double r) {
  return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r;
}

// The speech bubble: an ellipse with a tail down to the left.
bool InBubble(int x, int y) {
  double dx = (x + 0.5 - 15.0) / 14.0, dy = (y + 0.5 - 12.5) / 11.5;
  if (dx * dx + dy * dy <= 1.0)
    return true;
  // The tail: a triangle from the bubble's lower edge to its point at (6, 29).
  double px = x + 0.5, py = y + 0.5;
  if (py < 20.0 || py > 29.5)
    return false;
  double t = (py - 20.0) / 9.5;  // 0 at the bubble, 1 at the point
  double left = 8.0 + (6.0 - 8.0) * t, right = 15.0 + (6.5 - 15.0) * t;
  return px >= left && px <= right;
}

bool InTriangle(int x, int y) {
  // Apex (15.5, 1.5), base from (1, 29) to (30, 29).
  double px = x + 0.5, py = y + 0.5;
  if (py < 1.5 || py > 29.5)
    return false;
  double half = (py - 1.5) * 14.5 / 28.0;
  return px >= 15.5 - half - 0.5 && px <= 15.5 + half + 0.5;
}

// clang-format off
const char* const kQuestionMark[] = {
    "  #####  ",
    " ####### ",
    "###   ###",
    "###   ###",
    "     ### ",
    "    ###  ",
    "   ###   ",
    "   ###   ",
    "         ",
    "   ###   ",
    "   ###   ",
};
const char* const kInfoMark[] = {
    "  ### ",
    "  ### ",
    "  ### ",
    "      ",
    " #### ",
    "  ### ",
    "  ### ",
    "  ### ",
    "  ### ",
    "  ### ",
    "  ### ",
    "  ### ",
    "  ### ",
    "#######",
};
const char* const kWarningMark[] = {
    "###",
    "###",
    "###",
    "###",
    "###",
    " # ",
    " # ",
    "   ",
    "###",
    "###",
};
// clang-format on

gdi::IconImage Stop() {
  IconCanvas c;
  Shaded(
      c, [](int x, int y) { return InDisc(x, y, 15.0, 15.0, 14.0); }, kRed, kDarkRed);
  // The white cross: two strokes three pixels wide.
  for (int i = 0; i < 11; ++i)
    for (int w = -1; w <= 1; ++w) {
      c.Set(10 + i + w, 10 + i, kWhite);
      c.Set(20 - i + w, 10 + i, kWhite);
    }
  return c.Take();
}

}  // namespace

gdi::IconImage MessageBoxIconImage95(BoxIcon icon) {
  IconCanvas c;
  switch (icon) {
    case BoxIcon::Stop:
      return Stop();
    case BoxIcon::Exclamation:
      Shaded(c, InTriangle, kYellow, kBlack);
      c.Stamp(14, 10, kWarningMark, 10, kBlack);
      return c.Take();
    case BoxIcon::Information:
      Shaded(c, InBubble, kWhite, kBlack);
      c.Stamp(12, 4, kInfoMark, 14, kBlue);
      return c.Take();
    case BoxIcon::Question:
      Shaded(c, InBubble, kWhite, kBlack);
      c.Stamp(11, 6, kQuestionMark, 11, kBlue);
      return c.Take();
    default:
      return c.Take();
  }
}

}  // namespace win16::user
