// The small pictures of the file dialogs' lists, drawn pixel by pixel from the patterns below
// (16 x 10, after the 16-colour pictures of the Windows 3.1 dialogs), and the items they lead.
#include "win16/commdlg/list_pictures.h"

#include <algorithm>

#include "win16/gdi.h"

namespace win16::commdlg {

namespace {

constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 10;

// clang-format off
// K black, Y yellow, W white, G grey, D dark grey, L green; blanks stay the list's background.
const char* const kClosedFolder[kPictureHeight] = {
    "  KKKK          ",
    " KYYYYK         ",
    "KKKKKKKKKKKKKK  ",
    "KYYYYYYYYYYYYK  ",
    "KYYYYYYYYYYYYK  ",
    "KYYYYYYYYYYYYK  ",
    "KYYYYYYYYYYYYK  ",
    "KYYYYYYYYYYYYK  ",
    "KYYYYYYYYYYYYK  ",
    "KKKKKKKKKKKKKK  ",
};
const char* const kOpenFolder[kPictureHeight] = {
    "  KKKK          ",
    " KYYYYKKKKKK    ",
    " KYYYYYYYYYK    ",
    " KYYKKKKKKKKKKK ",
    " KYKWWWWWWWWWWK ",
    " KYKWWWWWWWWWK  ",
    " KKWWWWWWWWWWK  ",
    " KKWWWWWWWWWK   ",
    " KWWWWWWWWWWK   ",
    " KKKKKKKKKKK    ",
};
const char* const kFixedDrive[kPictureHeight] = {
    "                ",
    "  KKKKKKKKKKKK  ",
    " KWWWWWWWWWWWWK ",
    " KGGGGGGGGGGGGK ",
    "KKKKKKKKKKKKKKKK",
    "KGGGGGGGGGGGGGGK",
    "KGGGGGGGGGGLLGGK",
    "KDDDDDDDDDDDDDDK",
    "KKKKKKKKKKKKKKKK",
    "                ",
};
// clang-format on

COLORREF ColorOf(char c) {
  switch (c) {
    case 'Y':
      return RGB(255, 255, 0);
    case 'W':
      return RGB(255, 255, 255);
    case 'G':
      return RGB(192, 192, 192);
    case 'D':
      return RGB(128, 128, 128);
    case 'L':
      return RGB(0, 255, 0);
    default:
      return RGB(0, 0, 0);
  }
}

void DrawPicture(HDC dc, int x, int y, ListPicture picture) {
  const char* const* rows = picture == ListPicture::OpenFolder     ? kOpenFolder
                            : picture == ListPicture::ClosedFolder ? kClosedFolder
                                                                   : kFixedDrive;
  for (int row = 0; row < kPictureHeight; ++row)
    for (int col = 0; col < kPictureWidth && rows[row][col]; ++col)
      if (rows[row][col] != ' ')
        SetPixel(dc, x + col, y + row, ColorOf(rows[row][col]));
}

}  // namespace

void DrawPictureItem(const DRAWITEMSTRUCT& dis, const std::string& text, int indent,
                     ListPicture picture) {
  HDC dc = dis.hDC;
  const RECT& r = dis.rcItem;
  bool selected = (dis.itemState & ODS_SELECTED) != 0;
  bool disabled = (dis.itemState & ODS_DISABLED) != 0;
  // The closed field of a drop-down list has its own colours behind the text.
  COLORREF back =
      GetSysColor(disabled && (dis.itemState & ODS_COMBOBOXEDIT) ? COLOR_BTNFACE : COLOR_WINDOW);
  HBRUSH backBrush = CreateSolidBrush(back);
  FillRect(dc, &r, backBrush);
  DeleteObject(backBrush);
  int height = r.bottom - r.top;
  int x = r.left + 1 + indent;
  DrawPicture(dc, x, r.top + std::max(0, (height - kPictureHeight) / 2), picture);

  int textLeft = x + kPictureWidth + 3;
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  RECT textBox = {static_cast<int16_t>(textLeft - 1), r.top,
                  static_cast<int16_t>(std::min<int>(r.right, textLeft + size.cx + 1)), r.bottom};
  if (selected) {
    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &textBox, highlight);
    DeleteObject(highlight);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled   ? COLOR_GRAYTEXT
                               : selected ? COLOR_HIGHLIGHTTEXT
                                          : COLOR_WINDOWTEXT));
  RECT textRect = {static_cast<int16_t>(textLeft), r.top, r.right, r.bottom};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

}  // namespace win16::commdlg
