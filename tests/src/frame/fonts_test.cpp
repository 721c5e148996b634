// Tests of the font set-up: rounded heights, the pair table, and the stock-font fallback.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

#include "frame/fonts.h"
#include "tests/param_name.h"
#include "tests/src/frame/frame_fixture.h"
#include "win16/gdi.h"
#include "win16/testing/platform_hooks.h"

namespace {

using frame_test::AppInstance;
using frame_test::BoxRecorder;

// "ＭＳ Ｐゴシック" and "ＭＳ ゴシック" in Shift-JIS.
const char kPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

LOGFONT FontOf(HFONT font) {
  LOGFONT lf{};
  EXPECT_EQ(GetObject(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  return lf;
}

class FontsTest : public ::testing::Test {
 protected:
  void UseGuiFont(const std::string& face, int height, int codePage = 1252) {
    win16::SystemProfile& p = win16::MutableSystemProfile();
    p.hasGuiFont = true;
    p.guiFace = face;
    p.guiHeight = height;
    p.dpi = 96;
    p.codePage = codePage;
    win16::gdi::ResetGdi();
  }
  void TearDown() override { DeleteFonts(); }

  frame_test::Desktop desktop_;
  AppInstance app_{&win16AppResources};
  BoxRecorder boxes_;
};

struct HeightCase {
  int height;
  WORD pointSize;
};

void PrintTo(const HeightCase& c, std::ostream* os) {
  *os << c.height << " px";
}

class FontHeightSetupTest : public FontsTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(FontHeightSetupTest, ArialGetsItsWholePointHeightAndCourierNew) {
  UseGuiFont("Arial", GetParam().height);
  EXPECT_TRUE(SetupFonts());
  EXPECT_TRUE(FontsCreated());
  EXPECT_EQ(GetGuiPointSize(), GetParam().pointSize);
  EXPECT_STREQ(GetGuiFaceName(), "Arial");
  LOGFONT gui = FontOf(GetGuiFont());
  LOGFONT fixed = FontOf(GetFixedFont());
  EXPECT_EQ(gui.lfHeight, GetParam().height);
  EXPECT_STREQ(gui.lfFaceName, "Arial");
  EXPECT_STREQ(fixed.lfFaceName, "Courier New");
  EXPECT_EQ(fixed.lfHeight, gui.lfHeight);
  EXPECT_EQ(fixed.lfPitchAndFamily, FIXED_PITCH);
  EXPECT_TRUE(boxes_.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(At96Dpi, FontHeightSetupTest,
                         ::testing::Values(HeightCase{-11, 8}, HeightCase{-12, 9},
                                           HeightCase{16, 12}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) {
                           return param_name::Signed(info.param.height) + "px";
                         });

TEST_F(FontsTest, ShiftJisGothicPairsWithTheFixedGothic) {
  UseGuiFont(kPGothic, -12, 932);
  SetupFonts();
  EXPECT_TRUE(FontsCreated());
  EXPECT_STREQ(GetGuiFaceName(), kPGothic);
  LOGFONT gui = FontOf(GetGuiFont());
  LOGFONT fixed = FontOf(GetFixedFont());
  EXPECT_STREQ(fixed.lfFaceName, kGothic);
  EXPECT_EQ(fixed.lfHeight, gui.lfHeight);
  EXPECT_EQ(fixed.lfWeight, gui.lfWeight);
  EXPECT_EQ(fixed.lfCharSet, gui.lfCharSet);
  EXPECT_EQ(fixed.lfPitchAndFamily, FIXED_PITCH);
}

TEST_F(FontsTest, AnyOtherFaceOrNoGuiFontGivesTheStockFonts) {
  for (bool hasGuiFont : {true, false}) {
    UseGuiFont("Tahoma", -11);
    win16::MutableSystemProfile().hasGuiFont = hasGuiFont;
    SetupFonts();
    EXPECT_FALSE(FontsCreated());
    EXPECT_EQ(GetGuiPointSize(), 0);
    EXPECT_EQ(HGDIOBJ(GetGuiFont()), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(HGDIOBJ(GetFixedFont()), GetStockObject(SYSTEM_FIXED_FONT));
    // The face read back is that of the font in use.
    EXPECT_STREQ(GetGuiFaceName(), FontOf(GetGuiFont()).lfFaceName);
    DeleteFonts();  // stock fonts stay
    EXPECT_GT(GetObject(GetGuiFont(), 0, nullptr), 0);
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(FontsTest, DeleteFontsDeletesOnlyWhatWasCreated) {
  UseGuiFont("Arial", -11);
  SetupFonts();
  HFONT gui = GetGuiFont();
  HFONT fixed = GetFixedFont();
  DeleteFonts();
  EXPECT_FALSE(FontsCreated());
  EXPECT_EQ(GetObject(gui, 0, nullptr), 0);
  EXPECT_EQ(GetObject(fixed, 0, nullptr), 0);
}

TEST_F(FontsTest, MissingPairTableIsReportedAndFallsBack) {
  frame_test::ResourceTableBuilder empty;
  AppInstance bare(empty.Table());
  UseGuiFont("Arial", -11);
  SetupFonts();
  EXPECT_FALSE(FontsCreated());
  // This table has no strings either, so the report names its message by id.
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Error: #11002"});
}

}  // namespace
