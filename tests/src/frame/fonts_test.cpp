// Tests of the font set-up: rounded heights, the pair table, and the stock-font fallback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "frame/fonts.h"
#include "frame/windows_version.h"
#include "tests/param_name.h"
#include "tests/src/frame/frame_fixture.h"
#include "win16/gdi.h"
#include "win16/testing/platform_hooks.h"

namespace {

using frame_test::AppInstance;
using frame_test::BoxRecorder;

// "ＭＳ Ｐゴシック" and "ＭＳ ゴシック" in Shift-JIS.
const char kPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
// Written as bytes so that the name stays Shift-JIS whatever encoding the source is compiled in.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

LOGFONT FontOf(HFONT font) {
  LOGFONT lf{};
  // GetObject returns the number of bytes it filled in, so a handle that is no longer a font fails
  // here.
  EXPECT_EQ(GetObject(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  return lf;
}

class FontsTest : public ::testing::Test {
 protected:
  // Describes the system's GUI font. ResetGdi comes last so that GDI starts from the new profile,
  // and SetupFonts must be called after this to see it.
  void UseGuiFont(const std::string& face, int height, int codePage = 1252) {
    win16::SystemProfile& p = win16::MutableSystemProfile();
    p.hasGuiFont = true;
    p.guiFace = face;
    p.guiHeight = height;
    p.dpi = 96;
    p.codePage = codePage;
    win16::gdi::ResetGdi();
  }
  // Deletes the fonts while the desktop and the instance, members of the fixture, still exist.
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
  // The height survives the rounding to whole points: -11 at 96 dpi is 8.25 points, rounded to 8,
  // and 8 * 96 / 72 = 10.67 rounds back to 11. The positive 16 is exactly 12 points and keeps its
  // sign.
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
  // The fixed font takes its height, weight and character set from the GUI font; only the face and
  // the pitch are its own.
  EXPECT_EQ(fixed.lfWeight, gui.lfWeight);
  EXPECT_EQ(fixed.lfCharSet, gui.lfCharSet);
  EXPECT_EQ(fixed.lfPitchAndFamily, FIXED_PITCH);
}

TEST_F(FontsTest, AnyOtherFaceOrNoGuiFontGivesTheStockFonts) {
  for (bool hasGuiFont : {true, false}) {
    UseGuiFont("Tahoma", -11);
    // Overrides the true that UseGuiFont has just set, so it has to stand between that call and
    // SetupFonts.
    win16::MutableSystemProfile().hasGuiFont = hasGuiFont;
    SetupFonts();
    EXPECT_FALSE(FontsCreated());
    // Zero stands for no created font, and so for no font to put into dialog templates.
    EXPECT_EQ(GetGuiPointSize(), 0);
    EXPECT_EQ(HGDIOBJ(GetGuiFont()), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(HGDIOBJ(GetFixedFont()), GetStockObject(SYSTEM_FIXED_FONT));
    // The face read back is that of the font in use.
    EXPECT_STREQ(GetGuiFaceName(), FontOf(GetGuiFont()).lfFaceName);
    DeleteFonts();  // stock fonts stay
    // With a null buffer GetObject returns the size it would need, which is above zero only while
    // the handle is valid.
    EXPECT_GT(GetObject(GetGuiFont(), 0, nullptr), 0);
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(FontsTest, DeleteFontsDeletesOnlyWhatWasCreated) {
  UseGuiFont("Arial", -11);
  SetupFonts();
  // The handles are kept because the getters are no way to reach the deleted fonts afterwards.
  HFONT gui = GetGuiFont();
  HFONT fixed = GetFixedFont();
  DeleteFonts();
  EXPECT_FALSE(FontsCreated());
  EXPECT_EQ(GetObject(gui, 0, nullptr), 0);
  EXPECT_EQ(GetObject(fixed, 0, nullptr), 0);
}

TEST_F(FontsTest, MissingPairTableIsReportedAndFallsBack) {
  frame_test::ResourceTableBuilder empty;
  // Takes the place of app_ as the program's instance until the end of the test.
  AppInstance bare(empty.Table());
  UseGuiFont("Arial", -11);
  SetupFonts();
  EXPECT_FALSE(FontsCreated());
  // This table has no strings either, so the report names its message by id.
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Error: #11002"});
}

// The built-in defaults and the example profiles shipped with the program, read as the program
// reads them, give the systems they are named after.
struct ShippedProfileCase {
  const char* name;
  const char* file;  // in examples/profiles; nullptr: the built-in defaults
  WORD version;
  bool fontsCreated;
  const char* fixedFace;  // the drive list's font; nullptr: the stock fixed font
};

void PrintTo(const ShippedProfileCase& c, std::ostream* os) {
  *os << c.name;
}

class ShippedProfileTest : public FontsTest,
                           public ::testing::WithParamInterface<ShippedProfileCase> {
 protected:
  void SetUp() override { saved_ = win16::GetSystemProfile(); }
  void TearDown() override {
    FontsTest::TearDown();
    unsetenv("WIN16_PROFILE");
    win16::MutableSystemProfile() = saved_;
    win16::gdi::ResetGdi();
  }
  win16::SystemProfile saved_;
};

TEST_P(ShippedProfileTest, GivesItsSystem) {
  const ShippedProfileCase& c = GetParam();
  std::string file = c.file ? std::string(EXAMPLES_DIR "/profiles/") + c.file : "/nonexistent.ini";
  setenv("WIN16_PROFILE", file.c_str(), 1);
  win16::LoadSystemProfile(saved_.exeHostPath);
  win16::MutableSystemProfile().backend = saved_.backend;
  win16::gdi::ResetGdi();
  EXPECT_EQ(win16::GetSystemProfile().profileFile, c.file ? file : "");
  EXPECT_EQ(WindowsVersion(), c.version);
  SetupFonts();
  EXPECT_EQ(FontsCreated(), c.fontsCreated);
  if (c.fixedFace) {
    EXPECT_STREQ(FontOf(GetFixedFont()).lfFaceName, c.fixedFace);
  } else {
    EXPECT_EQ(HGDIOBJ(GetFixedFont()), GetStockObject(SYSTEM_FIXED_FONT));
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ShippedProfileTest,
    ::testing::Values(
        // A US Windows 95: its GUI font "MS Sans Serif" has no pair, so the stock fonts stay.
        ShippedProfileCase{"Windows95", nullptr, 863, false, nullptr},
        ShippedProfileCase{"Windows31", "windows-3.1.ini", 778, false, nullptr},
        ShippedProfileCase{"Windows31Ctl3d", "windows-3.1-ctl3d.ini", 778, false, nullptr},
        ShippedProfileCase{"Windows95Arial", "windows-95-arial.ini", 863, true, "Courier New"},
        ShippedProfileCase{"Windows95Japanese", "windows-95-japanese.ini", 863, true, kGothic}),
    [](const ::testing::TestParamInfo<ShippedProfileCase>& info) { return info.param.name; });

}  // namespace
