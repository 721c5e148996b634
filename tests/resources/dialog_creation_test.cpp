// The updater's dialog templates as the dialog manager builds them: every control is created with
// its class and text. Screenshots of the three dialogs are left in the test's folder to look at.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "win16/kernel.h"
#include "win16/testing/golden.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/system_look.h"
#include "win16/testing/test_desktop.h"
#include "win16/user.h"

namespace {

// Builds the updater's dialogs in two ways: by id from the module, to check the listed controls'
// class and text, and from an edited copy of the template, to compare the picture with a stored
// one. The fixture supplies the desktop, the module and a bar class, which must be registered
// before dialog 6002 is created. Both tests show the dialog and pump messages before capturing it,
// so that painting has been done. The dialog procedure handles nothing but WM_INITDIALOG, where
// TRUE leaves the initial focus to the dialog manager.
BOOL PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

// The desktop is a member, so it is constructed before SetUp and destroyed after TearDown: the
// module is made and released while the desktop still exists. GoogleTest builds a new fixture for
// each test, so no window or class is meant to carry over.
class AppDialogsOnDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    instance_ = win16::CreateModuleInstance(&win16AppResources);
    ASSERT_TRUE(instance_);
    // The progress dialog holds the program's own bar class; a plain stand-in is enough here.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance_;
    // Must be the class name that dialog 6002's template asks for, or that control could not be
    // created.
    wc.lpszClassName = "PercentGraph";
    ASSERT_TRUE(RegisterClass(&wc));
  }
  void TearDown() override { win16::DestroyModuleInstance(instance_); }

  win16::testing::TestDesktop desktop_;
  HINSTANCE instance_;
};

// Upper-cases the name so that the comparison ignores case: "PercentGraph" as registered equals
// "PERCENTGRAPH" in the table. The cast to unsigned char is needed because toupper is undefined
// for negative values.
std::string ClassOf(HWND hwnd) {
  char name[64] = "";
  GetClassName(hwnd, name, sizeof name);
  std::string upper;
  for (char c : std::string(name)) {
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

std::string TextOf(HWND hwnd) {
  char text[256] = "";
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

// Controls with id -1 are left out of the table, because GetDlgItem could not tell several of them
// apart.
TEST_F(AppDialogsOnDesktop, EveryControlIsCreatedWithItsClassAndText) {
  struct Control {
    int id;
    const char* className;
    const char* text;  // null: not compared
  };
  struct Case {
    WORD dialog;
    const char* caption;
    std::vector<Control> controls;
  } cases[] = {
      {6000, "About Ketra CD-R Firmware Updater", {{1, "BUTTON", "OK"}}},
      {6001,
       "Ketra CD-R Firmware Updater",
       {{100, "STATIC", "SCSI ID Vender   Product          Ver. Date"},
        {101, "LISTBOX", nullptr},
        {102, "BUTTON", "Support E&xtended Write Buffer"},
        {103, "COMBOBOX", nullptr},
        {104, "BUTTON", "&About..."},
        {105, "BUTTON", "Options"},
        {1, "BUTTON", "Update"},
        {2, "BUTTON", "Close"},
        {32000, "STATIC", "[%1d:%1d:%1d] %.8s %.16s %.4s %04u/%02u/%02u"},
        {32001, "STATIC", "[%1d:%1d:%1d] %.8s %.16s %.4s"}}},
      {6002,
       "Ketra CD-R Firmware Updater",
       {{100, "STATIC", "Device Information"},
        {101, "STATIC", "File Name"},
        {102, "STATIC", "0 Sec."},
        {104, "PERCENTGRAPH", nullptr},
        {105, "STATIC", "Reading File"},
        {106, "STATIC", "Computing Error Detection Code"},
        {107, "STATIC", "Downloading Firmware"},
        {108, "STATIC", "Waiting For ROM Update"},
        {32000, "STATIC", "%lu Sec."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // A modeless dialog returns at once, so the test can inspect it without a modal loop waiting
    // for input.
    HWND dialog = CreateDialog(instance_, MAKEINTRESOURCE(c.dialog), HWND(), PlainDialogProc);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(dialog), c.caption);
    for (const Control& control : c.controls) {
      HWND item = GetDlgItem(dialog, control.id);
      ASSERT_TRUE(item) << control.id;
      EXPECT_EQ(ClassOf(item), control.className) << control.id;
      if (control.text) {
        EXPECT_EQ(TextOf(item), control.text) << control.id;
      }
    }
    // The templates lack WS_VISIBLE, so the dialog stays hidden until this call.
    ShowWindow(dialog, SW_SHOW);
    win16::testing::PumpMessages();
    win16::testing::SaveWindowShot(dialog, "dialog-" + std::to_string(c.dialog) + ".png");
    DestroyWindow(dialog);
  }
}

// The three dialogs exactly as their templates make them, in the flat look of Windows 3.1 and,
// with DS_3DLOOK set in a copy of the template, in the grey 3-D look on Windows 95; compared
// with the reviewed screenshots.
struct LookCase {
  WORD dialog;
  bool threeD;
  const char* golden;
};

void PrintTo(const LookCase& c, std::ostream* os) {
  *os << c.golden;
}

// Takes the module and desktop from the base fixture and adds the parameter that TEST_P needs.
class AppDialogLooks : public AppDialogsOnDesktop,
                       public ::testing::WithParamInterface<LookCase> {};

TEST_P(AppDialogLooks, MatchReviewedScreenshots) {
  const LookCase& c = GetParam();
  // Flat as Windows 3.1 draws the templates; 3-D as the program runs on Windows 95.
  win16::testing::ScopedSystemLook look(c.threeD ? win16::SystemLook::Windows95
                                                 : win16::SystemLook::Windows31);
  HRSRC found = FindResource(instance_, MAKEINTRESOURCE(c.dialog), RT_DIALOG);
  ASSERT_TRUE(found);
  HGLOBAL loaded = LoadResource(instance_, found);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(loaded));
  ASSERT_NE(bytes, nullptr);
  // The style is changed below, so the test works on its own copy and leaves the module's resource
  // as it was for later tests. The copy also outlives FreeResource.
  std::vector<BYTE> copy(bytes, bytes + SizeofResource(instance_, found));
  FreeResource(loaded);
  // The template starts with its 32-bit style, low byte first, and DS_3DLOOK (0x0004) lies in that
  // first byte. For dialog 6000 the byte goes from 0x80, which is DS_MODALFRAME, to 0x84.
  if (c.threeD)
    copy[0] |= static_cast<BYTE>(DS_3DLOOK);
  HWND dialog = CreateDialogIndirect(instance_, copy.data(), HWND(), PlainDialogProc);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  win16::testing::PumpMessages();
  EXPECT_TRUE(win16::testing::MatchesGolden(win16::testing::CaptureWindow(dialog), c.golden));
  DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(BothLooks, AppDialogLooks,
                         ::testing::Values(LookCase{6000, false, "dialog-6000-flat"},
                                           LookCase{6000, true, "dialog-6000-3d"},
                                           LookCase{6001, false, "dialog-6001-flat"},
                                           LookCase{6001, true, "dialog-6001-3d"},
                                           LookCase{6002, false, "dialog-6002-flat"},
                                           LookCase{6002, true, "dialog-6002-3d"}),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                           // Gives names such as 6000_3d. The golden names can't be reused here,
                           // since GoogleTest does not accept a hyphen in a parameter name.
                           return std::to_string(info.param.dialog) +
                                  (info.param.threeD ? "_3d" : "_flat");
                         });

}  // namespace
