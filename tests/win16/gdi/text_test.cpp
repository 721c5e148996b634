// Text drawing: the two-rectangle ExtTextOut paint, TextOut alignment and DrawText's formats.
#include <cstring>
#include <string>

#include "gdi_fixture.h"

namespace win16::gdi::testing {
namespace {

// Where the ink of a text goes: the text drawn alone, black on white, transparent.
Surface InkOf(HFONT font, int x, int y, const char* text, int width, int height) {
  // White matches the background the tests give surface_, so the two can be compared whole, and a
  // pixel of 0 marks ink.
  Surface ink(width, height, 0xFFFFFF);
  HDC dc = CreateSurfaceDC(&ink, 0, 0, RECT{0, 0, int16_t(width), int16_t(height)});
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
  // The DC draws on the local surface, so it is released before that surface is returned.
  ReleaseSurfaceDC(dc);
  return ink;
}

bool SameSurface(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return false;
  // The sizes were compared first because this reads a's pixel count from both buffers. It treats
  // the pixels as one block of 32-bit values without gaps between rows.
  return std::memcmp(a.Data(), b.Data(), sizeof(uint32_t) * a.Width() * a.Height()) == 0;
}

// Paints one string twice at the same position, each time with other colours and another clip
// rectangle, then compares every pixel with a separate picture of the ink.
TEST_F(GdiTest, TwoClippedOpaqueCallsSplitTheTextColourAtTheBoundary) {
  // The percentage bar's paint on a 141-pixel bar: at 50% it splits at 70, and at 0% and 100%
  // one of the two rectangles is empty and draws nothing.
  constexpr int kWidth = 141, kHeight = 20;
  struct Case {
    const char* text;
    int split;
  } cases[] = {{"50%", 70}, {"0%", 0}, {"100%", 141}};
  HFONT font = MakeFont("Arial", -11);
  for (const Case& c : cases) {
    // The odd starting colour shows up any pixel that neither rectangle paints.
    Surface bar(kWidth, kHeight, 0x123456);
    HDC dc = CreateSurfaceDC(&bar, 0, 0, RECT{0, 0, kWidth, kHeight});
    SelectObject(dc, font);
    const int length = static_cast<int>(std::strlen(c.text));
    DWORD extent = GetTextExtent(dc, c.text, length);
    // The text is centred in the whole bar, not in its part. Both calls must use this same
    // position, or the glyphs would not join at the split.
    const int x = (kWidth - LOWORD(extent)) / 2, y = (kHeight - HIWORD(extent)) / 2;
    // The rectangles share the split as an exclusive right edge and an inclusive left edge, so no
    // column is painted twice. At 50% they cover 0 to 69 and 70 to 140.
    RECT left{0, 0, int16_t(c.split), kHeight}, right{int16_t(c.split), 0, kWidth, kHeight};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    // ETO_OPAQUE fills the rectangle with the background colour, and ETO_CLIPPED keeps the glyphs
    // inside it.
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &left, c.text, length, nullptr);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(COLOR_MENU));
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &right, c.text, length, nullptr);
    ReleaseSurfaceDC(dc);

    Surface ink = InkOf(font, x, y, c.text, kWidth, kHeight);
    int inkLeft = 0, inkRight = 0;
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        const bool isInk = ink.Pixel(px, py) == 0;
        const bool highlight = px < c.split;
        uint32_t expected =
            ColorToPixel(GetSysColor(highlight ? (isInk ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT)
                                               : (isInk ? COLOR_MENUTEXT : COLOR_MENU)));
        ASSERT_EQ(bar.Pixel(px, py), expected) << c.text << " " << px << "," << py;
        if (isInk)
          (highlight ? inkLeft : inkRight)++;
      }
    }
    // At 50% the text really straddles the split, so both colours of text are present.
    EXPECT_EQ(inkLeft > 0, c.split > 0) << c.text;
    // At 100% the split equals the width of 141, so the right part must hold no ink.
    EXPECT_EQ(inkRight > 0, c.split < kWidth) << c.text;
  }
}

TEST_F(GdiTest, OpaqueTextFillsItsCellAndTransparentTextDoesNot) {
  SelectObject(hdc_, MakeFont("Arial", -11));
  SetBkColor(hdc_, RGB(255, 0, 0));
  DWORD extent = GetTextExtent(hdc_, "Hi", 2);
  TextOut(hdc_, 10, 10, "Hi", 2);
  // OPAQUE is the default: the whole cell is red or black, and nothing outside it changed.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      // The extent holds the width in its low word and the height in its high word. The cell's
      // right and bottom edges are exclusive.
      bool inCell = x >= 10 && x < 10 + LOWORD(extent) && y >= 10 && y < 10 + HIWORD(extent);
      uint32_t p = Px(x, y);
      if (inCell)
        ASSERT_TRUE(p == 0xFF0000 || p == 0) << x << "," << y;
      else
        ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
    }
  }
  // Resize with a fill colour serves as an erase; hdc_ stays bound to surface_ and keeps its font
  // and colours.
  surface_.Resize(200, 100, 0xFFFFFF);
  SetBkMode(hdc_, TRANSPARENT);
  TextOut(hdc_, 10, 10, "Hi", 2);
  // The background colour is still red, but TRANSPARENT leaves it unused.
  EXPECT_EQ(CountPixels(0xFF0000), 0);
  EXPECT_GT(CountPixels(0), 0);
}

// Each case moves the reference point by as much as its alignment moves the text, so all of them
// must match one picture with the cell's corner at 20, 30. If the width were 25, TA_RIGHT would
// get x 45, and TA_CENTER x 32, from which half the width, 12, is taken off again.
TEST_F(GdiTest, TextAlignMovesTheReferencePoint) {
  HFONT font = MakeFont("Arial", -11);
  SelectObject(hdc_, font);
  SetBkMode(hdc_, TRANSPARENT);
  FontMetrics m;
  GetFontMetrics(font, m);
  const int w = LOWORD(GetTextExtent(hdc_, "Align", 5));
  struct Case {
    UINT align;
    int x, y;  // the reference point given to TextOut
  } cases[] = {
      {TA_RIGHT | TA_TOP, 20 + w, 30},
      {TA_CENTER | TA_TOP, 20 + w / 2, 30},
      {TA_LEFT | TA_BASELINE, 20, 30 + m.ascent},
      {TA_LEFT | TA_BOTTOM, 20, 30 + m.height},
  };
  Surface expected = InkOf(font, 20, 30, "Align", 200, 100);
  for (const Case& c : cases) {
    surface_.Resize(200, 100, 0xFFFFFF);
    SetTextAlign(hdc_, c.align);
    TextOut(hdc_, c.x, c.y, "Align", 5);
    EXPECT_TRUE(SameSurface(surface_, expected)) << c.align;
  }
  // TA_UPDATECP draws at the current position and moves it on.
  surface_.Resize(200, 100, 0xFFFFFF);
  SetTextAlign(hdc_, TA_UPDATECP);
  MoveTo(hdc_, 20, 30);
  // With TA_UPDATECP the coordinates passed here are ignored, so 0, 0 would show up at once if it
  // were used.
  TextOut(hdc_, 0, 0, "Align", 5);
  EXPECT_TRUE(SameSurface(surface_, expected));
  // The position moves on by the text's width, ready for the next piece of a line.
  EXPECT_EQ(LOWORD(GetCurrentPosition(hdc_)), 20 + w);
}

TEST_F(GdiTest, DrawTextAlignsInItsRectangle) {
  HFONT font = MakeFont("Arial", -11);
  SelectObject(hdc_, font);
  SetBkMode(hdc_, TRANSPARENT);
  FontMetrics m;
  GetFontMetrics(font, m);
  const int w = LOWORD(GetTextExtent(hdc_, "Text", 4));
  const RECT box{10, 5, 110, 45};
  // The expected corners follow from the box, 100 wide and 40 high. If the text were 21 wide,
  // centring would start it at 10 + 79 / 2 = 49 and right alignment at 110 - 21 = 89.
  struct Case {
    UINT format;
    int x, y;
  } cases[] = {
      {DT_LEFT | DT_TOP, 10, 5},
      {DT_CENTER, 10 + (100 - w) / 2, 5},
      {DT_RIGHT, 110 - w, 5},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (100 - w) / 2, 5 + (40 - m.height) / 2},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 110 - w, 45 - m.height},
      // Without DT_SINGLELINE the vertical flags do nothing.
      {DT_VCENTER, 10, 5},
  };
  for (const Case& c : cases) {
    surface_.Resize(200, 100, 0xFFFFFF);
    // DrawText takes a pointer to a rectangle it may change, so each case gets its own copy of the
    // constant box.
    RECT r = box;
    DrawText(hdc_, "Text", -1, &r, c.format);
    EXPECT_TRUE(SameSurface(surface_, InkOf(font, c.x, c.y, "Text", 200, 100))) << c.format;
  }
}

TEST_F(GdiTest, DrawTextClipsToItsRectangleUnlessNoClip) {
  SelectObject(hdc_, MakeFont("Arial", -11));
  SetBkMode(hdc_, TRANSPARENT);
  RECT r{10, 10, 20, 30};
  DrawText(hdc_, "Wide text here", -1, &r, DT_LEFT);
  for (int y = 0; y < 100; ++y)
    for (int x = 20; x < 200; ++x) ASSERT_EQ(Px(x, y), 0xFFFFFFu) << x << "," << y;
  // No erase is needed before this call: the loop above proved everything from x 20 on white, so
  // any ink found there now comes from DT_NOCLIP.
  DrawText(hdc_, "Wide text here", -1, &r, DT_LEFT | DT_NOCLIP);
  int outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 20; x < 200; ++x) outside += Px(x, y) == 0;
  EXPECT_GT(outside, 0);
}

TEST_F(GdiTest, PrefixesUnderlineTheNextCharacter) {
  HFONT font = MakeFont("Arial", -11);
  SelectObject(hdc_, font);
  SetBkMode(hdc_, TRANSPARENT);
  FontMetrics m;
  GetFontMetrics(font, m);
  RECT r{10, 10, 190, 40};
  DrawText(hdc_, "&File", -1, &r, DT_LEFT);
  // Everything of "File" as TextOut draws it, plus a line under the F only.
  Surface expected = InkOf(font, 10, 10, "File", 200, 100);
  const int fWidth = LOWORD(GetTextExtent(hdc_, "F", 1));
  // The underline lies one row below the row at the cell's top plus the ascent. It runs for the
  // width of F alone, so the i after it stays clear.
  const int underlineY = 10 + m.ascent + 1;
  for (int x = 10; x < 10 + fWidth; ++x) expected.SetPixel(x, underlineY, 0);
  EXPECT_TRUE(SameSurface(surface_, expected));

  // The shown text is drawn by TextOut, which gives & no special meaning, so it can stand for what
  // DrawText should leave after handling prefixes.
  struct Case {
    const char* text;
    UINT format;
    const char* shown;
  } cases[] = {
      {"A&&B", DT_LEFT, "A&B"},            // a doubled prefix is one literal &
      {"&File", DT_NOPREFIX, "&File"},     // no prefix processing
      {"Trailing&", DT_LEFT, "Trailing"},  // a prefix with nothing after it vanishes
  };
  for (const Case& c : cases) {
    surface_.Resize(200, 100, 0xFFFFFF);
    RECT box{10, 10, 190, 40};
    DrawText(hdc_, c.text, -1, &box, c.format);
    EXPECT_TRUE(SameSurface(surface_, InkOf(font, 10, 10, c.shown, 200, 100))) << c.text;
  }
}

TEST_F(GdiTest, DrawTextBreaksWordsAndMeasuresWithCalcRect) {
  HFONT font = MakeFont("Arial", -11);
  SelectObject(hdc_, font);
  FontMetrics m;
  GetFontMetrics(font, m);
  const int oneTwo = LOWORD(GetTextExtent(hdc_, "one two", 7));
  const int three = LOWORD(GetTextExtent(hdc_, "three", 5));
  // The two spare pixels let "one two" fit, while "three" has to go to a second line.
  RECT r{0, 0, static_cast<int16_t>(oneTwo + 2), 100};
  int height = DrawText(hdc_, "one two three", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height, 2 * m.height);
  EXPECT_EQ(r.bottom, 2 * m.height);
  // DT_CALCRECT draws nothing and shrinks the rectangle to the widest line. The blank where the
  // line broke is not counted, or the width would exceed that of "one two".
  EXPECT_EQ(r.right, oneTwo);
  // Lines at newlines, each measured.
  RECT lines{0, 0, 200, 0};
  // A carriage return with its newline counts as one break, as does a newline alone, so there are
  // three lines and not four. The bottom of 0 does not limit the measuring.
  EXPECT_EQ(DrawText(hdc_, "a\r\nthree\nb", -1, &lines, DT_CALCRECT), 3 * m.height);
  EXPECT_EQ(lines.right, three);
  // A word wider than the line keeps its own line whole.
  RECT narrow{0, 0, 5, 0};
  EXPECT_EQ(DrawText(hdc_, "three three", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 2 * m.height);
  // The rectangle grows from 5 to the width of the word, so a caller can get back a wider box than
  // it passed.
  EXPECT_EQ(narrow.right, three);
  // Single line ignores line breaks.
  RECT single{0, 0, 200, 0};
  EXPECT_EQ(DrawText(hdc_, "a\nb", -1, &single, DT_SINGLELINE | DT_CALCRECT), m.height);
}

TEST_F(GdiTest, JapaneseTextBreaksBetweenDoubleByteCharacters) {
  MutableSystemProfile().codePage = 932;
  ResetGdi();
  // The DC is made anew after ResetGdi, so the test does not rely on one set up under the earlier
  // code page.
  hdc_ = CreateSurfaceDC(&surface_, 0, 0, RECT{0, 0, 200, 100});
  HFONT font = MakeFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", -16);
  SelectObject(hdc_, font);
  FontMetrics m;
  GetFontMetrics(font, m);
  // Four full-width katakana of 16 pixels with no blank: two fit a 40-pixel line.
  const char* text = "\x83\x41\x83\x43\x83\x45\x83\x47";
  RECT r{0, 0, 40, 0};
  // Two characters take 32 pixels and a third would need 48, so the four make two lines. A break
  // may fall only between byte pairs, never between the two bytes of one character.
  EXPECT_EQ(DrawText(hdc_, text, -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * m.height);
  EXPECT_EQ(r.right, 32);
}

TEST_F(GdiTest, UnderlinedFontsDrawALineUnderTheWholeText) {
  HFONT plain = MakeFont("Arial", -11);
  HFONT underlined =
      CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // Both pictures have the same text at the same place and differ only in the font's underline
  // argument.
  Surface a = InkOf(plain, 10, 10, "ab c", 200, 100);
  Surface b = InkOf(underlined, 10, 10, "ab c", 200, 100);
  SelectObject(hdc_, plain);
  const int textWidth = LOWORD(GetTextExtent(hdc_, "ab c", 4));
  // Some row below the baseline is ink all along the text in b and not in a.
  FontMetrics m;
  GetFontMetrics(plain, m);
  int lineRow = -1;
  // Searches from the baseline to the bottom of the cell for a row that is black across the full
  // width, blank included. If several rows qualify, the last is kept; with none, lineRow stays -1
  // and the assertion below fails.
  for (int y = 10 + m.ascent; y < 10 + m.height; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + textWidth; ++x) full = full && b.Pixel(x, y) == 0;
    if (full)
      lineRow = y;
  }
  ASSERT_GE(lineRow, 0);
  // The plain font leaves this pixel of the row free, so the full row in b comes from the
  // underline and not from the glyphs.
  EXPECT_NE(a.Pixel(10 + textWidth / 2, lineRow), 0u);  // the blank between b and c
}

TEST_F(GdiTest, ExpandedTabsGoToEightAverageCharacters) {
  HFONT font = MakeFont("Arial", -11);
  SelectObject(hdc_, font);
  FontMetrics m;
  GetFontMetrics(font, m);
  RECT r{0, 0, 300, 0};
  DrawText(hdc_, "a\tb", -1, &r, DT_EXPANDTABS | DT_CALCRECT | DT_SINGLELINE);
  // The width of "a" does not enter the sum: the tab carries on to the stop at eight average
  // widths, and "b" starts there.
  EXPECT_EQ(r.right, 8 * m.aveCharWidth + LOWORD(GetTextExtent(hdc_, "b", 1)));
}

TEST_F(GdiTest, ExtTextOutWithoutTextOnlyFills) {
  SetBkColor(hdc_, RGB(0, 0, 255));
  RECT r{5, 5, 15, 10};
  EXPECT_TRUE(ExtTextOut(hdc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  // The rectangle is 10 x 5 pixels. Surface pixels hold blue in the low byte, whereas a COLORREF
  // holds red there.
  EXPECT_EQ(CountPixels(0x0000FF), 50);
  // A null string is accepted above with a length of 0, but a length of 3 promises characters that
  // are not there.
  EXPECT_FALSE(ExtTextOut(hdc_, 0, 0, 0, nullptr, nullptr, 3, nullptr));
  EXPECT_FALSE(TextOut(HDC(0x7777), 0, 0, "x", 1));
}

}  // namespace
}  // namespace win16::gdi::testing
