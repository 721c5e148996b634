// The folder line's shortening: whole when it fits, else from the middle, folders whole, with
// double-byte names (whose second byte may be a backslash) kept whole.
#include "win16/commdlg/folder_line.h"

#include <gtest/gtest.h>

#include "win16/kernel/system_profile.h"

namespace {

// One pixel a byte: widths are lengths.
int Length(const std::string& text) {
  return static_cast<int>(text.size());
}

TEST(FolderLineTest, ShortensFromTheMiddleKeepingTheDriveAndTheLastFolders) {
  struct Case {
    const char* folder;
    int width;
    const char* shown;
  } cases[] = {
      {"C:\\FW", 100, "C:\\FW"},
      {"C:\\", 1, "C:\\"},
      {"Z:\\tmp\\i15look\\app\\firmware", 27, "Z:\\tmp\\i15look\\app\\firmware"},
      {"Z:\\tmp\\i15look\\app\\firmware", 26, "Z:\\...\\app\\firmware"},
      {"Z:\\tmp\\i15look\\app\\firmware", 19, "Z:\\...\\app\\firmware"},
      {"Z:\\tmp\\i15look\\app\\firmware", 18, "Z:\\...\\firmware"},
      // Not even the last folder fits: it stays, for the control to cut at its end.
      {"Z:\\tmp\\i15look\\app\\firmware", 5, "Z:\\...\\firmware"},
      // One folder after the root: nothing to leave out.
      {"Z:\\averyveryverylongname", 5, "Z:\\averyveryverylongname"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win16::commdlg::FolderLineText(c.folder, c.width, Length), c.shown)
        << c.folder << " in " << c.width;
}

TEST(FolderLineTest, DoubleByteNamesAreNotCutAtTheirSecondByte) {
  win16::SystemProfile& profile = win16::MutableSystemProfile();
  const int saved = profile.codePage;
  profile.codePage = 932;
  // Three double-byte characters whose second byte is 0x5C, then two short folders.
  const std::string folder = "C:\\\x95\x5C\x95\x5C\x95\x5C\\AA\\BB";
  EXPECT_EQ(win16::commdlg::FolderLineText(folder, 13, Length), "C:\\...\\AA\\BB");
  EXPECT_EQ(win16::commdlg::FolderLineText(folder, 11, Length), "C:\\...\\BB");
  profile.codePage = saved;
}

}  // namespace
