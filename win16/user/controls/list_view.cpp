// Geometry, painting, keys and scrolling of the shared item list.
#include "win16/user/controls/list_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "win16/gdi/platform_gdi.h"

namespace win16::user {

namespace {

// Lays out, hit-tests, scrolls and paints a list of items inside a rectangle that the owner sets.
// Rectangles are worked out afresh from area_, itemHeight and the model's count and top index, so
// the owner must set the current area before asking for them. Mouse points become items through
// ItemAt or bar parts through BarPartAt; bar steps go through ScrollTo, which leaves the clamping
// to the model. Keys and typed characters end in SelectAndShow, which tells whether the selection
// changed. Nothing here invalidates a window, so repainting and notifying are left to the owner.
constexpr int kTextMargin = 2;  // from the list's left edge to an item's text

// RECT fields are 16 bits wide, so the int results of the layout sums must lie within
// -32768..32767 to survive the casts.
RECT Make(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
              static_cast<int16_t>(b)};
}

}  // namespace

// Never less than 1, so page steps and scroll limits still work when the area is shorter than an
// item. A height of 100 with 16-pixel items gives 6; the 4 pixels left over show a partial row
// that is not counted.
int ListView::Visible() const {
  int h = area_.bottom - area_.top;
  int n = itemHeight > 0 ? h / itemHeight : 0;
  return n < 1 ? 1 : n;
}

bool ListView::ScrollBarShown() const {
  if (!hasScrollBar)
    return false;
  // Items that fit exactly need no bar: with 6 whole rows, 6 items give false and 7 give true,
  // unless the bar is always on.
  return alwaysScrollBar || model.Count() > Visible();
}

RECT ListView::TextArea() const {
  RECT r = area_;
  if (ScrollBarShown())
    r.right = static_cast<int16_t>(r.right - GetSystemMetrics(SM_CXVSCROLL));
  // A list narrower than the bar gets an empty text area, not one with its edges crossed.
  if (r.right < r.left)
    r.right = r.left;
  return r;
}

RECT ListView::BarArea() const {
  if (!ScrollBarShown())
    return Make(0, 0, 0, 0);
  RECT r = area_;
  r.left = static_cast<int16_t>(r.right - GetSystemMetrics(SM_CXVSCROLL));
  if (r.left < area_.left)
    r.left = area_.left;
  return r;
}

RECT ListView::ItemRect(int index) const {
  int row = index - model.Top();
  RECT text = TextArea();
  // An item above the top index has a negative row and counts as out of view.
  if (index < 0 || index >= model.Count() || row < 0)
    return Make(0, 0, 0, 0);
  int top = text.top + row * itemHeight;
  if (top >= text.bottom)
    return Make(0, 0, 0, 0);
  // The bottom is not cut to the text area, so a partly visible last row gives a rectangle that
  // reaches below the list.
  return Make(text.left, top, text.right, top + itemHeight);
}

int ListView::ItemAt(POINT pt, bool clampToView) const {
  RECT text = TextArea();
  int n = model.Count();
  int h = itemHeight > 0 ? itemHeight : 1;
  if (n == 0)
    return -1;
  if (!clampToView) {
    if (!PtInRect(&text, pt))
      return -1;
    // With top index 5, 16-pixel items and a point 40 pixels down, this gives 5 + 2 = 7. Blank
    // space below the last item gives an index past the end, hence -1.
    int index = model.Top() + (pt.y - text.top) / h;
    return index < n ? index : -1;
  }
  // Dragging above or below the list reaches one item beyond the view, which scrolls it.
  int index;
  if (pt.y < text.top)
    index = model.Top() - 1;
  else if (pt.y >= text.bottom)
    index = model.Top() + Visible();
  else
    index = model.Top() + (pt.y - text.top) / h;
  // The clamp keeps the extra item real at both ends: with top index 0, a point above gives -1 and
  // ends as 0. The x coordinate is ignored in this mode, so a drag may stray sideways.
  return std::clamp(index, 0, n - 1);
}

int ListView::ArrowHeight() const {
  int h = area_.bottom - area_.top;
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  // A bar too short for two full arrows is halved between them, which leaves a track of one pixel
  // at most.
  return h < 2 * arrow ? h / 2 : arrow;
}

RECT ListView::Track() const {
  RECT bar = BarArea();
  int arrow = ArrowHeight();
  return Make(bar.left, bar.top + arrow, bar.right, bar.bottom - arrow);
}

bool ListView::ThumbVisible() const {
  RECT track = Track();
  return model.MaxTop(Visible()) > 0 && track.bottom - track.top >= GetSystemMetrics(SM_CYVTHUMB);
}

RECT ListView::ThumbRect() const {
  if (!ScrollBarShown() || !ThumbVisible())
    return Make(0, 0, 0, 0);
  RECT track = Track();
  int thumb = GetSystemMetrics(SM_CYVTHUMB);
  int span = track.bottom - track.top - thumb;
  int maxTop = model.MaxTop(Visible());
  // The thumb's top travels over the track less the thumb's own height, so at maxTop its bottom
  // meets the track's end. With track.top 16, span 80, maxTop 20 and top index 5, y is 16 + 5 * 80
  // / 20 = 36.
  int y = track.top + (maxTop > 0 ? model.Top() * span / maxTop : 0);
  return Make(track.left, y, track.right, y + thumb);
}

int ListView::TopForThumb(int y, int grabOffset) const {
  RECT track = Track();
  int thumb = GetSystemMetrics(SM_CYVTHUMB);
  int span = track.bottom - track.top - thumb;
  int maxTop = model.MaxTop(Visible());
  // Keeps the division below from a zero span.
  if (span <= 0 || maxTop <= 0)
    return 0;
  int offset = std::clamp(y - grabOffset - track.top, 0, span);
  // The inverse of ThumbRect, rounded to the nearest item by adding half the span. With span 80
  // and maxTop 20, offset 39 gives (780 + 40) / 80 = 10, where plain division would give 9.
  return (offset * maxTop + span / 2) / span;
}

ScrollPart ListView::BarPartAt(POINT pt) const {
  RECT bar = BarArea();
  if (!ScrollBarShown() || !PtInRect(&bar, pt))
    return ScrollPart::None;
  int arrow = ArrowHeight();
  if (pt.y < bar.top + arrow)
    return ScrollPart::LineUp;
  if (pt.y >= bar.bottom - arrow)
    return ScrollPart::LineDown;
  // The strip between the arrows is dead without a thumb. The result is then None although the
  // point is on the bar, so a caller that must tell the two apart has to test BarArea too.
  if (!ThumbVisible())
    return ScrollPart::None;
  RECT thumb = ThumbRect();
  if (pt.y < thumb.top)
    return ScrollPart::PageUp;
  if (pt.y >= thumb.bottom)
    return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

void ListView::ScrollTo(int top) {
  model.SetTop(top, Visible());
}

void ListView::Scroll(ScrollPart part) {
  // One row less than the view, so a row of the old page stays in sight; at least 1, so a one-row
  // list still moves.
  int page = std::max(1, Visible() - 1);
  switch (part) {
    case ScrollPart::LineUp:
      ScrollTo(model.Top() - 1);
      break;
    case ScrollPart::LineDown:
      ScrollTo(model.Top() + 1);
      break;
    case ScrollPart::PageUp:
      ScrollTo(model.Top() - page);
      break;
    case ScrollPart::PageDown:
      ScrollTo(model.Top() + page);
      break;
    default:
      break;
  }
}

int ListView::ScrollCode(ScrollPart part) const {
  switch (part) {
    case ScrollPart::LineUp:
      return SB_LINEUP;
    case ScrollPart::LineDown:
      return SB_LINEDOWN;
    case ScrollPart::PageUp:
      return SB_PAGEUP;
    case ScrollPart::PageDown:
      return SB_PAGEDOWN;
    case ScrollPart::Thumb:
      return SB_THUMBTRACK;
    default:
      return SB_ENDSCROLL;
  }
}

bool ListView::SelectAndShow(int index) {
  if (model.Count() == 0)
    return false;
  // Needs the empty check above, because std::clamp is undefined when the upper bound is below the
  // lower.
  index = std::clamp(index, 0, model.Count() - 1);
  bool changed = model.Selection() != index;
  model.Select(index);
  // Runs even when the selection stays the same, so a selected item that was scrolled away comes
  // back. A false result therefore does not mean that the view stood still.
  model.EnsureVisible(index, Visible());
  return changed;
}

bool ListView::Key(int vk, bool& selectionChanged) {
  selectionChanged = false;
  int n = model.Count();
  int current = model.Selection();
  int page = std::max(1, Visible() - 1);
  int target;
  switch (vk) {
    case VK_UP:
      // Without a selection, the arrow and page keys all start at the first item. Targets may run
      // past either end here; SelectAndShow clamps them.
      target = current < 0 ? 0 : current - 1;
      break;
    case VK_DOWN:
      target = current < 0 ? 0 : current + 1;
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = n - 1;
      break;
    case VK_PRIOR:
      target = current < 0 ? 0 : current - page;
      break;
    case VK_NEXT:
      target = current < 0 ? 0 : current + page;
      break;
    default:
      return false;
  }
  if (n > 0)
    selectionChanged = SelectAndShow(target);
  // A list key counts as handled even when the list is empty or the selection is already at the
  // end.
  return true;
}

bool ListView::Char(char ch) {
  // The cast matters where char is signed: codes from 128 up would be negative and be dropped as
  // control characters.
  if (static_cast<unsigned char>(ch) < ' ')
    return false;
  // The search starts after the selection, so typing the same letter again steps through the items
  // that begin with it and then wraps round.
  int found = model.FindPrefix(model.Selection(), std::string(1, ch));
  if (found < 0)
    return false;
  return SelectAndShow(found);
}

void ListView::Paint(HDC dc, HFONT font, bool focused, bool enabled, gdi::Look look) const {
  RECT text = TextArea();
  FillRect(dc, &text, gdi::SysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  int rows = Visible() + 1;  // a partial row shows at the bottom without integral height
  for (int row = 0; row < rows; ++row) {
    int index = model.Top() + row;
    if (index >= model.Count())
      break;
    int top = text.top + row * itemHeight;
    if (top >= text.bottom)
      break;
    RECT item = Make(text.left, top, text.right, std::min<int>(top + itemHeight, text.bottom));
    bool selected = index == model.Selection();
    if (drawItem) {
      drawItem(dc, index, item, (selected ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED));
      if (focused && index == std::max(0, model.Selection()))
        gdi::DrawFocusRectangle(dc, item);
      continue;
    }
    if (selected)
      FillRect(dc, &item, gdi::SysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT textRect = item;
    textRect.left = static_cast<int16_t>(textRect.left + kTextMargin);
    const std::string* s = model.Text(index);
    DrawText(dc, s->c_str(), static_cast<int>(s->size()), &textRect,
             DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    if (focused && index == std::max(0, model.Selection()))
      gdi::DrawFocusRectangle(dc, item);
  }
  SelectObject(dc, oldFont);

  if (!ScrollBarShown())
    return;
  RECT bar = BarArea();
  int arrow = ArrowHeight();
  bool canScroll = enabled && model.MaxTop(Visible()) > 0;
  RECT up = Make(bar.left, bar.top, bar.right, bar.top + arrow);
  RECT down = Make(bar.left, bar.bottom - arrow, bar.right, bar.bottom);
  gdi::DrawScrollArrow(dc, up, gdi::ArrowDirection::Up, false, canScroll, look);
  gdi::DrawScrollArrow(dc, down, gdi::ArrowDirection::Down, false, canScroll, look);
  RECT track = Track();
  if (track.bottom > track.top)
    gdi::DrawScrollTrack(dc, track, false);
  if (canScroll && ThumbVisible())
    gdi::DrawScrollThumb(dc, ThumbRect(), look);
}

void SendDrawItem(HWND control, UINT controlType, HDC dc, int index, const RECT& item, UINT state,
                  DWORD data) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = controlType;
  dis.CtlID = static_cast<UINT>(GetWindowWord(control, GWW_ID));
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = control;
  dis.hDC = dc;
  dis.rcItem = item;
  dis.itemData = data;
  // The owner draws with the control's font and keeps whatever else it selects to itself.
  int saved = SaveDC(dc);
  SendMessage(GetParent(control), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID),
              reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

bool AnswerListQuery(const ListView& view, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT& result) {
  const ListModel& m = view.model;
  // Sign-extends the 16-bit argument, so 0xFFFF arrives as -1 and fails the index checks.
  int index = static_cast<int16_t>(wParam);
  switch (message) {
    case LB_GETCOUNT:
      result = m.Count();
      return true;
    case LB_GETCURSEL:
      result = m.Selection() < 0 ? LB_ERR : m.Selection();
      return true;
    case LB_GETTOPINDEX:
      result = m.Top();
      return true;
    case LB_GETITEMHEIGHT:
      result = view.itemHeight;
      return true;
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      const std::string* text = m.Text(index);
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!text || (message == LB_GETTEXT && !buffer)) {
        result = LB_ERR;
        return true;
      }
      // The terminating zero is copied but not counted: "abc" writes 4 bytes and answers 3. The
      // caller's buffer must have room for the length plus one.
      if (message == LB_GETTEXT)
        std::memcpy(buffer, text->c_str(), text->size() + 1);
      result = static_cast<LRESULT>(text->size());
      return true;
    }
    case LB_GETITEMRECT: {
      RECT* out = reinterpret_cast<RECT*>(lParam);
      if (!out || index < 0 || index >= m.Count()) {
        result = LB_ERR;
        return true;
      }
      RECT text = view.TextArea();
      // Unlike ItemRect, this also answers for items out of view: with top index 5 and 16-pixel
      // items, index 3 lies 32 pixels above the text area.
      int top = text.top + (index - m.Top()) * view.itemHeight;
      SetRect(out, text.left, top, text.right, top + view.itemHeight);
      result = LB_OKAY;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace win16::user
