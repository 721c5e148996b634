// The shared painter of control parts in the flat Windows 3.1 look and the grey 3-D look.
#include "win16/gdi/style_painter.h"

#include <algorithm>

#include "win16/gdi/private/gdi_state.h"

namespace win16::gdi {
namespace {

// Paints control parts as layers of solid rectangles, which pass through this helper to
// FillWithBrush; text goes to DrawText, and the focus rectangle writes to the surface itself. The
// public painters lay a face, add rings of edges and then put arrows, marks or text on top, so the
// order of calls decides what stays visible. Nothing is remembered between calls, and the painters
// that change the DC's text colour and background mode put them back. An unknown DC or an empty
// rectangle draws nothing here, which callers rely on for tiny or clipped parts.
void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF color) {
  DcState* dc = FindDC(hdc);
  if (!dc || right <= left || bottom <= top)
    return;
  FillWithBrush(*dc, RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)},
                LOGBRUSH{BS_SOLID, color, 0});
}

void Dot(HDC hdc, int x, int y, COLORREF color) {
  Fill(hdc, x, y, x + 1, y + 1, color);
}

COLORREF Sys(int index) {
  return GetSysColor(index);
}

// Top and left edges in one colour, bottom and right in another, `width` pixels deep.
void Edges(HDC hdc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, int width) {
  // Each pass draws one closed ring, a pixel further in than the last. The top line stops short of
  // the right column and the left line short of the bottom row, so the top-right and bottom-left
  // corners take the bottomRight colour. A 4 x 4 ring is 3 + 2 + 4 + 3 = 12 pixels, none painted
  // twice.
  for (int i = 0; i < width; ++i) {
    const int l = r.left + i, t = r.top + i, rr = r.right - i, b = r.bottom - i;
    if (rr - l <= 0 || b - t <= 0)
      return;
    Fill(hdc, l, t, rr - 1, t + 1, topLeft);
    Fill(hdc, l, t + 1, l + 1, b - 1, topLeft);
    Fill(hdc, l, b - 1, rr, b, bottomRight);
    Fill(hdc, rr - 1, t, rr, b - 1, bottomRight);
  }
}

// A rectangle too small for the inset comes back inverted (0..3 by 2 gives 2..1); Edges and Fill
// then draw nothing.
RECT Inset(const RECT& r, int d) {
  return RECT{int16_t(r.left + d), int16_t(r.top + d), int16_t(r.right - d), int16_t(r.bottom - d)};
}

// A small picture: one character a pixel. K black, S shadow, H highlight, F face, W window,
// D dark (black or grey text), anything else leaves the pixel alone.
void Picture(HDC hdc, int x, int y, const char* const* rows, int height, COLORREF dark) {
  for (int row = 0; row < height; ++row) {
    // A row ends at its terminator, so rows may be shorter than the picture, and an empty one
    // leaves its whole line untouched.
    for (int col = 0; rows[row][col]; ++col) {
      COLORREF c;
      switch (rows[row][col]) {
        case 'K':
          c = RGB(0, 0, 0);
          break;
        case 'S':
          c = Sys(COLOR_BTNSHADOW);
          break;
        case 'H':
          c = Sys(COLOR_BTNHIGHLIGHT);
          break;
        case 'F':
          c = Sys(COLOR_BTNFACE);
          break;
        case 'W':
          c = Sys(COLOR_WINDOW);
          break;
        case 'D':
          c = dark;
          break;
        default:
          // Goes on with the next column, skipping the Dot below.
          continue;
      }
      Dot(hdc, x + col, y + row, c);
    }
  }
}

// A solid triangle pointing in `direction`, centred in rect; `size` is its base in pixels (odd).
void Triangle(HDC hdc, const RECT& rect, ArrowDirection direction, COLORREF color, int dx, int dy) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The base is 7/17 of the shorter side, forced odd so that the point is a single pixel, and at
  // least 3. A 17 x 17 button gives base 7 and depth 4, with rows of 1, 3, 5 and 7 pixels.
  int base = std::max(3, (std::min(w, h) * 7 / 17) | 1);
  const int depth = (base + 1) / 2;
  const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
  // The base lies across the pointing direction and the depth along it, so the two swap between
  // the axes. For a down arrow in 17 x 17 at the origin, cx is (17 - 7) / 2 = 5 and cy is (17 - 4)
  // / 2 = 6.
  const int cx = rect.left + (w - (vertical ? base : depth)) / 2 + dx;
  const int cy = rect.top + (h - (vertical ? depth : base)) / 2 + dy;
  for (int i = 0; i < depth; ++i) {
    // Row i of the triangle counted from its point.
    const int half = i;
    switch (direction) {
      case ArrowDirection::Up:
        Fill(hdc, cx + depth - 1 - half, cy + i, cx + depth + half, cy + i + 1, color);
        break;
      case ArrowDirection::Down:
        // Down and Right count back from the far side, because step 0 is the point and lies there.
        Fill(hdc, cx + depth - 1 - half, cy + depth - 1 - i, cx + depth + half, cy + depth - i,
             color);
        break;
      case ArrowDirection::Left:
        Fill(hdc, cx + i, cy + depth - 1 - half, cx + i + 1, cy + depth + half, color);
        break;
      case ArrowDirection::Right:
        Fill(hdc, cx + depth - 1 - i, cy + depth - 1 - half, cx + depth - i, cy + depth + half,
             color);
        break;
    }
  }
}

// The face of a small button (scroll arrows, thumbs, caption boxes, the combo button).
// Flat: black frame, 1-pixel highlight and shadow; 3-D: the two-pixel raised edge.
void SmallButton(HDC hdc, const RECT& r, bool pressed, Look look, bool frame) {
  // The face goes down first over the whole rectangle and the edges are drawn over it. `frame`
  // matters only in the flat look; without it the bevel starts at the outermost pixel, as the
  // minimize and maximize boxes use it.
  Fill(hdc, r.left, r.top, r.right, r.bottom, Sys(COLOR_BTNFACE));
  if (look == Look::Flat) {
    RECT inner = r;
    if (frame) {
      Edges(hdc, r, Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME), 1);
      inner = Inset(r, 1);
    }
    if (pressed) {
      Edges(hdc, inner, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), 1);
    } else {
      Edges(hdc, inner, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
      // The platform's buttons have a two-pixel shadow.
      Edges(hdc, Inset(inner, 1), Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), 1);
    }
  } else if (pressed) {
    Edges(hdc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), 1);
  } else {
    Edges(hdc, r, Sys(COLOR_BTNFACE), RGB(0, 0, 0), 1);
    Edges(hdc, Inset(r, 1), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
  }
}

// Keeps a DC's text colour and background mode across a helper that changes them.
struct TextStateGuard {
  HDC hdc;
  COLORREF color;
  int mode;
  // Reads the state at construction, so the guard must be made before the first SetTextColor or
  // SetBkMode. The destructor restores it on every return path.
  explicit TextStateGuard(HDC h) : hdc(h), color(GetTextColor(h)), mode(GetBkMode(h)) {}
  ~TextStateGuard() {
    SetTextColor(hdc, color);
    SetBkMode(hdc, mode);
  }
};

}  // namespace

void FillColor(HDC hdc, const RECT& rect, COLORREF color) {
  Fill(hdc, rect.left, rect.top, rect.right, rect.bottom, color);
}

void DrawEdges(HDC hdc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight, int width) {
  Edges(hdc, rect, topLeft, bottomRight, width);
}

void DrawBevel(HDC hdc, const RECT& rect, bool raised, int width) {
  const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_BTNSHADOW);
  // Other widths are clamped: 0 still draws one ring and 5 draws two.
  Edges(hdc, rect, raised ? light : dark, raised ? dark : light, std::clamp(width, 1, 2));
}

void DrawSunkenField(HDC hdc, const RECT& rect) {
  Edges(hdc, rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), 1);
  Edges(hdc, Inset(rect, 1), RGB(0, 0, 0), Sys(COLOR_BTNFACE), 1);
}

void DrawFlatFrame(HDC hdc, const RECT& rect, COLORREF color) {
  Edges(hdc, rect, color, color, 1);
}

// Works inwards: each frame drawn shrinks `r`, and the content is what remains inside the
// two-pixel bevel. A flat default button of 60 x 20 at the origin loses 1 + 1 + 2 pixels a side,
// leaving 4..56 by 4..16, or 5..57 by 5..17 when pressed. The flat look leaves the four corner
// pixels as they were, so the background shows there.
RECT DrawPushButton(HDC hdc, const RECT& rect, const PushButtonState& state, Look look,
                    const char* text) {
  const COLORREF frame = Sys(COLOR_WINDOWFRAME);
  RECT r = rect;
  RECT content;
  if (look == Look::Flat) {
    // The rounded black frame (corners left out), a second one for the default button.
    Fill(hdc, r.left + 1, r.top, r.right - 1, r.top + 1, frame);
    Fill(hdc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, frame);
    Fill(hdc, r.left, r.top + 1, r.left + 1, r.bottom - 1, frame);
    Fill(hdc, r.right - 1, r.top + 1, r.right, r.bottom - 1, frame);
    r = Inset(r, 1);
    if (state.isDefault) {
      Edges(hdc, r, frame, frame, 1);
      r = Inset(r, 1);
    }
    Fill(hdc, r.left, r.top, r.right, r.bottom, Sys(COLOR_BTNFACE));
    if (state.pressed) {
      Edges(hdc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), 1);
    } else {
      Edges(hdc, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
      Edges(hdc, Inset(r, 1), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
    }
    content = Inset(r, 2);
  } else {
    if (state.isDefault) {
      Edges(hdc, r, frame, frame, 1);
      r = Inset(r, 1);
    }
    Fill(hdc, r.left, r.top, r.right, r.bottom, Sys(COLOR_BTNFACE));
    if (state.pressed) {
      Edges(hdc, r, RGB(0, 0, 0), RGB(0, 0, 0), 1);
      Edges(hdc, Inset(r, 1), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), 1);
    } else {
      Edges(hdc, r, Sys(COLOR_BTNHIGHLIGHT), RGB(0, 0, 0), 1);
      Edges(hdc, Inset(r, 1), Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), 1);
    }
    content = Inset(r, 2);
  }
  // Shifted before any text is drawn, so the label, the focus rectangle and the returned rectangle
  // all move together.
  if (state.pressed)
    OffsetRect(&content, 1, 1);
  // A null text skips the focus rectangle as well as the label; the caller still gets the content
  // rectangle to draw in.
  if (text) {
    TextStateGuard guard(hdc);
    SetBkMode(hdc, TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    RECT textRect = content;
    if (state.enabled) {
      SetTextColor(hdc, Sys(COLOR_BTNTEXT));
      DrawText(hdc, text, -1, &textRect, format);
    } else {
      // Sets and restores the text state with a guard of its own, nested inside this one.
      DrawDisabledText(hdc, text, -1, &textRect, format, look);
    }
    if (state.focused) {
      RECT focus;
      if (look == Look::Flat) {
        // Around the text itself, as the platform's flat buttons show it.
        RECT measure = content;
        // DT_CALCRECT only measures, resizing `measure` to the text, so the centring is worked out
        // again below. With content 4..56 and a text 30 wide, left is 4 + (52 - 30) / 2 = 15 and
        // the focus rectangle spans 13..47.
        DrawText(hdc, text, -1, &measure, format | DT_CALCRECT);
        const int w = measure.right - measure.left, h = measure.bottom - measure.top;
        const int left = content.left + (content.right - content.left - w) / 2;
        const int top = content.top + (content.bottom - content.top - h) / 2;
        SetRect(&focus, left - 2, top, left + w + 2, top + h);
        // Keeps the focus rectangle off the bevel when the label is larger than the content.
        IntersectRect(&focus, &focus, &content);
      } else {
        focus = Inset(content, 1);
      }
      DrawFocusRectangle(hdc, focus);
    }
  }
  return content;
}

void DrawCheckBox(HDC hdc, int x, int y, bool checked, bool pressed, bool grayed, bool enabled,
                  Look look) {
  const int n = kCheckBoxSize;
  const COLORREF inside =
      (pressed || !enabled) && look == Look::ThreeD ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW);
  Fill(hdc, x, y, x + n, y + n, inside);
  RECT box{int16_t(x), int16_t(y), int16_t(x + n), int16_t(y + n)};
  const COLORREF mark = enabled ? Sys(COLOR_WINDOWTEXT) : Sys(COLOR_GRAYTEXT);
  if (look == Look::Flat) {
    const COLORREF frame = enabled ? Sys(COLOR_WINDOWFRAME) : Sys(COLOR_GRAYTEXT);
    // A held box in the flat look shows a frame two pixels deep, while its inside keeps the window
    // colour.
    Edges(hdc, box, frame, frame, pressed ? 2 : 1);
    // In the flat look the third state wins over `checked`: a grey block is drawn and no cross.
    if (grayed) {
      Fill(hdc, x + 2, y + 2, x + n - 2, y + n - 2, Sys(COLOR_BTNFACE));
    } else if (checked) {
      // The cross from corner to corner of the inside.
      for (int i = 1; i < n - 1; ++i) {
        // The two strokes run over rows 1 to 11 of the 13 and meet at pixel 6.
        Dot(hdc, x + i, y + i, mark);
        Dot(hdc, x + n - 1 - i, y + i, mark);
      }
    }
    return;
  }
  DrawSunkenField(hdc, box);
  if (grayed) {
    // The third state: a checked mark in grey on a face-coloured inside.
    Fill(hdc, x + 2, y + 2, x + n - 2, y + n - 2, Sys(COLOR_BTNFACE));
  }
  // The third state draws the tick even when `checked` is false.
  if (checked || grayed) {
    // Top of each tick column; every column is three pixels tall. The stroke falls to column 2
    // (rows 7 to 9 of the box) and climbs to column 6 (rows 3 to 5), so it stays one pixel clear
    // of the two-pixel border.
    static const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
    const COLORREF c = grayed ? Sys(COLOR_BTNSHADOW) : mark;
    for (int col = 0; col < 7; ++col)
      Fill(hdc, x + 3 + col, y + 3 + tops[col], x + 4 + col, y + 6 + tops[col], c);
  }
}

// Lays pictures over one another: the circle, then the greyed inside or the pressed ring, then the
// dot. The dot must come last, or the grey inside would cover it. Only the dot uses 'D', so the
// other pictures pass 0 for the dark colour.
void DrawRadioButton(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled, Look look) {
  static const char* const flat[12] = {
      "....KKKK....", "..KKWWWWKK..", ".KWWWWWWWWK.", ".KWWWWWWWWK.",
      "KWWWWWWWWWWK", "KWWWWWWWWWWK", "KWWWWWWWWWWK", "KWWWWWWWWWWK",
      ".KWWWWWWWWK.", ".KWWWWWWWWK.", "..KKWWWWKK..", "....KKKK....",
  };
  static const char* const threeD[12] = {
      "....SSSS....", "..SSKKKKSS..", ".SKKWWWWKKH.", ".SKWWWWWWFH.",
      "SKWWWWWWWWFH", "SKWWWWWWWWFH", "SKWWWWWWWWFH", "SKWWWWWWWWFH",
      ".SFWWWWWWFH.", ".HFFWWWWFFH.", "..HHFFFFHH..", "....HHHH....",
  };
  Picture(hdc, x, y, look == Look::Flat ? flat : threeD, kRadioButtonSize, 0);
  if (look == Look::ThreeD && (pressed || !enabled)) {
    // The inside greys while the mouse holds it, and when disabled.
    static const char* const inside[12] = {
        "",           "",           "...FFFF",   "..FFFFFF", "..FFFFFFFF", "..FFFFFFFF",
        "..FFFFFFFF", "..FFFFFFFF", "...FFFFFF", "....FFFF", "",           "",
    };
    Picture(hdc, x, y, inside, kRadioButtonSize, 0);
  }
  if (look == Look::Flat && pressed) {
    static const char* const ring[12] = {
        "",
        "....KKKK",
        "..KK....KK",
        "..K......K",
        ".K........K",
        ".K........K",
        ".K........K",
        ".K........K",
        "..K......K",
        "..KK....KK",
        "....KKKK",
        "",
    };
    Picture(hdc, x, y, ring, kRadioButtonSize, 0);
  }
  if (checked) {
    static const char* const dot[12] = {
        "", "", "", "", ".....DD", "....DDDD", "....DDDD", ".....DD", "", "", "", "",
    };
    Picture(hdc, x, y, dot, kRadioButtonSize,
            enabled ? Sys(COLOR_WINDOWTEXT) : Sys(COLOR_GRAYTEXT));
  }
}

void DrawGroupBoxFrame(HDC hdc, const RECT& rect, int textHeight, int textLeft, int textRight,
                       Look look) {
  RECT r = rect;
  // Lowers the top line to the middle of the caption: a text height of 16 puts it 8 rows down. The
  // other edges stay at the rectangle's bounds.
  r.top = static_cast<int16_t>(rect.top + textHeight / 2);
  auto frame = [&](const RECT& f, COLORREF c) {
    // Top edge with the gap for the caption, then the other three edges.
    Fill(hdc, f.left, f.top, std::min<int>(textLeft, f.right), f.top + 1, c);
    // Both pieces of the top line are limited to the frame. With a frame of 0..100 and a gap of
    // 8..40 they are 0..8 and 40..100; a gap reaching past an end leaves an empty piece, which
    // Fill drops. If textLeft equals textRight the line is unbroken.
    Fill(hdc, std::max<int>(textRight, f.left), f.top, f.right, f.top + 1, c);
    Fill(hdc, f.left, f.top + 1, f.left + 1, f.bottom, c);
    Fill(hdc, f.left, f.bottom - 1, f.right, f.bottom, c);
    Fill(hdc, f.right - 1, f.top + 1, f.right, f.bottom - 1, c);
  };
  if (look == Look::Flat) {
    frame(r, Sys(COLOR_WINDOWFRAME));
    return;
  }
  // The etched line: a shadow frame with a highlight frame one pixel down and right.
  RECT light{int16_t(r.left + 1), int16_t(r.top + 1), r.right, r.bottom};
  RECT dark{r.left, r.top, int16_t(r.right - 1), int16_t(r.bottom - 1)};
  // The highlight goes first because the two frames cross near the top-right and bottom-left
  // corners, where the shadow has to win.
  frame(light, Sys(COLOR_BTNHIGHLIGHT));
  frame(dark, Sys(COLOR_BTNSHADOW));
}

// Inverts pixels directly on the surface instead of going through Fill, so it applies the DC's
// origin and clip itself. Erasing by a second call needs the same rectangle, origin and clip as
// the first.
void DrawFocusRectangle(HDC hdc, const RECT& rect) {
  DcState* dc = FindDC(hdc);
  if (!dc || !dc->surface || IsRectEmpty(&rect))
    return;
  RECT clip = EffectiveClip(*dc);
  auto flip = [&](int x, int y) {
    // The pattern is counted from the rectangle's own corner, so the top-left pixel is always one
    // of the inverted ones, wherever the rectangle lies.
    if (((x - rect.left) + (y - rect.top)) & 1)
      return;
    // The clip is in surface coordinates, so the origin is added before the test. The test must
    // precede the write, as Row is indexed directly. The XOR flips the low 24 bits and leaves the
    // top byte alone.
    const int sx = x + dc->originX, sy = y + dc->originY;
    if (sx >= clip.left && sx < clip.right && sy >= clip.top && sy < clip.bottom)
      dc->surface->Row(sy)[sx] ^= 0x00FFFFFF;
  };
  // Each pixel of the outline once, so that drawing twice puts everything back.
  for (int x = rect.left; x < rect.right; ++x) {
    flip(x, rect.top);
    // In a rectangle one row high the top and bottom are the same row; inverting it twice would
    // cancel it. The column loop has the same check for a width of one, and skips the corners
    // already done here.
    if (rect.bottom - 1 > rect.top)
      flip(x, rect.bottom - 1);
  }
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    flip(rect.left, y);
    if (rect.right - 1 > rect.left)
      flip(rect.right - 1, y);
  }
}

void DrawScrollArrow(HDC hdc, const RECT& rect, ArrowDirection direction, bool pressed,
                     bool enabled, Look look) {
  SmallButton(hdc, rect, pressed, look, look == Look::Flat);
  const int shift = pressed ? 1 : 0;
  if (enabled) {
    Triangle(hdc, rect, direction, Sys(COLOR_BTNTEXT), shift, shift);
  } else {
    // The highlight copy sits one pixel down and right and is drawn first, so that the shadow
    // arrow covers it and leaves only a lit rim. A disabled arrow does not move when pressed.
    if (look == Look::ThreeD)
      Triangle(hdc, rect, direction, Sys(COLOR_BTNHIGHLIGHT), 1, 1);
    Triangle(hdc, rect, direction, Sys(COLOR_BTNSHADOW), 0, 0);
  }
}

void DrawScrollThumb(HDC hdc, const RECT& rect, Look look) {
  SmallButton(hdc, rect, false, look, look == Look::Flat);
}

void DrawScrollTrack(HDC hdc, const RECT& rect, bool pressed) {
  Fill(hdc, rect.left, rect.top, rect.right, rect.bottom,
       pressed ? Sys(COLOR_SCROLLBAR) ^ 0x00FFFFFF : Sys(COLOR_SCROLLBAR));
}

void DrawComboDropButton(HDC hdc, const RECT& rect, bool pressed, bool enabled, Look look) {
  SmallButton(hdc, rect, pressed, look, look == Look::Flat);
  const COLORREF c = enabled ? Sys(COLOR_BTNTEXT) : Sys(COLOR_BTNSHADOW);
  const int shift = pressed ? 1 : 0;
  if (look == Look::Flat) {
    // The flat look's arrow stands on a bar.
    RECT upper = rect;
    // Leaves the lowest three rows out of the centring, which lifts the arrow to make room for the
    // bar.
    upper.bottom = static_cast<int16_t>(rect.bottom - 3);
    Triangle(hdc, upper, ArrowDirection::Down, c, shift, shift);
    const int w = rect.right - rect.left;
    // The formula is Triangle's, but taken from the width alone, so the bar can be wider than the
    // arrow. A 17 x 17 button has a bar of 7 pixels on row 11 under an arrow of base 5 on rows 5
    // to 7.
    const int barWidth = std::max(3, (w * 7 / 17) | 1);
    const int bx = rect.left + (w - barWidth) / 2 + shift;
    const int by = rect.bottom - 6 + shift;
    Fill(hdc, bx, by, bx + barWidth, by + 1, c);
  } else {
    if (!enabled)
      Triangle(hdc, rect, ArrowDirection::Down, Sys(COLOR_BTNHIGHLIGHT), 1, 1);
    Triangle(hdc, rect, ArrowDirection::Down, c, shift, shift);
  }
}

void DrawCaptionBar(HDC hdc, const RECT& rect, bool active, const char* text, int count) {
  Fill(hdc, rect.left, rect.top, rect.right, rect.bottom,
       Sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  if (!text)
    return;
  TextStateGuard guard(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, Sys(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT r = rect;
  // DT_NOPREFIX shows an '&' in a title as it is, unlike the labels of push buttons.
  DrawText(hdc, text, count, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawSystemMenuBox(HDC hdc, const RECT& rect, bool pressed) {
  Fill(hdc, rect.left, rect.top, rect.right, rect.bottom, Sys(COLOR_BTNFACE));
  // The bar: a white strip in a black outline with a grey shadow under and right of it.
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The bar scales with the box. For 18 x 18 at the origin, left is 3, right is 14 and top is 7:
  // black covers columns 3 to 13 on rows 7 to 9, and white covers columns 4 to 12 on row 8.
  const int left = rect.left + w / 6, right = rect.right - w / 6 - 1;
  const int top = rect.top + h / 2 - 2;
  // The shadow is painted first as a full block; the black strip then hides all but its lowest row
  // and rightmost column.
  Fill(hdc, left + 1, top + 1, right + 1, top + 4, Sys(COLOR_BTNSHADOW));
  Fill(hdc, left, top, right, top + 3, RGB(0, 0, 0));
  Fill(hdc, left + 1, top + 1, right - 1, top + 2, RGB(255, 255, 255));
  if (pressed)
    InvertRect(hdc, &rect);
}

void DrawMinimizeBox(HDC hdc, const RECT& rect, bool pressed) {
  SmallButton(hdc, rect, pressed, Look::Flat, false);
  const int shift = pressed ? 1 : 0;
  // At rest the arrow sits one pixel up and left of centre, and pressing brings it to the centre,
  // so it moves by one pixel as other pressed parts do.
  Triangle(hdc, rect, ArrowDirection::Down, RGB(0, 0, 0), shift - 1, shift - 1);
}

void DrawMaximizeBox(HDC hdc, const RECT& rect, bool pressed) {
  SmallButton(hdc, rect, pressed, Look::Flat, false);
  const int shift = pressed ? 1 : 0;
  Triangle(hdc, rect, ArrowDirection::Up, RGB(0, 0, 0), shift - 1, shift - 1);
}

// Returns 0 without drawing for a null rectangle. In the 3-D look the text is drawn twice, and the
// result comes from the second, unshifted copy.
int DrawDisabledText(HDC hdc, const char* text, int count, RECT* rect, UINT format, Look look) {
  if (!rect)
    return 0;
  TextStateGuard guard(hdc);
  SetBkMode(hdc, TRANSPARENT);
  if (look == Look::Flat) {
    SetTextColor(hdc, Sys(COLOR_GRAYTEXT));
    return DrawText(hdc, text, count, rect, format);
  }
  // The shifted copy has its own rectangle, so whatever DrawText writes back there never reaches
  // the caller; `rect` is passed only to the final call.
  RECT shifted = *rect;
  OffsetRect(&shifted, 1, 1);
  SetTextColor(hdc, Sys(COLOR_BTNHIGHLIGHT));
  DrawText(hdc, text, count, &shifted, format);
  SetTextColor(hdc, Sys(COLOR_BTNSHADOW));
  return DrawText(hdc, text, count, rect, format);
}

}  // namespace win16::gdi
