// The rectangle helpers, in 16-bit coordinates that wrap as the platform's did.
#include "win16/gdi.h"

namespace {
// Does rectangle arithmetic on 16-bit fields: sums are formed in int and this cast keeps the low
// 16 bits, so 32767 + 1 is stored as -32768. Moving and resizing store through SetRect, which
// narrows the values and ignores a null rectangle. Right and bottom are exclusive, and IsRectEmpty
// settles what counts as empty for intersection and union.
int16_t W(int v) {
  return static_cast<int16_t>(v);
}
}  // namespace

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect)
    *rect = RECT{W(left), W(top), W(right), W(bottom)};
}

void SetRectEmpty(RECT* rect) {
  SetRect(rect, 0, 0, 0, 0);
}

void CopyRect(RECT* dst, const RECT* src) {
  if (dst && src)
    *dst = *src;
}

void OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect)
    return;
  SetRect(rect, rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy);
}

// Negative amounts shrink the rectangle and may invert it: 0..4 with dx -3 becomes 3..1, which
// IsRectEmpty treats as empty.
void InflateRect(RECT* rect, int dx, int dy) {
  if (!rect)
    return;
  SetRect(rect, rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy);
}

BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b)
    return FALSE;
  // Built in a local, so dst may be the same rectangle as a or b. Touching edges such as 0..5 and
  // 5..9 leave nothing.
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b)
    return FALSE;
  // An empty rectangle adds nothing to the union.
  if (IsRectEmpty(a) && IsRectEmpty(b)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  if (IsRectEmpty(a)) {
    *dst = *b;
    return TRUE;
  }
  if (IsRectEmpty(b)) {
    *dst = *a;
    return TRUE;
  }
  *dst = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
              a->right > b->right ? a->right : b->right,
              a->bottom > b->bottom ? a->bottom : b->bottom};
  return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top &&
         pt.y < rect->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
