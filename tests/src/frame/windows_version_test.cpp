// Tests of the Windows version number and the font height rounding.
#include <gtest/gtest.h>

#include <ostream>

#include "frame/fonts.h"
#include "frame/windows_version.h"
#include "tests/param_name.h"
#include "win16/testing/platform_hooks.h"

namespace {

struct VersionCase {
  WORD reported;  // GetVersion's low word
  WORD winFlags;
  bool guiFont;
  WORD expected;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << "version " << param_name::Hex4(c.reported) << " flags " << param_name::Hex4(c.winFlags)
      << (c.guiFont ? " with" : " without") << " the GUI font";
}

class WindowsVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WindowsVersionTest, SwapsBytesAndTellsNewerSystemsApart) {
  win16::SystemProfile& profile = win16::MutableSystemProfile();
  profile.version = GetParam().reported;
  profile.winFlags = GetParam().winFlags;
  profile.hasGuiFont = GetParam().guiFont;
  win16::gdi::ResetGdi();  // the stock GUI font is made once per session
  EXPECT_EQ(WindowsVersion(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, WindowsVersionTest,
    ::testing::Values(
        VersionCase{0x0A03, 0x4020, true, 864}, VersionCase{0x0A03, 0x4020, false, 819},
        VersionCase{0x0A03, 0x1020, true, 864}, VersionCase{0x0A03, 0x2020, false, 819},
        // Without WF_ENHANCED, or without any of 0x7000: plain 3.10.
        VersionCase{0x0A03, 0x4010, true, 778}, VersionCase{0x0A03, 0x8020, true, 778},
        VersionCase{0x5F03, 0x4020, true, 863}, VersionCase{0x5F03, 0x0020, false, 863},
        VersionCase{0x3303, 0x4020, true, 819}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
      return "version_" + param_name::Hex4(info.param.reported) + "_flags_" +
             param_name::Hex4(info.param.winFlags) + (info.param.guiFont ? "_guifont" : "");
    });

struct HeightCase {
  int16_t height;
  int16_t dpi;
  WORD pointSize;
  int16_t rounded;
};

void PrintTo(const HeightCase& c, std::ostream* os) {
  *os << c.height << " px at " << c.dpi << " dpi";
}

class FontHeightTest : public ::testing::TestWithParam<HeightCase> {};

TEST_P(FontHeightTest, RoundsToWholePoints) {
  RoundedFontHeight r = RoundFontHeight(GetParam().height, GetParam().dpi);
  EXPECT_EQ(r.pointSize, GetParam().pointSize);
  EXPECT_EQ(r.height, GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Heights, FontHeightTest,
                         ::testing::Values(HeightCase{-11, 96, 8, -11}, HeightCase{-12, 96, 9, -12},
                                           HeightCase{16, 96, 12, 16},
                                           // 13 px at 96 dpi is 9.75 pt: 10 pt is 13.33 px.
                                           HeightCase{-13, 96, 10, -13},
                                           HeightCase{-16, 120, 10, -17}, HeightCase{0, 96, 0, 0}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) {
                           return param_name::Signed(info.param.height) + "px_" +
                                  std::to_string(info.param.dpi) + "dpi";
                         });

}  // namespace
