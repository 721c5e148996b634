// Fonts: face mapping, metrics against FreeType, heights, stock fonts and LOGFONT round trips.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "gdi_fixture.h"

namespace win16::gdi::testing {
namespace {

// The file fontconfig gives for a family, looked up without GDI.
std::string FontFileOf(const char* family) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  FcChar8* file = nullptr;
  std::string out;
  if (m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch)
    out = reinterpret_cast<const char*>(file);
  if (m)
    FcPatternDestroy(m);
  return out;
}

struct FreeTypeMetrics {
  int ascent, descent, textWidth;
};

// The hinted metrics and monochrome advances of a file at a pixel size, straight from FreeType.
FreeTypeMetrics MeasureWithFreeType(const std::string& file, int ppem, const char* text) {
  FT_Library lib;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  FreeTypeMetrics m{static_cast<int>(face->size->metrics.ascender >> 6),
                    static_cast<int>(-face->size->metrics.descender >> 6), 0};
  for (const char* c = text; *c; ++c) {
    FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_TARGET_MONO);
    m.textWidth += static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return m;
}

struct FaceCase {
  const char* face;
  const char* hostFamily;
};

TEST_F(GdiTest, WindowsFacesMapToTheirHostFaces) {
  const FaceCase cases[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAPGothic"},
      {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAGothic"},
  };
  for (const FaceCase& c : cases) {
    HFONT font = MakeFont(c.face, -11);
    ASSERT_TRUE(font) << c.face;
    EXPECT_EQ(GetFontFamily(font), c.hostFamily) << c.face;
    EXPECT_EQ(GetFontFile(font), FontFileOf(c.hostFamily)) << c.face;
  }
}

TEST_F(GdiTest, JapaneseFaceNamesDecodeUnderCodePage932Too) {
  MutableSystemProfile().codePage = 932;
  ResetGdi();
  HFONT font = MakeFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", -12);
  EXPECT_EQ(GetFontFamily(font), "IPAGothic");
  // Other faces still go through fontconfig's own matching.
  HFONT other = MakeFont("Liberation Serif", -12);
  EXPECT_EQ(GetFontFamily(other), "Liberation Serif");
}

TEST_F(GdiTest, ArialAndCourierNewHaveTheLiberationMetricsAt11Pixels) {
  struct Case {
    const char* face;
    const char* hostFamily;
  } cases[] = {{"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"}};
  for (const Case& c : cases) {
    HFONT font = MakeFont(c.face, -11);
    ASSERT_TRUE(font);
    HGDIOBJ old = SelectObject(hdc_, font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(hdc_, &tm));
    const char* sample = "Firmware 42%";
    FreeTypeMetrics ft = MeasureWithFreeType(FontFileOf(c.hostFamily), 11, sample);
    EXPECT_EQ(tm.tmAscent, ft.ascent) << c.face;
    EXPECT_EQ(tm.tmDescent, ft.descent) << c.face;
    EXPECT_EQ(tm.tmHeight, ft.ascent + ft.descent) << c.face;
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11) << c.face;
    DWORD extent = GetTextExtent(hdc_, sample, static_cast<int>(std::strlen(sample)));
    EXPECT_EQ(LOWORD(extent), ft.textWidth) << c.face;
    EXPECT_EQ(HIWORD(extent), tm.tmHeight) << c.face;
    SelectObject(hdc_, old);
  }
}

TEST_F(GdiTest, FixedPitchFontsReportFixedPitch) {
  HFONT mono = MakeFont("Courier New", -11, FW_NORMAL, FIXED_PITCH);
  HFONT sans = MakeFont("Arial", -11);
  TEXTMETRIC tm;
  SelectObject(hdc_, mono);
  GetTextMetrics(hdc_, &tm);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit means variable pitch
  EXPECT_EQ(LOWORD(GetTextExtent(hdc_, "iiii", 4)), LOWORD(GetTextExtent(hdc_, "WWWW", 4)));
  EXPECT_EQ(tm.tmAveCharWidth * 4, LOWORD(GetTextExtent(hdc_, "WWWW", 4)));
  SelectObject(hdc_, sans);
  GetTextMetrics(hdc_, &tm);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_LT(LOWORD(GetTextExtent(hdc_, "iiii", 4)), LOWORD(GetTextExtent(hdc_, "WWWW", 4)));
}

TEST_F(GdiTest, PositiveHeightIsTheCellHeight) {
  for (int cell : {13, 16, 20, 32}) {
    HFONT font = MakeFont("Arial", cell);
    FontMetrics m;
    ASSERT_TRUE(GetFontMetrics(font, m));
    // The largest em whose cell fits: at most the height, and within a pixel of it.
    EXPECT_LE(m.height, cell);
    EXPECT_GE(m.height, cell - 1);
  }
  // A negative height is the em itself, so its cell is taller.
  FontMetrics m;
  GetFontMetrics(MakeFont("Arial", -16), m);
  EXPECT_GT(m.height, 16);
}

TEST_F(GdiTest, FontZeroIsTheSystemFontForTheWindowLayer) {
  HFONT system(GetStockObject(SYSTEM_FONT));
  SIZE a = MeasureText(HFONT(), "Abc", 3);
  SIZE b = MeasureText(system, "Abc", 3);
  EXPECT_GT(a.cx, 0);
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.cy, b.cy);
  EXPECT_EQ(MeasureText(HFONT(0x7777), "Abc", 3).cx, 0);  // a handle that is no font
}

TEST_F(GdiTest, AbsurdHeightsAreLimited) {
  // Heights come from dialog templates and programs; a font as tall as the 16-bit range would
  // only make enormous glyph bitmaps.
  for (int height : {-32768, 32767}) {
    HFONT font = MakeFont("Arial", height);
    ASSERT_TRUE(font) << height;
    FontMetrics m;
    ASSERT_TRUE(GetFontMetrics(font, m));
    EXPECT_LE(m.height, 1000) << height;
    EXPECT_GT(m.height, 100) << height;
  }
}

TEST_F(GdiTest, GetObjectOfAFontGivesTheFiftyByteLogFont) {
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfPitchAndFamily = FIXED_PITCH;
  std::strcpy(lf.lfFaceName, "Courier New");
  HFONT font = CreateFontIndirect(&lf);
  ASSERT_TRUE(font);
  EXPECT_EQ(GetObject(font, 0, nullptr), 50);
  LOGFONT back;
  std::memset(&back, 0xAA, sizeof(back));
  EXPECT_EQ(GetObject(font, sizeof(back), &back), 50);
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof(lf)), 0);
  // A short buffer gets only what fits.
  char part[8];
  EXPECT_EQ(GetObject(font, sizeof(part), part), 8);
  EXPECT_EQ(std::memcmp(part, &lf, 8), 0);
}

TEST_F(GdiTest, TheGuiFontFollowsTheProfileAndVanishesWithoutOne) {
  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_TRUE(gui);
  LOGFONT lf;
  ASSERT_EQ(GetObject(gui, sizeof(lf), &lf), 50);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(GetFontFamily(HFONT(gui)), "Liberation Sans");

  MutableSystemProfile().hasGuiFont = false;
  ResetGdi();
  EXPECT_FALSE(GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_TRUE(GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiTest, StockFontsAreFixedChoicesOfTheHostFaces) {
  struct Case {
    int index;
    const char* family;
    bool fixed;
  } cases[] = {
      {SYSTEM_FONT, "Liberation Sans", false},   {SYSTEM_FIXED_FONT, "Liberation Mono", true},
      {ANSI_VAR_FONT, "Liberation Sans", false}, {ANSI_FIXED_FONT, "Liberation Mono", true},
      {OEM_FIXED_FONT, "Liberation Mono", true}, {DEVICE_DEFAULT_FONT, "Liberation Sans", false},
  };
  for (const Case& c : cases) {
    HFONT font(GetStockObject(c.index));
    ASSERT_TRUE(font) << c.index;
    EXPECT_EQ(GetFontFamily(font), c.family) << c.index;
    FontMetrics m;
    ASSERT_TRUE(GetFontMetrics(font, m));
    EXPECT_EQ(m.fixedPitch, c.fixed) << c.index;
  }
  // The system font is bold with a 16-pixel cell.
  LOGFONT lf;
  GetObject(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  FontMetrics m;
  GetFontMetrics(HFONT(GetStockObject(SYSTEM_FONT)), m);
  EXPECT_LE(m.height, 16);
  EXPECT_GE(m.height, 15);
}

TEST_F(GdiTest, StockFontsUseTheJapaneseFacesUnderCodePage932) {
  MutableSystemProfile().codePage = 932;
  ResetGdi();
  EXPECT_EQ(GetFontFamily(HFONT(GetStockObject(SYSTEM_FONT))), "IPAPGothic");
  EXPECT_EQ(GetFontFamily(HFONT(GetStockObject(SYSTEM_FIXED_FONT))), "IPAGothic");
  EXPECT_EQ(GetSystemMetrics(SM_DBCSENABLED), 1);
}

TEST_F(GdiTest, ShiftJisTextIsDrawnAsItsCharacters) {
  MutableSystemProfile().codePage = 932;
  ResetGdi();
  hdc_ = CreateSurfaceDC(&surface_, 0, 0, RECT{0, 0, 200, 100});
  SelectObject(hdc_, MakeFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", -16));
  // Two double-byte characters (Katakana "A" "I") measure as two full-width cells of 16 pixels,
  // not as four bytes.
  EXPECT_EQ(LOWORD(GetTextExtent(hdc_, "\x83\x41\x83\x43", 4)), 32);
  EXPECT_EQ(SystemTextToUtf8("\x83\x41\x83\x43", 4), "\xE3\x82\xA2\xE3\x82\xA4");
  TextOut(hdc_, 0, 0, "\x83\x41", 2);
  EXPECT_GT(CountPixels(0), 10);
  // A lead byte without its trail at the end of a text is one unknown character, no overrun.
  EXPECT_GT(LOWORD(GetTextExtent(hdc_, "A\x83", 2)), LOWORD(GetTextExtent(hdc_, "A", 1)));
}

TEST_F(GdiTest, CodePage1252TextConvertsBothWays) {
  EXPECT_EQ(SystemTextToUtf8("caf\xE9 \x80", -1), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(Utf8ToSystemText("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
  // Characters the code page lacks become '?'.
  EXPECT_EQ(Utf8ToSystemText("a\xE3\x82\xA2"
                             "b"),
            "a?b");
}

}  // namespace
}  // namespace win16::gdi::testing
