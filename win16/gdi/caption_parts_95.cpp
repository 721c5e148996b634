// The frame parts of the Windows 95 look: the raised edge, the caption buttons and their glyphs,
// the left-aligned caption text and the small caption icon.
#include <algorithm>
#include <string>
#include <vector>

#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/kernel.h"

namespace win16::gdi {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

RECT R(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
              static_cast<int16_t>(b)};
}

// clang-format off
// The glyphs, one character a pixel ('#' ink), drawn from the button's top-left corner.
const char* const kCloseGlyph[] = {
    "##    ##",
    " ##  ## ",
    "  ####  ",
    "   ##   ",
    "  ####  ",
    " ##  ## ",
    "##    ##",
};
const char* const kMinimizeGlyph[] = {
    "######",
    "######",
};
const char* const kMaximizeGlyph[] = {
    "#########",
    "#########",
    "#       #",
    "#       #",
    "#       #",
    "#       #",
    "#       #",
    "#       #",
    "#########",
};
const char* const kRestoreGlyph[] = {
    "   ######",
    "   ######",
    "   #    #",
    "######  #",
    "######  #",
    "#    ####",
    "#    #   ",
    "#    #   ",
    "######   ",
};
// clang-format on

struct Glyph {
  const char* const* rows;
  int height;
  int x, y;  // where it sits in a 16 x 14 button
};

Glyph GlyphOf(CaptionButton button) {
  switch (button) {
    case CaptionButton::Close:
      return {kCloseGlyph, 7, 4, 3};
    case CaptionButton::Minimize:
      return {kMinimizeGlyph, 2, 4, 9};
    case CaptionButton::Maximize:
      return {kMaximizeGlyph, 9, 3, 2};
    case CaptionButton::Restore:
      return {kRestoreGlyph, 9, 3, 2};
  }
  return {kCloseGlyph, 7, 4, 3};
}

void Stamp(HDC hdc, int x, int y, const Glyph& g, COLORREF ink) {
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; g.rows[row][col]; ++col)
      if (g.rows[row][col] == '#')
        FillColor(hdc, R(x + col, y + row, x + col + 1, y + row + 1), ink);
}

// The longest start of `text` that fits in `width` with "..." after it, or the whole text; cut
// between characters, never inside a double-byte one.
std::string FitWithEllipsis(HDC hdc, const char* text, int count, int width) {
  std::string whole(text, static_cast<size_t>(count));
  SIZE size{};
  GetTextExtentPoint(hdc, whole.c_str(), count, &size);
  if (size.cx <= width)
    return whole;
  std::vector<size_t> ends;  // where each character ends
  for (size_t i = 0; i < whole.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(whole[i])) && i + 1 < whole.size())
      ++i;
    ends.push_back(i + 1);
  }
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    std::string cut = whole.substr(0, *it) + "...";
    GetTextExtentPoint(hdc, cut.c_str(), static_cast<int>(cut.size()), &size);
    if (size.cx <= width)
      return cut;
  }
  return std::string();
}

}  // namespace

void DrawRaisedEdge(HDC hdc, const RECT& rect) {
  DrawEdges(hdc, rect, GetSysColor(COLOR_BTNFACE), kBlack, 1);
  RECT inner = R(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  DrawEdges(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
}

void DrawCaptionButton(HDC hdc, const RECT& rect, CaptionButton button, bool pressed,
                       bool enabled) {
  FillColor(hdc, rect, GetSysColor(COLOR_BTNFACE));
  if (pressed) {
    DrawEdges(hdc, rect, kBlack, GetSysColor(COLOR_BTNHIGHLIGHT), 1);
    RECT inner = R(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    DrawEdges(hdc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), 1);
  } else {
    DrawRaisedEdge(hdc, rect);
  }
  Glyph g = GlyphOf(button);
  // Buttons smaller than the usual 16 x 14 keep the glyph centred.
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int x = rect.left + g.x + (w - 16) / 2 + (pressed ? 1 : 0);
  int y = rect.top + g.y + (h - 14) / 2 + (pressed ? 1 : 0);
  if (enabled) {
    Stamp(hdc, x, y, g, kBlack);
  } else {
    Stamp(hdc, x + 1, y + 1, g, GetSysColor(COLOR_BTNHIGHLIGHT));
    Stamp(hdc, x, y, g, GetSysColor(COLOR_BTNSHADOW));
  }
}

void DrawCaptionBarLeft(HDC hdc, const RECT& rect, int textLeft, bool active, const char* text,
                        int count) {
  FillColor(hdc, rect, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  if (!text || count <= 0 || textLeft >= rect.right)
    return;
  COLORREF oldColor = GetTextColor(hdc);
  int oldMode = GetBkMode(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT r = rect;
  r.left = static_cast<int16_t>(textLeft);
  std::string shown = FitWithEllipsis(hdc, text, count, r.right - r.left);
  DrawText(hdc, shown.c_str(), static_cast<int>(shown.size()), &r,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

void DrawSmallIcon(HDC hdc, int x, int y, HICON icon) {
  const IconImage* big = GetIconImage(icon);
  if (!big || big->width < 2 || big->height < 2)
    return;
  // Each pixel of the small picture stands for a 2 x 2 block: shown when most of the block is,
  // in the average colour of its shown pixels.
  IconImage small;
  small.width = big->width / 2;
  small.height = big->height / 2;
  small.colors.assign(static_cast<size_t>(small.width) * small.height, 0);
  small.mask.assign(small.colors.size(), 1);
  for (int sy = 0; sy < small.height; ++sy)
    for (int sx = 0; sx < small.width; ++sx) {
      int shown = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          size_t i = static_cast<size_t>(2 * sy + dy) * big->width + (2 * sx + dx);
          if (big->mask[i])
            continue;
          ++shown;
          r += (big->colors[i] >> 16) & 0xFF;
          g += (big->colors[i] >> 8) & 0xFF;
          b += big->colors[i] & 0xFF;
        }
      if (shown < 2)
        continue;
      size_t o = static_cast<size_t>(sy) * small.width + sx;
      small.mask[o] = 0;
      small.colors[o] = (static_cast<uint32_t>(r / shown) << 16) |
                        (static_cast<uint32_t>(g / shown) << 8) | static_cast<uint32_t>(b / shown);
    }
  DrawIconImage(hdc, x, y, small);
}

}  // namespace win16::gdi
