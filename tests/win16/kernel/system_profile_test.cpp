// The system profile: defaults, the file's keys, the environment overrides; GetVersion/GetWinFlags.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"

namespace {

using win16::test::TempDrive;

// Isolates each test from the tester's environment: the overriding variables are cleared, HOME is
// a fixed path, and the shared profile is put back afterwards. The temporary drive is built before
// SetUp, so the saved profile already points into it; TearDown restores that state, and the
// drive's destructor then brings back the earlier drives and executable path.
class SystemProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = win16::GetSystemProfile();
    for (const char* name : {"WIN16_PROFILE", "WIN16_DISPLAY", "WIN16_SCRIPT", "WIN16_TRACE"}) {
      unsetenv(name);
    }
    const char* home = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may not survive the setenv that
    // follows.
    savedHome_ = home ? home : "";
    setenv("HOME", "/home/tester", 1);
  }
  void TearDown() override {
    for (const char* name : {"WIN16_PROFILE", "WIN16_DISPLAY", "WIN16_SCRIPT", "WIN16_TRACE"}) {
      unsetenv(name);
    }
    setenv("HOME", savedHome_.c_str(), 1);
    win16::MutableSystemProfile() = saved_;
  }
  win16::SystemProfile saved_;
  std::string savedHome_;
  TempDrive drive_;
};

TEST_F(SystemProfileTest, DefaultsWithoutAFile) {
  win16::LoadSystemProfile(drive_.Host("APP/zelnorak"));
  const win16::SystemProfile& p = win16::GetSystemProfile();
  EXPECT_EQ(p.version, 0x5F03);
  EXPECT_EQ(LOWORD(GetVersion()), 0x5F03);
  EXPECT_EQ(HIWORD(GetVersion()), 0x0616);  // DOS 6.22
  EXPECT_EQ(GetWinFlags(), 0x4020u);
  EXPECT_TRUE(p.hasGuiFont);
  EXPECT_EQ(p.guiFace, "MS Sans Serif");
  EXPECT_EQ(p.guiHeight, -11);
  EXPECT_EQ(p.backend, "sdl");
  using Drives = std::vector<std::pair<char, std::string>>;
  EXPECT_EQ(p.drives, (Drives{{'C', "/home/tester"}, {'Z', "/"}}));
  EXPECT_EQ(p.virtualBus, drive_.Host("APP/virtual-bus.ini"));
  EXPECT_EQ(p.aspiDriver, "sg");  // without a word for the emulated bus: the real drives
  EXPECT_EQ(p.sgTimeout, 60);
  EXPECT_EQ(p.sgDownloadTimeout, 600);
  EXPECT_EQ(p.ctl3d, "builtin");
}

TEST_F(SystemProfileTest, FileBesideTheExecutable) {
  drive_.Write("APP/win16.ini",
               "[Windows]\nVersion=3.10\nWinFlags=0x0020 | 0x0400\nGuiFont=\nDpi=120\n"
               "CodePage=932\n"
               "[Display]\nBackend=Headless\nWidth=800\nHeight=600\nScale=2\n"
               "[Drives]\nc=$HOME/dos\nD=data\nZ=\n"
               "[Drivers]\nwinaspi.dll=sg\nVirtualBus=/etc/bus.ini\nCTL3DV2.DLL=none\n"
               "SgTimeout=5\nSgDownloadTimeout=1800\n");
  win16::LoadSystemProfile(drive_.Host("APP/zelnorak"));
  const win16::SystemProfile& p = win16::GetSystemProfile();
  // The minor number is read as decimal: 10 becomes 0x0A in the high byte, above major 3.
  EXPECT_EQ(p.version, 0x0A03);
  EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);
  // The value is an expression: 0x0020 | 0x0400 gives 0x0420.
  EXPECT_EQ(p.winFlags, 0x0420);
  // An empty GuiFont means no GUI font, whereas a missing key keeps the default one.
  EXPECT_FALSE(p.hasGuiFont);
  EXPECT_EQ(p.dpi, 120);
  EXPECT_EQ(p.codePage, 932);
  EXPECT_EQ(p.backend, "headless");
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
  EXPECT_EQ(p.scale, 2);
  using Drives = std::vector<std::pair<char, std::string>>;
  // Drive letters are raised to upper case, $HOME is expanded, a relative folder starts at the
  // executable's folder, and an empty value removes the default drive Z.
  EXPECT_EQ(p.drives, (Drives{{'C', "/home/tester/dos"}, {'D', drive_.Host("APP/data")}}));
  EXPECT_EQ(p.aspiDriver, "sg");
  EXPECT_EQ(p.virtualBus, "/etc/bus.ini");
  EXPECT_EQ(p.sgTimeout, 5);
  EXPECT_EQ(p.sgDownloadTimeout, 1800);
  EXPECT_EQ(p.ctl3d, "none");
}

TEST_F(SystemProfileTest, NamedProfileAndEnvironmentOverrides) {
  drive_.Write("elsewhere.ini",
               "[Windows]\nVersion=3.95\nGuiFont=MS Sans Serif, -13\nCodePage=437\n"
               "[Display]\nBackend=sdl\n[Drivers]\nVirtualBus=buses/two.ini\n");
  drive_.Write("APP/win16.ini", "[Windows]\nVersion=3.10\n");  // not read: the named file wins
  setenv("WIN16_PROFILE", drive_.Host("elsewhere.ini").c_str(), 1);
  // Contradicts Backend=sdl in the file, to show that the environment has the last word.
  setenv("WIN16_DISPLAY", "headless", 1);
  setenv("WIN16_SCRIPT", "/tmp/run.script", 1);
  setenv("WIN16_TRACE", "aspi", 1);
  win16::LoadSystemProfile(drive_.Host("APP/zelnorak"));
  const win16::SystemProfile& p = win16::GetSystemProfile();
  EXPECT_EQ(p.version, 0x5F03);
  EXPECT_EQ(p.guiFace, "MS Sans Serif");
  // The number after the comma is the height; the blank before it is dropped.
  EXPECT_EQ(p.guiHeight, -13);
  EXPECT_EQ(p.codePage, 1252);  // only 1252 and 932 are served
  EXPECT_EQ(p.backend, "headless");
  EXPECT_EQ(p.script, "/tmp/run.script");
  EXPECT_EQ(p.trace, "aspi");
  // The profile file lies one folder above APP, so this result tells the two possible bases apart.
  EXPECT_EQ(p.virtualBus, drive_.Host("APP/buses/two.ini"));  // relative to the executable
  EXPECT_EQ(p.exeHostPath, drive_.Host("APP/zelnorak"));
}

TEST_F(SystemProfileTest, BadValuesKeepTheDefaults) {
  // Covers three kinds of bad value: words where numbers belong, an empty number, and timeouts
  // outside 1 to 86400 seconds.
  drive_.Write("APP/win16.ini",
               "[Windows]\nVersion=three\nWinFlags=lots\nDpi=\n[Display]\nWidth=wide\n"
               "[Drivers]\nSgTimeout=0\nSgDownloadTimeout=100000\n");
  win16::LoadSystemProfile(drive_.Host("APP/zelnorak"));
  const win16::SystemProfile& p = win16::GetSystemProfile();
  EXPECT_EQ(p.version, 0x5F03);
  EXPECT_EQ(p.winFlags, 0x4020);
  // An empty number keeps the default, unlike the empty GuiFont, which has a meaning of its own.
  EXPECT_EQ(p.dpi, 96);
  EXPECT_EQ(p.width, 640);
  // No command can be given less than a second, nor more than a day.
  EXPECT_EQ(p.sgTimeout, 60);
  // 100000 seconds is over a day, and the result is the default 600, not the nearest limit.
  EXPECT_EQ(p.sgDownloadTimeout, 600);
}

}  // namespace
