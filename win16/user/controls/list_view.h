// The drawing and input of a list of items with a vertical scroll bar, shared by the LISTBOX
// control and the combo box's drop-down list.
#pragma once

#include <functional>

#include "win16/gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/user.h"
#include "win16/user/controls/list_model.h"

namespace win16::user {

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

class ListView {
 public:
  ListModel model;
  int itemHeight = 16;
  bool hasScrollBar = false;     // WS_VSCROLL
  bool alwaysScrollBar = false;  // LBS_DISABLENOSCROLL: shown (disabled) even when not needed
  // An owner-drawn list (LBS_OWNERDRAWFIXED, CBS_OWNERDRAWFIXED): draws one item in its
  // rectangle, given its ODS_ state; the view then adds only the focus rectangle.
  std::function<void(HDC, int index, const RECT&, UINT state)> drawItem;

  // The area the list occupies, in the coordinates its owner paints and hit-tests in.
  void SetArea(const RECT& area) { area_ = area; }
  const RECT& Area() const { return area_; }

  int Visible() const;          // whole rows that fit
  bool ScrollBarShown() const;  // the bar takes its strip only when the items overflow
  RECT TextArea() const;
  RECT BarArea() const;
  RECT ItemRect(int index) const;  // empty when the item is not in view
  // The item under `pt` (clamped to the first/last visible row when `clampToView`), or -1.
  int ItemAt(POINT pt, bool clampToView) const;

  void Paint(HDC dc, HFONT font, bool focused, bool enabled, gdi::Look look) const;

  // Moves the selection and caret to `index` (clamped to the items) and scrolls it into view.
  // Returns true when the selection changed.
  bool SelectAndShow(int index);
  // A key press: Up, Down, Home, End, PageUp, PageDown; true when it was one of those.
  bool Key(int vk, bool& selectionChanged);
  // A typed character: the next item starting with it. True when the selection changed.
  bool Char(char ch);

  // The scroll bar: which part a point is on, and the actions of the parts.
  ScrollPart BarPartAt(POINT pt) const;
  void Scroll(ScrollPart part);
  void ScrollTo(int top);
  // During a thumb drag: the top index that the thumb's new position `y` gives, where
  // `grabOffset` is how far below the thumb's top it was grabbed.
  int TopForThumb(int y, int grabOffset) const;
  RECT ThumbRect() const;  // empty when the track is too short for a thumb
  bool ThumbVisible() const;

  int ScrollCode(ScrollPart part) const;  // the SB_ code of a part

 private:
  RECT area_{0, 0, 0, 0};
  RECT Track() const;
  int ArrowHeight() const;
};

// The list's read messages, answered from a view whose area is current: LB_GETCOUNT,
// LB_GETCURSEL, LB_GETTOPINDEX, LB_GETITEMHEIGHT, LB_GETTEXT, LB_GETTEXTLEN and LB_GETITEMRECT.
// The list box answers them so, and so does the combo box's dropped list, so that whoever sees
// either can read it as a list. False for any other message.
// Sends WM_DRAWITEM for item `index` of an owner-drawn list box or combo box to its parent.
void SendDrawItem(HWND control, UINT controlType, HDC dc, int index, const RECT& item, UINT state,
                  DWORD data);

bool AnswerListQuery(const ListView& view, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT& result);

}  // namespace win16::user
