// The drawing primitives: rectangles with brushes, lines with pens, pixels and pattern blits.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "win16/gdi/private/gdi_state.h"

namespace win16::gdi {
namespace {

// Draws by turning logical coordinates into surface coordinates and writing straight into the
// surface's pixel rows. The public calls find the DC, resolve the brush or pen and pass the shape
// on; FillWithBrush adds the DC's origin itself, while FillSurfaceRect, XorSurfaceRect and PlotPen
// expect surface coordinates. Clamp and EffectiveClip keep the writes within the clip and the
// surface. Pens and brushes are looked up from the DC's handles at each call. Right and bottom
// edges are exclusive throughout.
RECT Clamp(const RECT& clip, int left, int top, int right, int bottom) {
  RECT r{static_cast<int16_t>(std::max<int>(left, clip.left)),
         static_cast<int16_t>(std::max<int>(top, clip.top)),
         static_cast<int16_t>(std::min<int>(right, clip.right)),
         static_cast<int16_t>(std::min<int>(bottom, clip.bottom))};
  // A rectangle wholly outside the clip comes out empty, never inverted.
  if (r.right < r.left)
    r.right = r.left;
  if (r.bottom < r.top)
    r.bottom = r.top;
  return r;
}

// The 8 x 8 hatch patterns, one byte a row, most significant bit leftmost.
bool HatchBit(int hatch, int x, int y) {
  // The mask repeats the pattern every eight pixels, for negative values as well. FillWithBrush
  // passes surface coordinates, so hatches of neighbouring rectangles join without a seam.
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 7;
    case HS_VERTICAL:
      return x == 7;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x == 7 - y;
    case HS_CROSS:
      return x == 7 || y == 7;
    case HS_DIAGCROSS:
      return x == y || x == 7 - y;
    default:
      return false;
  }
}

}  // namespace

void FillSurfaceRect(Surface& surface, const RECT& clip, int left, int top, int right, int bottom,
                     uint32_t pixel) {
  RECT r = Clamp(clip, left, top, right, bottom);
  // The second cut is to the surface itself, since callers may pass a clip larger than it and the
  // row pointers below need columns and rows that exist.
  r = Clamp(
      RECT{0, 0, static_cast<int16_t>(surface.Width()), static_cast<int16_t>(surface.Height())},
      r.left, r.top, r.right, r.bottom);
  if (r.right <= r.left || r.bottom <= r.top)
    return;
  // One row pixel by pixel (a first stretch, then doubling copies of it), every other row as a
  // copy of it: memcpy moves many pixels a step where a store loop moves one, and a paint fills
  // whole bars and cells this way.
  const size_t width = static_cast<size_t>(r.right - r.left);
  uint32_t* first = surface.Row(r.top) + r.left;
  const size_t start = std::min<size_t>(width, 16);
  std::fill(first, first + start, pixel);
  for (size_t done = start; done < width;) {
    // The copy is no longer than what is already filled, so source and target never overlap, as
    // memcpy requires. A width of 100 grows 16, 32, 64 and then takes the last 36.
    size_t step = std::min(done, width - done);
    std::memcpy(first + done, first, step * sizeof(uint32_t));
    done += step;
  }
  for (int y = r.top + 1; y < r.bottom; ++y)
    std::memcpy(surface.Row(y) + r.left, first, width * sizeof(uint32_t));
}

// Applying the same mask to the same rectangle twice restores the pixels. An empty result from
// Clamp simply runs no loop.
void XorSurfaceRect(Surface& surface, const RECT& clip, int left, int top, int right, int bottom,
                    uint32_t mask) {
  RECT r = Clamp(clip, left, top, right, bottom);
  r = Clamp(
      RECT{0, 0, static_cast<int16_t>(surface.Width()), static_cast<int16_t>(surface.Height())},
      r.left, r.top, r.right, r.bottom);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = surface.Row(y);
    for (int x = r.left; x < r.right; ++x) row[x] ^= mask;
  }
}

// `logical` is in the DC's coordinates, so callers must not add the origin beforehand. A DC
// without a surface and a null brush draw nothing.
void FillWithBrush(DcState& dc, const RECT& logical, const LOGBRUSH& brush) {
  if (!dc.surface || brush.lbStyle == BS_NULL)
    return;
  RECT clip = EffectiveClip(dc);
  const int left = logical.left + dc.originX, top = logical.top + dc.originY;
  const int right = logical.right + dc.originX, bottom = logical.bottom + dc.originY;
  if (brush.lbStyle == BS_SOLID) {
    FillSurfaceRect(*dc.surface, clip, left, top, right, bottom, ColorToPixel(brush.lbColor));
    return;
  }
  // Hatched: the lines in the brush colour, the gaps in the background colour when opaque.
  RECT r = Clamp(clip, left, top, right, bottom);
  const uint32_t ink = ColorToPixel(brush.lbColor), paper = ColorToPixel(dc.bkColor);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (HatchBit(brush.lbHatch, x, y))
        dc.surface->SetPixel(x, y, ink);
      else if (dc.bkMode == OPAQUE)
        dc.surface->SetPixel(x, y, paper);
    }
  }
}

namespace {

// A brush argument: a GDI brush, or a system colour number plus one as class backgrounds use.
bool ResolveBrush(HBRUSH brush, LOGBRUSH& out) {
  WORD v = brush.value;
  // These small values are taken as colours before the object table is asked: a brush value of 6
  // gives system colour 5. The colour is read at the time of the call, so it follows later
  // changes.
  if (v >= 1 && v <= COLOR_ENDCOLORS + 1) {
    out = {BS_SOLID, GetSysColor(v - 1), 0};
    return true;
  }
  ObjectRecord* record = FindObject(brush);
  if (!record || record->kind != ObjectKind::Brush)
    return false;
  out = record->logBrush;
  return true;
}

// False means a null pen, for which nothing is to be drawn. A handle that no longer names a pen
// falls back to a solid black one of width 1, so drawing goes on after the object is deleted.
bool CurrentPen(DcState& dc, LOGPEN& pen) {
  ObjectRecord* record = FindObject(dc.pen);
  if (!record || record->kind != ObjectKind::Pen) {
    pen = LOGPEN{PS_SOLID, {1, 0}, 0};
    return true;
  }
  pen = record->logPen;
  return pen.lopnStyle != PS_NULL;
}

// Falls back to solid white in the same way. A null brush comes back as its record, and
// FillWithBrush skips it.
bool CurrentBrush(DcState& dc, LOGBRUSH& brush) {
  ObjectRecord* record = FindObject(dc.brush);
  if (!record || record->kind != ObjectKind::Brush) {
    brush = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0};
    return true;
  }
  brush = record->logBrush;
  return true;
}

// Whether a pen style puts ink on the n-th pixel of a line (styled lines of width 1).
bool PenDot(UINT style, int n) {
  switch (style) {
    case PS_DASH:
      return n % 24 < 18;
    case PS_DOT:
      return n % 6 < 3;
    case PS_DASHDOT:
      return n % 30 < 18 || (n % 30 >= 24 && n % 30 < 27);
    case PS_DASHDOTDOT:
      return n % 36 < 18 || (n % 36 >= 24 && n % 36 < 27) || (n % 36 >= 30 && n % 36 < 33);
    default:
      return true;
  }
}

// Expects surface coordinates and a DC that has a surface. A width of 0 or 1 is a single pixel.
void PlotPen(DcState& dc, const RECT& clip, int x, int y, int width, uint32_t pixel) {
  if (width <= 1) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
      dc.surface->SetPixel(x, y, pixel);
    return;
  }
  // The square is centred for odd widths and leans left and up for even ones: at x = 10, width 3
  // covers 9 to 11 and width 2 covers 9 and 10.
  int half = width / 2;
  FillSurfaceRect(*dc.surface, clip, x - half, y - half, x - half + width, y - half + width, pixel);
}

}  // namespace

}  // namespace win16::gdi

using win16::gdi::DcState;
using win16::gdi::FindDC;

// Returns 1 once the arguments are valid, even if the clip or a missing surface leaves nothing to
// draw.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DcState* dc = FindDC(hdc);
  LOGBRUSH lb;
  if (!dc || !rect || !win16::gdi::ResolveBrush(brush, lb))
    return 0;
  win16::gdi::FillWithBrush(*dc, *rect, lb);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DcState* dc = FindDC(hdc);
  LOGBRUSH lb;
  if (!dc || !rect || !win16::gdi::ResolveBrush(brush, lb))
    return 0;
  if (IsRectEmpty(rect))
    return 1;
  const RECT& r = *rect;
  auto fill = [&](int l, int t, int rr, int b) {
    win16::gdi::FillWithBrush(*dc, RECT{int16_t(l), int16_t(t), int16_t(rr), int16_t(b)}, lb);
  };
  fill(r.left, r.top, r.right, r.top + 1);
  fill(r.left, r.bottom - 1, r.right, r.bottom);
  // The sides leave out the top and bottom rows, which are already painted. In a frame one pixel
  // high they come out inverted, and Clamp makes them empty.
  fill(r.left, r.top + 1, r.left + 1, r.bottom - 1);
  fill(r.right - 1, r.top + 1, r.right, r.bottom - 1);
  return 1;
}

void InvertRect(HDC hdc, const RECT* rect) {
  DcState* dc = FindDC(hdc);
  if (!dc || !rect || !dc->surface)
    return;
  // The mask flips the three colour bytes and leaves the top byte alone.
  win16::gdi::XorSurfaceRect(*dc->surface, win16::gdi::EffectiveClip(*dc), rect->left + dc->originX,
                             rect->top + dc->originY, rect->right + dc->originX,
                             rect->bottom + dc->originY, 0x00FFFFFF);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return FALSE;
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
  LOGPEN pen;
  LOGBRUSH brush;
  bool hasPen = win16::gdi::CurrentPen(*dc, pen);
  win16::gdi::CurrentBrush(*dc, brush);
  // Without a pen the interior is one pixel smaller to the right and bottom, as on the platform.
  int inner = hasPen ? std::max<int>(1, pen.lopnWidth.x) : 0;
  RECT interior = hasPen
                      ? RECT{int16_t(left + inner), int16_t(top + inner), int16_t(right - inner),
                             int16_t(bottom - inner)}
                      : RECT{int16_t(left), int16_t(top), int16_t(right - 1), int16_t(bottom - 1)};
  if (!IsRectEmpty(&interior))
    win16::gdi::FillWithBrush(*dc, interior, brush);
  if (hasPen) {
    // As a solid brush of the pen's colour, the border goes through FillWithBrush, which sees to
    // origin and clip.
    LOGBRUSH penBrush{BS_SOLID, pen.lopnColor, 0};
    auto fill = [&](int l, int t, int r, int b) {
      if (r > l && b > t)
        win16::gdi::FillWithBrush(*dc, RECT{int16_t(l), int16_t(t), int16_t(r), int16_t(b)},
                                  penBrush);
    };
    fill(left, top, right, top + inner);
    fill(left, bottom - inner, right, bottom);
    // The sides run between the top and bottom bars, and a tall enough bar pair leaves them no
    // height, which the lambda skips.
    fill(left, top + inner, left + inner, bottom - inner);
    fill(right - inner, top + inner, right, bottom - inner);
  }
  return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return 0;
  DWORD old = MAKELONG(static_cast<WORD>(dc->posX), static_cast<WORD>(dc->posY));
  dc->posX = x;
  dc->posY = y;
  return old;
}

// The line starts at the current position and leaves it at (x, y), so successive calls make a
// connected path.
BOOL LineTo(HDC hdc, int x, int y) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return FALSE;
  LOGPEN pen;
  // The start is copied first because the position moves to the end point even when a null pen or
  // a missing surface means that nothing is drawn.
  int x0 = dc->posX, y0 = dc->posY;
  dc->posX = x;
  dc->posY = y;
  if (!win16::gdi::CurrentPen(*dc, pen) || !dc->surface)
    return TRUE;
  RECT clip = win16::gdi::EffectiveClip(*dc);
  uint32_t pixel = win16::gdi::ColorToPixel(pen.lopnColor);
  // Bresenham from the current position up to, not including, the end point.
  int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  // dy is kept negative, so one error term serves both axes. From (0, 0) to (3, 1) err starts at 2
  // and the pixels are (0, 0), (1, 0) and (2, 1); the end point is left to the next segment. A
  // line to its own start draws nothing.
  int err = dx + dy;
  int n = 0;
  while (x0 != x || y0 != y) {
    // Dash patterns apply to thin pens; a wider pen is drawn solid.
    if (pen.lopnWidth.x > 1 || win16::gdi::PenDot(pen.lopnStyle, n))
      win16::gdi::PlotPen(*dc, clip, x0 + dc->originX, y0 + dc->originY, pen.lopnWidth.x, pixel);
    ++n;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return TRUE;
}

// CLR_INVALID tells the caller that the point was outside the clip or the DC has no surface.
// Otherwise the result is the requested colour without its top byte.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcState* dc = FindDC(hdc);
  if (!dc || !dc->surface)
    return CLR_INVALID;
  RECT clip = win16::gdi::EffectiveClip(*dc);
  int sx = x + dc->originX, sy = y + dc->originY;
  if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom)
    return CLR_INVALID;
  dc->surface->SetPixel(sx, sy, win16::gdi::ColorToPixel(color));
  return color & 0x00FFFFFF;
}

// Reading obeys the clip too: a pixel that exists on the surface but lies outside the DC's clip
// gives CLR_INVALID.
COLORREF GetPixel(HDC hdc, int x, int y) {
  DcState* dc = FindDC(hdc);
  if (!dc || !dc->surface)
    return CLR_INVALID;
  RECT clip = win16::gdi::EffectiveClip(*dc);
  int sx = x + dc->originX, sy = y + dc->originY;
  if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom)
    return CLR_INVALID;
  return win16::gdi::PixelToColor(dc->surface->Pixel(sx, sy));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DcState* dc = FindDC(hdc);
  if (!dc)
    return FALSE;
  // Negative extents reach left or up from the point.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  RECT r{int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height)};
  // This comes before the switch, so a DC that only measures reports success whatever the
  // operation.
  if (!dc->surface)
    return TRUE;
  RECT clip = win16::gdi::EffectiveClip(*dc);
  const int l = r.left + dc->originX, t = r.top + dc->originY;
  const int rr = r.right + dc->originX, b = r.bottom + dc->originY;
  LOGBRUSH brush;
  win16::gdi::CurrentBrush(*dc, brush);
  switch (rop) {
    case PATCOPY:
      // PATCOPY passes the logical rectangle because FillWithBrush adds the origin; the cases
      // below write to the surface directly and use the shifted edges.
      win16::gdi::FillWithBrush(*dc, r, brush);
      return TRUE;
    case BLACKNESS:
      win16::gdi::FillSurfaceRect(*dc->surface, clip, l, t, rr, b, 0);
      return TRUE;
    case WHITENESS:
      win16::gdi::FillSurfaceRect(*dc->surface, clip, l, t, rr, b, 0xFFFFFF);
      return TRUE;
    case DSTINVERT:
      win16::gdi::XorSurfaceRect(*dc->surface, clip, l, t, rr, b, 0xFFFFFF);
      return TRUE;
    case PATINVERT:
      if (brush.lbStyle == BS_SOLID)
        win16::gdi::XorSurfaceRect(*dc->surface, clip, l, t, rr, b,
                                   win16::gdi::ColorToPixel(brush.lbColor));
      return TRUE;
    default:
      return FALSE;  // raster operations that need a source are not available here
  }
}
