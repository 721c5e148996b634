// The per-user folders: user-relative paths, the user's own copies of the program folder's
// files, and where the system profile and a program's settings are found first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel.h"
#include "win16/kernel/files_read.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/user_folders.h"

namespace {

using win16::test::TempDrive;

// Sets (or, with nullptr, removes) environment variables for one test and puts them back.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old ? old : ""});
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      it->had ? setenv(it->name.c_str(), it->value.c_str(), 1) : unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(UserFolders, ExpandUserPath) {
  ScopedEnv env;
  env.Set("HOME", "/home/u");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("XDG_STATE_HOME", nullptr);
  env.Set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored, as the XDG rules say
  struct Case {
    const char* value;
    const char* expanded;
  } cases[] = {
      {"~", "/home/u"},
      {"~/fw/", "/home/u/fw"},
      {"$HOME/fw", "/home/u/fw"},
      {"$HOMEWORK/fw", "/base/$HOMEWORK/fw"},  // only the whole name counts
      {"$XDG_CONFIG_HOME/app", "/cfg/app"},
      {"$XDG_STATE_HOME/app/bus.state", "/home/u/.local/state/app/bus.state"},
      {"$XDG_DATA_HOME", "/home/u/.local/share"},
      {"bus.state", "/base/bus.state"},
      {"/abs/~/x", "/abs/~/x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win16::ExpandUserPath(c.value, "/base"), c.expanded) << c.value;
  }
}

class OwnCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("XDG_CONFIG_HOME", drive_.Host("config").c_str());
    env_.Set("WIN16_PROFILE", nullptr);
  }
  ScopedEnv env_;
  TempDrive drive_;  // the executable is APP/zelnorak
};

TEST_F(OwnCopies, ACopyOfAFileOfTheProgramFolderIsFoundWhateverItsCase) {
  const std::string exe = drive_.Host("APP/zelnorak");
  drive_.Write("APP/ZELNORAK.INI", "[A]\nx=program\n");
  drive_.Write("APP/other/X.INI", "");
  drive_.Write("config/zelnorak/zelnorak.ini", "[A]\nx=user\n");
  drive_.Write("config/zelnorak/X.INI", "");
  drive_.Folder("config/zelnorak/DIR.INI");
  EXPECT_EQ(win16::UserCopyOf(drive_.Host("APP/ZELNORAK.INI"), exe),
            drive_.Host("config/zelnorak/zelnorak.ini"));
  // Only files directly in the program folder have copies, and only files are copies.
  EXPECT_EQ(win16::UserCopyOf(drive_.Host("APP/other/X.INI"), exe), std::nullopt);
  EXPECT_EQ(win16::UserCopyOf(drive_.Host("APP/DIR.INI"), exe), std::nullopt);
  EXPECT_EQ(win16::UserCopyOf(drive_.Host("APP/NONE.INI"), exe), std::nullopt);

  // The program reads its settings through the profile reader, which takes the copy.
  char value[32];
  GetPrivateProfileString("A", "x", "", value, sizeof value, "C:\\APP\\ZELNORAK.INI");
  EXPECT_STREQ(value, "user");
  ASSERT_FALSE(win16::FilesRead().empty());
  EXPECT_EQ(win16::FilesRead().back().path, drive_.Host("config/zelnorak/zelnorak.ini"));
}

TEST_F(OwnCopies, SettingsLookedForAreRecordedWithTheSectionsTheyLack) {
  drive_.Write("APP/ZELNORAK.INI", "[Empty]\n[Full]\nk=v\n");
  win16::ForgetFilesRead();
  char buffer[64];
  GetPrivateProfileString("Full", nullptr, "", buffer, sizeof buffer, "C:\\APP\\ZELNORAK.INI");
  GetPrivateProfileString("Empty", nullptr, "", buffer, sizeof buffer, "C:\\APP\\ZELNORAK.INI");
  GetPrivateProfileString("Gone", "k", "", buffer, sizeof buffer, "C:\\APP\\ZELNORAK.INI");
  GetPrivateProfileString("Gone", nullptr, "", buffer, sizeof buffer, "C:\\APP\\ZELNORAK.INI");
  GetPrivateProfileString("Full", "k", "", buffer, sizeof buffer, "C:\\APP\\MISSING.INI");
  EXPECT_EQ(win16::DescribeFilesRead(), "settings " + drive_.Host("APP/ZELNORAK.INI") +
                                            " ([Empty] is empty, no [Gone] section); settings " +
                                            drive_.Host("APP/MISSING.INI") + " (not found)");
}

TEST_F(OwnCopies, TheSystemProfileOfTheUserComesBeforeTheProgramFolders) {
  const std::string exe = drive_.Host("APP/zelnorak");
  auto saved = win16::GetSystemProfile();
  drive_.Write("APP/win16.ini", "[Windows]\nDpi=100\n");
  win16::LoadSystemProfile(exe);
  EXPECT_EQ(win16::GetSystemProfile().dpi, 100);
  EXPECT_EQ(win16::GetSystemProfile().virtualBus, drive_.Host("APP/virtual-bus.ini"));

  drive_.Write("config/zelnorak/win16.ini", "[Windows]\nDpi=120\n");
  drive_.Write("config/zelnorak/virtual-bus.ini", "");
  win16::LoadSystemProfile(exe);
  EXPECT_EQ(win16::GetSystemProfile().dpi, 120);
  EXPECT_EQ(win16::GetSystemProfile().profileFile, drive_.Host("config/zelnorak/win16.ini"));
  // The user's bus too, unless the profile names one.
  EXPECT_EQ(win16::GetSystemProfile().virtualBus, drive_.Host("config/zelnorak/virtual-bus.ini"));

  // WIN16_PROFILE alone, even when the file it names is not there.
  env_.Set("WIN16_PROFILE", drive_.Host("none.ini").c_str());
  EXPECT_EQ(win16::SystemProfileCandidates(exe), std::vector<std::string>{drive_.Host("none.ini")});
  win16::LoadSystemProfile(exe);
  EXPECT_EQ(win16::GetSystemProfile().dpi, 96);
  EXPECT_EQ(win16::GetSystemProfile().profileFile, "");
  EXPECT_EQ(win16::DescribeFilesRead(),
            "system profile " + drive_.Host("none.ini") + " (not found)");
  win16::MutableSystemProfile() = saved;
}

}  // namespace
