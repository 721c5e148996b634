// Tests of the message boxes: titles, modality, owners, styles and the fallback texts.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "resources/resource_ids.h"
#include "tests/param_name.h"
#include "tests/src/frame/frame_fixture.h"
#include "win16/user.h"

namespace {

using frame_test::AppInstance;
using frame_test::BoxRecorder;
using frame_test::ResourceTableBuilder;
using win16::user::BoxIcon;

// Calls the box functions under a BoxRecorder and checks the text, caption, style and owner of
// each recorded box. The title depends on which sources a test provides: an owner's caption, the
// main window's caption, the program name string or the executable's file name. An AppInstance
// comes first in each test, since strings, classes and windows are looked up or created with it.
// The main window handle outlives a single test, so the fixture clears it before and after.
LRESULT PlainWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProc(w, m, wp, lp);
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMainWindow(HWND()); }
  void TearDown() override {
    // Runs after the test body's locals, the AppInstance included, are gone, but before desktop_
    // is destroyed.
    for (HWND w : windows_) {
      DestroyWindow(w);
    }
    SetMainWindow(HWND());
  }
  // May be called several times in one test: a repeated RegisterClass is refused, its result is
  // ignored, and CreateWindow uses the class already there. The handle is kept so that TearDown
  // can destroy the window.
  HWND Window(HINSTANCE instance, const char* caption) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = "FrameBoxTestWindow";
    RegisterClass(&wc);
    HWND w = CreateWindow("FrameBoxTestWindow", caption, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                          HWND(), HMENU(), instance, nullptr);
    windows_.push_back(w);
    return w;
  }
  std::vector<HWND> windows_;
  frame_test::Desktop desktop_;
};

TEST_F(MessageBoxTest, ErrorBeforeTheMainWindowIsTaskModalAndNamedByTheProgram) {
  AppInstance app(&win16AppResources);
  BoxRecorder boxes;
  // 70000 does not fit in 16 bits, so the text also shows that the whole LONG reaches the format.
  ErrorBox(HWND(), IDS_ERR_ALLOC, static_cast<LONG>(70000));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const auto& box = boxes.boxes[0];
  EXPECT_EQ(box.text, "can't allocate memory (70000bytes).");
  EXPECT_EQ(box.caption, "Ketra CD-R Firmware Updater");
  EXPECT_EQ(box.icon, BoxIcon::Stop);
  EXPECT_EQ(box.style, MB_ICONSTOP | MB_TASKMODAL);
  EXPECT_FALSE(box.owner);
}

TEST_F(MessageBoxTest, MissingStringsGiveFallbackTextsAndTheFileNameAsTitle) {
  // No string table at all: the texts name their ids and the executable names the box.
  ResourceTableBuilder table;
  AppInstance app(table.Table(), "/tmp/frame-box-test/ZELTEST");
  BoxRecorder boxes;
  ErrorBox(HWND(), IDS_ERR_ALLOC, static_cast<LONG>(5));
  WarningBox(HWND(), 4711);
  ConfirmBox(HWND(), 0, 4712);
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{"Error: #11005", "Warning: #4711", "Confirm: #4712"}));
  // The path given to AppInstance has no extension; the title is its last component with .EXE
  // added.
  EXPECT_EQ(boxes.boxes[0].caption, "ZELTEST.EXE");
  EXPECT_EQ(boxes.boxes[1].style, MB_ICONEXCLAMATION | MB_TASKMODAL);
  EXPECT_EQ(boxes.boxes[2].style, MB_ICONQUESTION | MB_OKCANCEL | MB_TASKMODAL);
}

TEST_F(MessageBoxTest, AfterTheMainWindowExistsItsCutCaptionIsTheTitle) {
  ResourceTableBuilder table;
  // The program name is present on purpose: it must lose against the main window's caption.
  table.String(IDS_PROGRAM_NAME, "Program");
  AppInstance app(table.Table());
  SetMainWindow(Window(app.get(), "Ketra CD-R Firmware Updater - C:\\FW\\NEW.HEX"));
  BoxRecorder boxes;
  ErrorBox(HWND(), 11016);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Error: #11016");
  EXPECT_EQ(boxes.boxes[0].caption, "Ketra CD-R Firmware Updater");
  // Only the modality bit matters here, so the other style bits are masked off.
  EXPECT_EQ(boxes.boxes[0].style & MB_TASKMODAL, MB_TASKMODAL);
}

TEST_F(MessageBoxTest, AnOwnerKeepsTheBoxOutOfTaskModalAndNamesIt) {
  AppInstance app(&win16AppResources);
  SetMainWindow(Window(app.get(), "Main (idle)"));
  HWND owner = Window(app.get(), "Progress [1] window");
  BoxRecorder boxes;
  AppMessageBox(owner, "text", MB_OK | MB_ICONINFORMATION);
  // A system-modal box without owner gets no task-modal flag on top.
  AppMessageBox(HWND(), "text", MB_OK | MB_SYSTEMMODAL);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  // With an owner, its caption is cut for the title and the main window's is not used: "Progress
  // [1] window" ends before " [".
  EXPECT_EQ(boxes.boxes[0].owner, owner);
  EXPECT_EQ(boxes.boxes[0].caption, "Progress");
  EXPECT_EQ(boxes.boxes[0].style, MB_OK | MB_ICONINFORMATION);
  EXPECT_FALSE(boxes.boxes[1].owner);
  EXPECT_EQ(boxes.boxes[1].caption, "Main");
  // MB_OK is 0, so the style that went in comes out unchanged.
  EXPECT_EQ(boxes.boxes[1].style, MB_SYSTEMMODAL);
}

// The buttons are listed in the order the box shows them; the last one is also the answer the test
// gives.
struct ConfirmCase {
  WORD code;
  std::vector<int> buttons;
  int defaultButton;
  BoxIcon icon;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) {
  *os << "code " << param_name::Hex4(c.code);
}

// Takes the fixture's setup from MessageBoxTest and adds only the parameter, which avoids a second
// ::testing::Test base.
class ConfirmBoxTest : public MessageBoxTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmBoxTest, StyleCodeChoosesIconButtonsAndDefault) {
  AppInstance app(&win16AppResources);
  BoxRecorder boxes;
  // Answers with the last button. In the row 0x0000 that is IDCANCEL while the default is IDOK, so
  // a result taken from the default button would fail there.
  boxes.answer = GetParam().buttons.back();
  int result = ConfirmBox(HWND(), GetParam().code, IDS_CONFIRM_UPDATE);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Will update firmware of selected CD-R unit.\nProceed ?");
  EXPECT_EQ(boxes.boxes[0].buttons, GetParam().buttons);
  EXPECT_EQ(boxes.boxes[0].defaultButton, GetParam().defaultButton);
  EXPECT_EQ(boxes.boxes[0].icon, GetParam().icon);
  EXPECT_EQ(result, GetParam().buttons.back());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConfirmBoxTest,
    ::testing::Values(ConfirmCase{0x0111, {IDYES, IDNO}, IDNO, BoxIcon::Information},
                      ConfirmCase{0x0322, {IDYES, IDNO, IDCANCEL}, IDCANCEL, BoxIcon::Stop},
                      ConfirmCase{0x0000, {IDOK, IDCANCEL}, IDOK, BoxIcon::Question}),
    [](const ::testing::TestParamInfo<ConfirmCase>& info) {
      return "code_" + param_name::Hex4(info.param.code);
    });

}  // namespace
