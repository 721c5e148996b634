// Drawing primitives, system colours and metrics, and the rectangle helpers.
#include "gdi_fixture.h"
#include "win16/testing/system_look.h"

namespace win16::gdi::testing {
namespace {

// Right and bottom edges are exclusive, a rule the pixel counts throughout these tests depend on:
// 10 to 20 by 10 to 15 is 10 * 5 = 50 pixels. Inverting the same rectangle must restore exactly
// those pixels, which leaves the surface white for the frame.
TEST_F(GdiTest, FillFrameAndInvertCoverExactlyTheirRectangles) {
  RECT r{10, 10, 20, 15};
  FillRect(hdc_, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(CountPixels(0), 50);
  EXPECT_EQ(Px(19, 14), 0u);
  EXPECT_EQ(Px(20, 14), 0xFFFFFFu);
  InvertRect(hdc_, &r);
  EXPECT_EQ(CountPixels(0xFFFFFF), 200 * 100);
  RECT frame{30, 30, 35, 34};
  FrameRect(hdc_, &frame, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // A 5 by 4 frame has two full rows of 5 and, in the two rows between, one pixel at each side: 14
  // in all.
  EXPECT_EQ(CountPixels(0), 2 * 5 + 2 * 2);
  EXPECT_EQ(Px(32, 31), 0xFFFFFFu);
  // A system colour number plus one works as a brush.
  RECT s{0, 0, 2, 2};
  FillRect(hdc_, &s, HBRUSH(COLOR_HIGHLIGHT + 1));
  EXPECT_EQ(Px(1, 1), 0x000080u);
  // Empty and inverted rectangles draw nothing.
  RECT empty{50, 50, 50, 60}, inverted{60, 60, 55, 55};
  FillRect(hdc_, &empty, HBRUSH(GetStockObject(BLACK_BRUSH)));
  FillRect(hdc_, &inverted, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // Still the 14 pixels of the frame: the highlight square is navy and does not count as black.
  EXPECT_EQ(CountPixels(0), 14);
}

// A fill is one row copied in growing steps: every width around those steps covers exactly its
// pixels, in every row, and nothing beside them.
TEST_F(GdiTest, FillsOfEveryWidthCoverExactlyTheirPixels) {
  // The widths lie just below, at and just above 16, 32 and 64. The largest, 198, fills columns 1
  // to 198 and leaves column 199 for the check to the right.
  for (int width : {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 198}) {
    SCOPED_TRACE(width);
    // All fills share the same left edge and the widths grow, so black left by the previous one
    // would hide gaps in this one.
    surface_.Resize(200, 100, 0xFFFFFF);
    RECT r{1, 3, static_cast<int16_t>(1 + width), 7};
    FillRect(hdc_, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(CountPixels(0), width * 4);
    for (int y = 3; y < 7; ++y) {
      EXPECT_EQ(Px(1, y), 0u);
      EXPECT_EQ(Px(width, y), 0u);
      EXPECT_EQ(Px(width + 1, y), 0xFFFFFFu);
    }
    EXPECT_EQ(Px(0, 3), 0xFFFFFFu);
  }
}

TEST_F(GdiTest, FillsWhollyOutsideTheClipDrawNothing) {
  // Cutting can leave a rectangle inside out, not merely empty: 100 to 120 cut to 50 to 60 has
  // left 100 and right 60. That negative width must draw nothing either.
  SetSurfaceDCClip(hdc_, RECT{50, 20, 60, 30});
  // Left of, right of, above and below the clip: each cut rectangle is empty.
  const RECT outside[] = {{0, 0, 10, 10}, {100, 22, 120, 28}, {52, 0, 58, 5}, {52, 50, 58, 60}};
  for (const RECT& r : outside) {
    FillRect(hdc_, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    InvertRect(hdc_, &r);
    PatBlt(hdc_, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
  }
  EXPECT_EQ(CountPixels(0xFFFFFF), 200 * 100);
}

TEST_F(GdiTest, RectangleUsesThePenOutlineAndTheBrushInside) {
  SelectObject(hdc_, CreateSolidBrush(RGB(255, 0, 0)));
  // The outline lies inside the rectangle, on columns 10 and 14 and rows 10 and 13. The brush gets
  // columns 11 to 13 of rows 11 and 12, which is 3 * 2 pixels.
  Rectangle(hdc_, 10, 10, 15, 14);
  EXPECT_EQ(Px(10, 10), 0u);
  EXPECT_EQ(Px(14, 13), 0u);
  EXPECT_EQ(Px(11, 11), 0xFF0000u);
  EXPECT_EQ(Px(15, 14), 0xFFFFFFu);
  EXPECT_EQ(CountPixels(0xFF0000), 3 * 2);
  // With the null pen the interior is one pixel smaller right and bottom.
  SelectObject(hdc_, GetStockObject(NULL_PEN));
  // Fills columns 30 to 33 and rows 30 to 32, so 4 * 3 red pixels join the 6 of the first
  // rectangle.
  Rectangle(hdc_, 30, 30, 35, 34);
  EXPECT_EQ(CountPixels(0xFF0000), 6 + 4 * 3);
}

TEST_F(GdiTest, LinesLeaveOutTheirEndPoint) {
  MoveTo(hdc_, 10, 10);
  LineTo(hdc_, 20, 10);
  EXPECT_EQ(CountPixels(0), 10);
  EXPECT_EQ(Px(19, 10), 0u);
  EXPECT_EQ(Px(20, 10), 0xFFFFFFu);
  // MoveTo returns the previous position, x in the low word. It is (20, 10), the end point LineTo
  // did not draw but did move to.
  EXPECT_EQ(MoveTo(hdc_, 0, 50), MAKELONG(20, 10));
  LineTo(hdc_, 5, 55);
  EXPECT_EQ(Px(4, 54), 0u);
  EXPECT_EQ(Px(5, 55), 0xFFFFFFu);
  SelectObject(hdc_, GetStockObject(NULL_PEN));
  LineTo(hdc_, 100, 55);
  // The 10 pixels of the first line and 5 of the diagonal. The null pen adds none, yet its LineTo
  // still moves the position, as the next check shows.
  EXPECT_EQ(CountPixels(0), 15);
  EXPECT_EQ(LOWORD(GetCurrentPosition(hdc_)), 100);
  // Dotted pens skip pixels.
  SelectObject(hdc_, CreatePen(PS_DOT, 1, RGB(0, 0, 255)));
  MoveTo(hdc_, 0, 90);
  LineTo(hdc_, 60, 90);
  // Half of the 60 pixels the line spans; the gaps keep the background.
  EXPECT_EQ(CountPixels(0x0000FF), 30);
}

TEST_F(GdiTest, PixelsRoundTripAndRespectTheClip) {
  EXPECT_EQ(SetPixel(hdc_, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(hdc_, 3, 4), RGB(10, 20, 30));
  // A COLORREF has red in its lowest byte, so RGB(10, 20, 30) is 0x1E140A and its red and blue
  // bytes change places on the way to the surface.
  EXPECT_EQ(Px(3, 4), 0x0A141Eu);  // surfaces hold 0x00RRGGBB
  EXPECT_EQ(SetPixel(hdc_, -1, 4, 0), CLR_INVALID);
  // The surface is 200 pixels wide, so column 199 is the last valid one and 200 the first outside.
  EXPECT_EQ(GetPixel(hdc_, 200, 0), CLR_INVALID);
}

TEST_F(GdiTest, PatBltRasterOperations) {
  SelectObject(hdc_, GetStockObject(GRAY_BRUSH));
  EXPECT_TRUE(PatBlt(hdc_, 0, 0, 10, 10, PATCOPY));
  EXPECT_EQ(CountPixels(0x808080), 100);
  // Inverts the left half of the grey square: 0xFF - 0x80 = 0x7F in each channel, over 5 * 10
  // pixels.
  EXPECT_TRUE(PatBlt(hdc_, 0, 0, 5, 10, DSTINVERT));
  EXPECT_EQ(CountPixels(0x7F7F7F), 50);
  EXPECT_TRUE(PatBlt(hdc_, 10, 10, -10, -10, BLACKNESS));  // negative extents reach back
  EXPECT_EQ(CountPixels(0), 100);
  EXPECT_TRUE(PatBlt(hdc_, 0, 0, 10, 10, WHITENESS));
  // This also settles where the blit with negative extents went: the surface is white again only
  // if its 100 black pixels were in columns and rows 0 to 9.
  EXPECT_EQ(CountPixels(0xFFFFFF), 200 * 100);
  EXPECT_FALSE(PatBlt(hdc_, 0, 0, 10, 10, 0x00CC0020));  // needs a source
}

// The last two rows hold indexes outside the table. They give 0, which is also the value of black,
// so the result does not tell an unknown index from a black one.
TEST_F(GdiTest, SystemColoursAreTheDefaultSchemeOfTheLook) {
  struct Case {
    int index;
    COLORREF windows31, windows95;
  } cases[] = {
      {COLOR_SCROLLBAR, RGB(192, 192, 192), RGB(192, 192, 192)},
      {COLOR_BACKGROUND, RGB(192, 192, 192), RGB(0, 128, 128)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128), RGB(0, 0, 128)},
      {COLOR_INACTIVECAPTION, RGB(255, 255, 255), RGB(128, 128, 128)},
      {COLOR_MENU, RGB(255, 255, 255), RGB(192, 192, 192)},
      {COLOR_WINDOW, RGB(255, 255, 255), RGB(255, 255, 255)},
      {COLOR_WINDOWFRAME, RGB(0, 0, 0), RGB(0, 0, 0)},
      {COLOR_MENUTEXT, RGB(0, 0, 0), RGB(0, 0, 0)},
      {COLOR_CAPTIONTEXT, RGB(255, 255, 255), RGB(255, 255, 255)},
      {COLOR_APPWORKSPACE, RGB(255, 255, 255), RGB(128, 128, 128)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128), RGB(0, 0, 128)},
      {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255), RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(192, 192, 192), RGB(192, 192, 192)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128), RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128), RGB(128, 128, 128)},
      {COLOR_BTNTEXT, RGB(0, 0, 0), RGB(0, 0, 0)},
      {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0), RGB(192, 192, 192)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255), RGB(255, 255, 255)},
      {21, 0, 0},
      {-1, 0, 0},
  };
  for (SystemLook look : {SystemLook::Windows31, SystemLook::Windows95}) {
    win16::testing::ScopedSystemLook scoped(look);
    bool w95 = look == SystemLook::Windows95;
    for (const Case& c : cases)
      EXPECT_EQ(GetSysColor(c.index), w95 ? c.windows95 : c.windows31) << c.index << " " << w95;
    // The brushes of the system colours follow the look too.
    LOGBRUSH lb{};
    // Reads the colour back through the brush handle, since a brush that kept the colour of the
    // earlier look would pass the GetSysColor checks above.
    GetObject(SysColorBrush(COLOR_BACKGROUND), sizeof lb, &lb);
    EXPECT_EQ(static_cast<COLORREF>(lb.lbColor), w95 ? RGB(0, 128, 128) : RGB(192, 192, 192));
  }
  // A colour the program set stays set whatever the look.
  const int index = COLOR_BACKGROUND;
  const COLORREF mine = RGB(1, 2, 3);
  // From here the program's colour takes precedence over both default schemes.
  SetSysColors(1, &index, &mine);
  for (SystemLook look : {SystemLook::Windows31, SystemLook::Windows95}) {
    win16::testing::ScopedSystemLook scoped(look);
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), mine);
  }
}

TEST_F(GdiTest, SetSysColorsReachesTheSystemColourBrushes) {
  // The handle is taken before the colour changes. The same handle must then report the new
  // colour, so the brush is updated in place and programs may keep it.
  HBRUSH face = SysColorBrush(COLOR_BTNFACE);
  const int index = COLOR_BTNFACE;
  const COLORREF color = RGB(1, 2, 3);
  SetSysColors(1, &index, &color);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), color);
  LOGBRUSH lb;
  GetObject(face, sizeof(lb), &lb);
  EXPECT_EQ(static_cast<COLORREF>(lb.lbColor), color);
  EXPECT_TRUE(DeleteObject(face));  // owned by GDI: still there
  // 8 is the size of a 16-bit LOGBRUSH: a 2-byte style, a 4-byte colour and a 2-byte hatch. A full
  // answer shows that the brush outlived DeleteObject.
  EXPECT_EQ(GetObject(face, sizeof(lb), &lb), 8);
  EXPECT_EQ(SysColorBrush(COLOR_BTNFACE), face);
}

// Some rows depend on each other. The full-screen height is the screen less the caption, 480 - 20
// = 460 or 480 - 19 = 461, and the minimum height is the caption plus two frames of 4, 28 or 27.
// An unknown index such as 999 gives 0.
TEST_F(GdiTest, SystemMetricsAreThoseOfAVgaDesktopInTheLook) {
  struct Case {
    int index, windows31, windows95;
  } cases[] = {
      {SM_CXSCREEN, 640, 640},
      {SM_CYSCREEN, 480, 480},
      {SM_CXVSCROLL, 17, 17},
      {SM_CYHSCROLL, 17, 17},
      {SM_CYCAPTION, 20, 19},
      {SM_CXBORDER, 1, 1},
      {SM_CYBORDER, 1, 1},
      {SM_CXDLGFRAME, 4, 3},
      {SM_CYDLGFRAME, 4, 3},
      {SM_CXICON, 32, 32},
      {SM_CYICON, 32, 32},
      {SM_CXCURSOR, 32, 32},
      {SM_CYCURSOR, 32, 32},
      {SM_CYMENU, 18, 19},
      {SM_CXFRAME, 4, 4},
      {SM_CYFRAME, 4, 4},
      {SM_CXSIZE, 18, 18},
      {SM_CYSIZE, 18, 18},
      {SM_CXMIN, 100, 112},
      {SM_CYMIN, 28, 27},
      {SM_CYMINTRACK, 28, 27},
      {SM_MOUSEPRESENT, 1, 1},
      {SM_DBCSENABLED, 0, 0},
      {SM_CYFULLSCREEN, 460, 461},
      {999, 0, 0},
  };
  for (SystemLook look : {SystemLook::Windows31, SystemLook::Windows95}) {
    win16::testing::ScopedSystemLook scoped(look);
    bool w95 = look == SystemLook::Windows95;
    for (const Case& c : cases)
      EXPECT_EQ(GetSystemMetrics(c.index), w95 ? c.windows95 : c.windows31)
          << c.index << " " << w95;
  }
  // The metric follows the profile without a ResetGdi in between. The fixture's SetUp puts the
  // width back to 640 for the next test.
  MutableSystemProfile().width = 800;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
}

TEST_F(GdiTest, RectangleHelpers) {
  RECT a, b, out;
  SetRect(&a, 0, 0, 10, 10);
  SetRect(&b, 5, 5, 20, 20);
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  // The cast gives the temporary an address that can be passed; it lives until the end of the
  // whole expression, long enough for the call.
  EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{5, 5, 10, 10}));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{0, 0, 20, 20}));
  SetRect(&b, 10, 0, 20, 10);  // touching only: no intersection
  EXPECT_FALSE(IntersectRect(&out, &a, &b));
  // A failed intersection still writes its output: the union left there by the call above must be
  // gone.
  EXPECT_TRUE(IsRectEmpty(&out));
  RECT empty{3, 3, 3, 9};
  EXPECT_TRUE(UnionRect(&out, &a, &empty));  // an empty rectangle adds nothing
  EXPECT_TRUE(EqualRect(&out, &a));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right and bottom are outside
  OffsetRect(&a, 5, -5);
  EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{5, -5, 15, 5}));
  // Each side moves outward, so the size grows by twice the amount: 5 to 15 becomes 3 to 17, and
  // -5 to 5 becomes -6 to 6.
  InflateRect(&a, 2, 1);
  EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{3, -6, 17, 6}));
  CopyRect(&b, &a);
  EXPECT_TRUE(EqualRect(&a, &b));
  // 16-bit coordinates wrap.
  SetRect(&a, 32760, 0, 32767, 1);
  // 32760 + 10 = 32770 does not fit in a signed 16-bit value and becomes 32770 - 65536 = -32766.
  OffsetRect(&a, 10, 0);
  EXPECT_EQ(a.left, -32766);
}

}  // namespace
}  // namespace win16::gdi::testing
