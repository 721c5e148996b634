// Stock and created objects, selection, deletion, the display DC and its device caps.
#include <cstring>

#include "gdi_fixture.h"

namespace win16::gdi::testing {
namespace {

// Checks GDI objects and device contexts through the calls a program would make: stock and created
// objects, selection, display and surface DCs, saved states and attributes. Most drawing goes
// through the fixture's hdc_ and is read back as surface pixels, so a handle is judged by what it
// paints as well as by what it returns. The display tests make their own DC and change the profile
// or the display surface around it. Refused calls are recognised by their results: a null handle,
// 0 or CLR_INVALID.
TEST_F(GdiTest, StockBrushesAndPensHaveTheirColours) {
  struct Case {
    int index;
    UINT style;
    COLORREF color;
  } brushes[] = {
      {WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192)},
      {GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64)},
      {BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, BS_NULL, 0},
  };
  for (const Case& c : brushes) {
    LOGBRUSH lb{};
    // The 16-bit LOGBRUSH takes 8 bytes: 2 for the style, 4 for the colour and 2 for the hatch.
    ASSERT_EQ(GetObject(GetStockObject(c.index), sizeof(lb), &lb), 8) << c.index;
    EXPECT_EQ(static_cast<UINT>(lb.lbStyle), c.style) << c.index;
    EXPECT_EQ(static_cast<COLORREF>(lb.lbColor), c.color) << c.index;
  }
  struct PenCase {
    int index;
    UINT style;
    COLORREF color;
  } pens[] = {
      {WHITE_PEN, PS_SOLID, RGB(255, 255, 255)}, {BLACK_PEN, PS_SOLID, 0}, {NULL_PEN, PS_NULL, 0}};
  for (const PenCase& c : pens) {
    LOGPEN lp{};
    // A 16-bit LOGPEN takes 10 bytes: 2 for the style, 4 for the width held as a POINT and 4 for
    // the colour.
    ASSERT_EQ(GetObject(GetStockObject(c.index), sizeof(lp), &lp), 10) << c.index;
    EXPECT_EQ(static_cast<UINT>(lp.lopnStyle), c.style);
    EXPECT_EQ(static_cast<COLORREF>(lp.lopnColor), c.color);
  }
  // No palettes, and nothing at unused indexes.
  EXPECT_FALSE(GetStockObject(9));
  EXPECT_FALSE(GetStockObject(DEFAULT_PALETTE));
  EXPECT_FALSE(GetStockObject(18));
  EXPECT_FALSE(GetStockObject(-1));
  // The same handle every time.
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), GetStockObject(BLACK_BRUSH));
}

TEST_F(GdiTest, StockObjectsSurviveDeleteObject) {
  HGDIOBJ brush = GetStockObject(LTGRAY_BRUSH);
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  // Deleting a stock object reports success but must leave it alive, since every user of the index
  // shares the one handle.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
  LOGBRUSH lb;
  EXPECT_EQ(GetObject(brush, sizeof(lb), &lb), 8);
  EXPECT_EQ(GetStockObject(LTGRAY_BRUSH), brush);
  RECT r{0, 0, 4, 4};
  // Painting with the brush shows that it still works, not just that its record can be read. Light
  // grey is 192, or 0xC0, in each channel.
  EXPECT_EQ(FillRect(hdc_, &r, HBRUSH(brush)), 1);
  EXPECT_EQ(Px(0, 0), 0xC0C0C0u);
}

TEST_F(GdiTest, CreatedObjectsAreDeletedOnce) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_DOT, 1, RGB(4, 5, 6));
  ASSERT_TRUE(brush);
  ASSERT_TRUE(pen);
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof(lp), &lp), 10);
  EXPECT_EQ(static_cast<UINT>(lp.lopnStyle), static_cast<UINT>(PS_DOT));
  EXPECT_EQ(static_cast<COLORREF>(lp.lopnColor), RGB(4, 5, 6));
  EXPECT_TRUE(DeleteObject(brush));
  // The first deletion ended the handle, so a second one has nothing to delete and fails.
  EXPECT_FALSE(DeleteObject(brush));
  // The LOGPEN serves only as a buffer with room for 8 bytes; a dead handle copies none.
  EXPECT_EQ(GetObject(brush, 8, &lp), 0);
  RECT r{0, 0, 4, 4};
  EXPECT_EQ(FillRect(hdc_, &r, brush), 0);
  EXPECT_FALSE(DeleteObject(HGDIOBJ()));
  // An unknown pen style, or hatch style on the next line, gives no object at all rather than a
  // default one.
  EXPECT_FALSE(CreatePen(99, 1, 0));
  EXPECT_FALSE(CreateHatchBrush(17, 0));
}

TEST_F(GdiTest, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  HFONT font = MakeFont("Arial", -11);
  // A fresh DC holds the white brush, the black pen and the system font.
  EXPECT_EQ(SelectObject(hdc_, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(hdc_, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(hdc_, font), GetStockObject(SYSTEM_FONT));
  // Black replaces the created brush, which comes back as the previous one. The pen and font
  // picked in between did not displace it, as each kind has its own place in the DC.
  EXPECT_EQ(SelectObject(hdc_, GetStockObject(BLACK_BRUSH)), HGDIOBJ(brush));
  EXPECT_EQ(GetCurrentFont(hdc_), font);
  EXPECT_FALSE(SelectObject(hdc_, HGDIOBJ(0x7777)));
  EXPECT_FALSE(SelectObject(HDC(0x7777), brush));
  // Text with a deleted font falls back to the system font instead of failing.
  DeleteObject(font);
  // The font was still selected when it was deleted, so the DC holds a dead handle here. The low
  // word of the extent is the width.
  EXPECT_NE(LOWORD(GetTextExtent(hdc_, "abc", 3)), 0);
}

TEST_F(GdiTest, DisplayContextReportsTheProfile) {
  // The DPI is set before the DC is created, so the test does not show whether an existing DC
  // would follow a later change.
  MutableSystemProfile().dpi = 120;
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(display);
  EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(display, HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(display, VERTRES), 480);
  EXPECT_EQ(GetDeviceCaps(display, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_FALSE(DeleteDC(display));
  EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSY), 0);
  // The driver name is matched without regard to case.
  EXPECT_TRUE(CreateDC("display", nullptr, nullptr, nullptr));
  EXPECT_FALSE(CreateDC("PRINTER", nullptr, nullptr, nullptr));
  EXPECT_FALSE(CreateDC(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GdiTest, DisplayContextDrawsOnTheDisplaySurfaceWhenThereIsOne) {
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(FillRect(display, &r, HBRUSH(GetStockObject(BLACK_BRUSH))), 1);  // draws nowhere
  Surface desktop(64, 32, 0xFFFFFF);
  SetDisplaySurface(&desktop);
  // The DC is older than the surface yet reports its width, so the surface is looked up when the
  // DC is used, not fixed at creation.
  EXPECT_EQ(GetDeviceCaps(display, HORZRES), 64);
  FillRect(display, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // The right and bottom edges of a RECT are exclusive: a fill to 10 paints pixel 9 and leaves
  // pixel 10.
  EXPECT_EQ(desktop.Pixel(9, 9), 0u);
  EXPECT_EQ(desktop.Pixel(10, 10), 0xFFFFFFu);
  // The surface is a local variable, so its pointer must be withdrawn before the test returns.
  SetDisplaySurface(nullptr);
}

TEST_F(GdiTest, SaveDCAndRestoreDCKeepAttributes) {
  SetTextColor(hdc_, RGB(1, 2, 3));
  SetBkMode(hdc_, TRANSPARENT);
  int first = SaveDC(hdc_);
  EXPECT_EQ(first, 1);
  SetTextColor(hdc_, RGB(9, 9, 9));
  SelectObject(hdc_, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(SaveDC(hdc_), 2);
  SetBkMode(hdc_, OPAQUE);
  // A negative level counts back from the newest save, so -1 is save 2. That was taken after the
  // colour became 9, 9, 9 but before the mode became OPAQUE.
  EXPECT_TRUE(RestoreDC(hdc_, -1));
  EXPECT_EQ(GetBkMode(hdc_), TRANSPARENT);
  EXPECT_EQ(GetTextColor(hdc_), RGB(9, 9, 9));
  EXPECT_TRUE(RestoreDC(hdc_, first));
  EXPECT_EQ(GetTextColor(hdc_), RGB(1, 2, 3));
  // SelectObject serves as a probe here: getting the white brush back proves that the restore
  // undid the selection of the black one.
  EXPECT_EQ(SelectObject(hdc_, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(RestoreDC(hdc_, 1));  // nothing saved any more
}

TEST_F(GdiTest, AttributeSettersReturnThePreviousValue) {
  EXPECT_EQ(SetTextColor(hdc_, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(hdc_), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(hdc_, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(hdc_), RGB(4, 5, 6));
  EXPECT_EQ(SetBkMode(hdc_, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(hdc_, 7), 0);  // not a mode: refused
  // The refused call changed nothing, so its 0 means failure and not an earlier mode.
  EXPECT_EQ(GetBkMode(hdc_), TRANSPARENT);
  EXPECT_EQ(SetTextAlign(hdc_, TA_CENTER), TA_LEFT);
  EXPECT_EQ(GetTextColor(HDC(0x7777)), CLR_INVALID);
}

TEST_F(GdiTest, SurfaceDcOriginAndClipCanChange) {
  SetSurfaceDCOrigin(hdc_, 50, 20);
  SetSurfaceDCClip(hdc_, RECT{50, 20, 60, 30});
  // With the origin at 50, 20 this covers 45 to 150 across and 15 to 120 down on the surface. The
  // clip, given in surface coordinates, leaves 10 x 10 = 100 pixels.
  RECT r{-5, -5, 100, 100};
  FillRect(hdc_, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(CountPixels(0), 100);
  EXPECT_EQ(Px(50, 20), 0u);
  EXPECT_EQ(Px(59, 29), 0u);
  // GetPixel takes DC coordinates, so 0, 0 is surface pixel 50, 20, and 10, 0 is surface x 60, the
  // clip's exclusive edge.
  EXPECT_EQ(GetPixel(hdc_, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(hdc_, 10, 0), CLR_INVALID);  // outside the clip
  EXPECT_EQ(LOWORD(GetDCOrg(hdc_)), 50);
  // A clip beyond the surface is cut to it.
  SetSurfaceDCClip(hdc_, RECT{-100, -100, 1000, 1000});
  SetSurfaceDCOrigin(hdc_, 0, 0);
  RECT all{-5, -5, 300, 300};
  FillRect(hdc_, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(CountPixels(0x808080), 200 * 100);
}

}  // namespace
}  // namespace win16::gdi::testing
