// Tests of FileNameDialog's record and option bits, against stand-ins for the common dialogs.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

#include "frame/frame_values.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"
#include "tests/param_name.h"
#include "tests/src/frame/frame_fixture.h"
#include "win16/commdlg.h"
#include "win16/testing/platform_hooks.h"

namespace {

// What the stand-in dialogs saw, copied while the call ran (the filter is freed afterwards).
struct DialogCall {
  // True if GetSaveFileName was called, false for GetOpenFileName.
  bool save = false;
  // A copy of the record alone: its pointers still lead to the caller's memory, which is why the
  // filter and the title are also kept as strings.
  OPENFILENAME ofn{};
  std::string filter;  // pairs joined with '|'
  std::string title;
  // Tells a null title from an empty one, which the string cannot.
  bool hadTitle = false;
};
DialogCall lastCall;
int calls = 0;
BOOL dialogResult = TRUE;

BOOL Record(OPENFILENAME* ofn, bool save) {
  ++calls;
  // Starts from an empty record, because the loop below appends to the filter.
  lastCall = DialogCall{};
  lastCall.save = save;
  lastCall.ofn = *ofn;
  // The filter is a row of zero-terminated strings closed by an empty one. "All (*.*)\0*.*\0" is
  // read as two strings and becomes "All (*.*)|*.*|".
  for (const char* p = ofn->lpstrFilter; p != nullptr && *p != '\0'; p += strlen(p) + 1) {
    lastCall.filter += std::string(p) + "|";
  }
  lastCall.hadTitle = ofn->lpstrTitle != nullptr;
  if (ofn->lpstrTitle != nullptr) {
    lastCall.title = ofn->lpstrTitle;
  }
  // The caller's buffer is written only on success, and within the nMaxFile characters it
  // announced.
  if (dialogResult) {
    lstrcpyn(ofn->lpstrFile, "C:\\FW\\NEW.HEX", static_cast<int>(ofn->nMaxFile));
  }
  return dialogResult;
}

}  // namespace

// The real dialogs come from the platform; this test links its own in their place.
BOOL GetOpenFileName(OPENFILENAME* ofn) {
  return Record(ofn, false);
}
BOOL GetSaveFileName(OPENFILENAME* ofn) {
  return Record(ofn, true);
}

namespace {

class FileNameDialogTest : public ::testing::Test {
 protected:
  // The call counter and the result are globals, so they would otherwise carry over from the test
  // before.
  void SetUp() override {
    calls = 0;
    dialogResult = TRUE;
  }
  frame_test::Desktop desktop_;
  frame_test::AppInstance app_{&win16AppResources};
  frame_test::BoxRecorder boxes_;
  char file_[kFileNameBufferSize] = "START.HEX";
};

struct OptionCase {
  // Bit 0 asks for an existing file, bit 1 picks the Save dialog with its overwrite prompt, and
  // bit 2 drops both checks.
  WORD options;
  bool save;
  DWORD flags;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << "options " << c.options;
}

class FileNameOptionTest : public FileNameDialogTest,
                           public ::testing::WithParamInterface<OptionCase> {};

TEST_P(FileNameOptionTest, OptionBitsChooseTheDialogAndItsChecks) {
  EXPECT_TRUE(FileNameDialog(HWND(), file_, nullptr, nullptr, GetParam().options));
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(lastCall.save, GetParam().save);
  // The flags are compared whole, so an additional flag fails as well as a missing one.
  EXPECT_EQ(lastCall.ofn.Flags, GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(
    Options, FileNameOptionTest,
    ::testing::Values(OptionCase{0, false, OFN_HIDEREADONLY},
                      OptionCase{1, false, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST},
                      OptionCase{2, true, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT},
                      OptionCase{3, true,
                                 OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT},
                      // Bit 2 suppresses both checks but not the choice of the Save dialog.
                      OptionCase{4 | 2, true, OFN_HIDEREADONLY},
                      OptionCase{4 | 1, false, OFN_HIDEREADONLY}),
    [](const ::testing::TestParamInfo<OptionCase>& info) {
      return "options_" + std::to_string(info.param.options);
    });

TEST_F(FileNameDialogTest, FillsTheRecordFromTheResourcesAndTheMainWindow) {
  // The call below passes no owner, and the main window has to take its place in the record.
  SetMainWindow(HWND(WORD{0x1234}));
  size_t liveBefore = win16::testing::LiveGlobalBlocks();
  EXPECT_TRUE(FileNameDialog(HWND(), file_, MAKEINTRESOURCE(IDR_HEX_FILTER),
                             MAKEINTRESOURCE(IDS_PROGRAM_NAME), kFileMustExist));
  EXPECT_EQ(lastCall.ofn.lStructSize, 72u);
  EXPECT_EQ(lastCall.ofn.hwndOwner, HWND(WORD{0x1234}));
  EXPECT_EQ(lastCall.filter, "HEX File (*.hex)|*.hex|");
  EXPECT_EQ(lastCall.title, "Ketra CD-R Firmware Updater");
  EXPECT_EQ(lastCall.ofn.lpstrFile, file_);
  EXPECT_EQ(lastCall.ofn.nMaxFile, 260u);
  // The fields that FileNameDialog does not use must be null, or the common dialog would act on
  // them.
  EXPECT_EQ(lastCall.ofn.lpstrDefExt, nullptr);
  EXPECT_EQ(lastCall.ofn.lpstrInitialDir, nullptr);
  EXPECT_EQ(lastCall.ofn.lpstrCustomFilter, nullptr);
  EXPECT_EQ(lastCall.ofn.lpfnHook, nullptr);
  EXPECT_STREQ(file_, "C:\\FW\\NEW.HEX");
  // The filter resource is released after the dialog.
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore);
  EXPECT_TRUE(boxes_.boxes.empty());
  // The main window is a global; cleared here so that the next test does not find this handle.
  SetMainWindow(HWND());
}

TEST_F(FileNameDialogTest, TextsPassThroughAndMissingResourcesAreReported) {
  // The literal's own final zero is the empty string that closes the list.
  const char filter[] = "All (*.*)\0*.*\0";
  HWND owner(WORD{0x4321});
  // A cancelled dialog must return FALSE and leave the file name as it was.
  dialogResult = FALSE;
  EXPECT_FALSE(FileNameDialog(owner, file_, filter, "Pick one", kSaveDialog));
  EXPECT_EQ(lastCall.ofn.hwndOwner, owner);
  EXPECT_EQ(lastCall.filter, "All (*.*)|*.*|");
  EXPECT_EQ(lastCall.title, "Pick one");
  EXPECT_STREQ(file_, "START.HEX");

  dialogResult = TRUE;
  // Neither resource exists. Each gets its own message box, yet the dialog still runs, with a null
  // filter and a null title, and its result is returned.
  EXPECT_TRUE(FileNameDialog(owner, file_, MAKEINTRESOURCE(19999), MAKEINTRESOURCE(4711), 0));
  EXPECT_EQ(lastCall.ofn.lpstrFilter, nullptr);
  EXPECT_FALSE(lastCall.hadTitle);
  EXPECT_EQ(boxes_.Texts(),
            (std::vector<std::string>{"can't load resource (type:#30000,ID:#19999).",
                                      "can't load string (ID:4711)."}));
}

}  // namespace
