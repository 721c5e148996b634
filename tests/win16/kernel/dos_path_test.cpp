// DOS paths: full paths, case-insensitive resolution, host to DOS, listing, current directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel/dos_path.h"

namespace {

using win16::test::TempDrive;

TEST(DosPath, FullPathsAgainstTheCurrentDirectory) {
  TempDrive drive;
  drive.Folder("FW");
  drive.AddDrive('E', drive.Host("FW"));
  ASSERT_EQ(win16::CurrentDosDirectory(), "C:\\APP");  // starts at the executable's folder
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"NEW.HEX", "C:\\APP\\NEW.HEX"},
      {"..\\FW\\NEW.HEX", "C:\\FW\\NEW.HEX"},
      {"\\FW\\.\\NEW.HEX", "C:\\FW\\NEW.HEX"},
      {"c:/fw//new.hex", "C:\\fw\\new.hex"},
      {"C:\\..\\..\\..\\etc\\passwd", "C:\\etc\\passwd"},  // ".." stops at the drive's root
      {"C:", "C:\\APP"},
      {"C:\\", "C:\\"},
      {"e:x.bin", "E:\\x.bin"},  // relative on another drive: from its root
      {"", "C:\\APP"},
  };
  for (const Row& row : rows) {
    auto full = win16::FullDosPath(row.in);
    ASSERT_TRUE(full) << row.in;
    EXPECT_EQ(*full, row.out) << row.in;
  }
  EXPECT_FALSE(win16::FullDosPath("Q:\\X"));  // no such drive
}

TEST(DosPath, ResolvesComponentsWithoutCase) {
  TempDrive drive;
  drive.Write("Firmware/New.hex", "x");
  drive.Write("Firmware/new.HEX.bak", "y");
  // The exact name wins; otherwise any spelling finds the host name.
  EXPECT_EQ(win16::DosToHost("C:\\FIRMWARE\\NEW.HEX"), drive.Host("Firmware/New.hex"));
  EXPECT_EQ(win16::DosToHost("C:\\firmware\\new.hex.BAK"), drive.Host("Firmware/new.HEX.bak"));
  // Missing components are kept as given, so a new file can be created there.
  EXPECT_EQ(win16::DosToHost("C:\\FIRMWARE\\OUT.BIN"), drive.Host("Firmware/OUT.BIN"));
  EXPECT_EQ(win16::DosToHost("C:\\NONE\\Sub\\A.TXT"), drive.Host("NONE/Sub/A.TXT"));
  EXPECT_EQ(win16::DosToHost("C:\\"), drive.root());
  EXPECT_FALSE(win16::DosToHost("M:\\A"));
}

TEST(DosPath, HostToDosUsesTheLongestDriveFolder) {
  TempDrive drive;
  drive.Folder("Data/Deep");
  drive.AddDrive('D', drive.Host("Data"));
  drive.AddDrive('Z', "/");
  EXPECT_EQ(win16::HostToDos(drive.Host("APP/zelnorak")), "C:\\APP\\zelnorak");
  EXPECT_EQ(win16::HostToDos(drive.Host("Data/Deep/x.hex")), "D:\\Deep\\x.hex");
  EXPECT_EQ(win16::HostToDos(drive.Host("Data")), "D:\\");
  EXPECT_EQ(win16::HostToDos(drive.root() + "/"), "C:\\");
  // A folder whose name only starts like a drive folder is not under it.
  EXPECT_EQ(win16::HostToDos(drive.Host("Database/f")), "C:\\Database\\f");
  EXPECT_EQ(win16::HostToDos("/"), "Z:\\");
  EXPECT_FALSE(win16::HostToDos("relative/path"));
  auto back = win16::DosToHost(*win16::HostToDos(drive.Host("Data/Deep")));
  EXPECT_EQ(back, drive.Host("Data/Deep"));
}

TEST(DosPath, ListsFoldersAndReportsFailure) {
  TempDrive drive;
  drive.Write("FW/b.hex", "");
  drive.Write("FW/A.HEX", "");
  drive.Folder("FW/Old");
  drive.Write("FW/locked.hex", "");
  chmod(drive.Host("FW/locked.hex").c_str(), 0444);
  auto entries = win16::ListDosDirectory("c:\\fw");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "A.HEX");
  EXPECT_EQ((*entries)[1].name, "b.hex");
  EXPECT_EQ((*entries)[2].name, "locked.hex");
  EXPECT_EQ((*entries)[3].name, "Old");
  EXPECT_FALSE((*entries)[0].isFolder);
  EXPECT_TRUE((*entries)[3].isFolder);
  if (geteuid() != 0) {  // root may write anything
    EXPECT_TRUE((*entries)[2].readOnly);
  }
  EXPECT_FALSE((*entries)[1].readOnly);
  EXPECT_FALSE(win16::ListDosDirectory("C:\\MISSING"));
  EXPECT_FALSE(win16::ListDosDirectory("C:\\FW\\A.HEX"));
  EXPECT_FALSE(win16::ListDosDirectory("K:\\"));
}

TEST(DosPath, CurrentDirectoryChangesOnlyToFolders) {
  TempDrive drive;
  drive.Write("FW/NEW.HEX", "");
  EXPECT_TRUE(win16::SetCurrentDosDirectory("c:\\fw"));
  EXPECT_EQ(win16::CurrentDosDirectory(), "C:\\fw");
  EXPECT_EQ(win16::DosToHost("new.hex"), drive.Host("FW/NEW.HEX"));
  EXPECT_FALSE(win16::SetCurrentDosDirectory("C:\\FW\\NEW.HEX"));
  EXPECT_FALSE(win16::SetCurrentDosDirectory("C:\\NOPE"));
  EXPECT_EQ(win16::CurrentDosDirectory(), "C:\\fw");
  EXPECT_EQ(win16::DriveLetters(), std::vector<char>{'C'});
  EXPECT_EQ(win16::WindowsDosDirectory(), "C:\\APP");
}

// The first folder is where the user started the program; from the root (as a launcher may
// start it) or from outside every drive it is the home folder, and the executable's folder only
// when the home folder is on no drive either.
TEST(DosPath, StartsInTheFolderTheProgramWasStartedIn) {
  TempDrive drive;
  drive.Folder("Users/Ana/Téléchargements");
  drive.Folder("elsewhere");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  const char* savedHome = std::getenv("HOME");
  std::string oldHome = savedHome ? savedHome : "";
  setenv("HOME", drive.Host("Users/Ana").c_str(), 1);
  struct Row {
    std::string cwd;
    const char* start;
  } rows[] = {
      {drive.Host("Users/Ana/Téléchargements"),
       "C:\\Users\\Ana\\T\xE9l\xE9"
       "chargements"},
      {drive.Host("APP"), "C:\\APP"},  // a copy the user may write: started there
      {"/", "C:\\Users\\Ana"},
      {"/tmp", "C:\\Users\\Ana"},  // no drive holds it
  };
  for (const Row& row : rows) {
    ASSERT_EQ(chdir(row.cwd.c_str()), 0) << row.cwd;
    win16::ResetCurrentDosDirectory();
    EXPECT_EQ(win16::CurrentDosDirectory(), row.start) << row.cwd;
  }
  setenv("HOME", "/", 1);  // a home that no drive of its own holds
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(win16::StartDosDirectory(), "C:\\APP");
  ASSERT_EQ(chdir(saved), 0);
  if (savedHome)
    setenv("HOME", oldHome.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
