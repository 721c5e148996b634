// Tests of the progress dialog: opening, stages, elapsed seconds, the closing box and failures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frame/fonts.h"
#include "frame/frame_values.h"
#include "frame/look_3d.h"
#include "frame/message_loop.h"
#include "resources/resource_ids.h"
#include "scsi/aspi_binding.h"
#include "ui/percent_graph.h"
#include "ui/progress.h"
#include "win16/testing/golden.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"
#include "win16/windows.h"

namespace {

using win16::testing::PumpMessages;
using win16::user::BoxIcon;

// LitStages looks at these ids in this order, so the lists it returns can be compared directly.
const int kStages[] = {IDC_STAGE_READING, IDC_STAGE_EDC, IDC_STAGE_DOWNLOAD, IDC_STAGE_ROM_UPDATE};

// Plays the hook that was installed before the dialog opened. Its address is what the tests
// compare to see that the dialog put it back.
BOOL PreviousHook(SrbExec*) {
  return TRUE;
}

// What holds while the closing box is up, seen from inside the box.
struct DuringBox {
  bool ownerEnabled = true;
  bool captureHeld = true;
  bool hookRestored = false;
  bool readingLit = false;
};

// Each test gets a visible, enabled owner window and a known idle hook, the two things that the
// dialog takes over and has to give back. The tests call Begin themselves, and TearDown closes a
// dialog that is still open.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::SystemProfile& p = win16::MutableSystemProfile();
    p.hasGuiFont = true;
    p.guiFace = "Arial";
    p.guiHeight = -11;
    p.dpi = 96;
    // The major version is in the low byte and the minor one in the high byte: 3 and 0x5F = 95.
    p.version = 0x5F03;
    win16::gdi::ResetGdi();
    instance_ = win16::CreateModuleInstance(&win16AppResources);
    SetAppInstance(instance_);
    SetupFonts();
    Enable3D();  // 3.95 draws the 3-D look itself, as the program runs by default
    ASSERT_TRUE(RegisterPercentGraph());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance_;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ProgressOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("ProgressOwner", "Ketra CD-R Firmware Updater",
                          WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU(),
                          instance_, nullptr);
    SetMainWindow(owner_);
    SetIdleHook(PreviousHook);
    PumpMessages();
    // Taken last, so that later counts compare against a state in which just the dialog's own
    // instances are added.
    procsBefore_ = win16::testing::LiveProcInstances();
  }
  void TearDown() override {
    // Comes first, while the owner, the fonts and the strings still exist. If the test has already
    // closed the dialog, this does nothing.
    ProgressEnd(IDS_UPDATED);
    SetIdleHook(nullptr);
    DestroyWindow(owner_);
    Disable3D();
    DeleteFonts();
    SetMainWindow(HWND());
    SetAppInstance(HINSTANCE());
  }
  bool Begin() { return ProgressBegin(owner_, "KETRA   CDW-4260 1.20", "C:\\FW\\NEW.HEX"); }
  std::string Text(int id) {
    char buffer[128];
    GetDlgItemText(ProgressWindow(), id, buffer, sizeof(buffer));
    return buffer;
  }
  // A stage is lit when its control is enabled; the ids of the enabled ones are collected.
  std::vector<int> LitStages() {
    std::vector<int> lit;
    for (int id : kStages) {
      if (IsWindowEnabled(GetDlgItem(ProgressWindow(), id))) {
        lit.push_back(id);
      }
    }
    return lit;
  }
  // Looked up on each call, because every Begin makes new controls.
  HWND Bar() { return GetDlgItem(ProgressWindow(), IDC_PERCENT_GRAPH); }
  // The seconds shown after `ms` more milliseconds on the virtual clock.
  std::string ElapsedAfter(DWORD ms) {
    // The steps add up over several calls. ProgressIdle is called by hand to refresh the text, as
    // no request is running that would do it.
    win16::AdvanceVirtualClock(ms);
    ProgressIdle();
    return Text(IDC_ELAPSED_TIME);
  }

  win16::testing::TestDesktop desktop_;
  HINSTANCE instance_;
  HWND owner_;
  size_t procsBefore_ = 0;
};

TEST_F(ProgressTest, BeginShowsTheDialogAndTakesOverInput) {
  ASSERT_TRUE(Begin());
  HWND dialog = ProgressWindow();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  // Made from the prepared copy: the program's font and, on 3.95, the 3-D style.
  EXPECT_EQ(GetWindowLong(dialog, GWL_STYLE) & (DS_SETFONT | DS_3DLOOK), DS_SETFONT | DS_3DLOOK);
  EXPECT_EQ(GetParent(dialog), owner_);
  EXPECT_FALSE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetCapture(), dialog);
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_WAIT));
  EXPECT_EQ(CurrentIdleHook(), &SCSI_CALLBACK);
  EXPECT_EQ(Text(IDC_DEVICE_TEXT), "KETRA   CDW-4260 1.20");
  EXPECT_EQ(Text(IDC_FILE_NAME), "C:\\FW\\NEW.HEX");
  EXPECT_EQ(Text(IDC_ELAPSED_TIME), "0 Sec.");
  EXPECT_TRUE(LitStages().empty());
  EXPECT_FALSE(IsWindowEnabled(Bar()));
  // The dialog is the newest entry in the list of modeless windows.
  EXPECT_EQ(ModelessAt(ModelessCount() - 1), dialog);
  // The dialog offers no command: Escape and Enter leave it open.
  win16::testing::PressKey(VK_ESCAPE);
  win16::testing::PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_TRUE(IsWindow(dialog));
  // While it holds the capture the dialog keeps the hourglass.
  SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
  EXPECT_TRUE(PROGRESS_DLGPROC(dialog, WM_SETCURSOR, dialog.value, 0));
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_WAIT));
  // A dialog procedure's return value only says that the message was handled; the actual answer to
  // WM_SETCURSOR is left in DWL_MSGRESULT.
  EXPECT_EQ(GetWindowLong(dialog, DWL_MSGRESULT), 1);
  // Without the capture the cursor is left to the window beneath.
  ReleaseCapture();
  // Clears the 1 left by the call above, which would otherwise look like an answer to the next
  // one.
  SetWindowLong(dialog, DWL_MSGRESULT, 0);
  EXPECT_FALSE(PROGRESS_DLGPROC(dialog, WM_SETCURSOR, dialog.value, 0));
  EXPECT_EQ(GetWindowLong(dialog, DWL_MSGRESULT), 0);
}

// The dialog has no system menu, so the caption of the 3.95 look has no close box (nor icon):
// nothing along its top is a box, and a click where the close box would stand leaves it open.
TEST_F(ProgressTest, TheCaptionHasNoCloseBox) {
  ASSERT_TRUE(Begin());
  HWND dialog = ProgressWindow();
  RECT r;
  GetWindowRect(dialog, &r);
  const int captionBottom =
      r.top + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
  int boxes = 0;
  // Asks the dialog about each point from its top edge down to the end of the caption.
  for (int y = r.top; y < captionBottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      // Hit codes can be negative, such as HTTRANSPARENT (-1), so the low 16 bits are widened with
      // their sign.
      int hit = static_cast<int16_t>(SendMessage(
          dialog, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
      boxes += hit == HTCLOSE || hit == HTSYSMENU || hit == HTMINBUTTON || hit == HTMAXBUTTON;
    }
  EXPECT_EQ(boxes, 0);
  // Half a button width in from the right frame and half a caption height down: the middle of
  // where a close box would be.
  const int closeX = r.right - GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXSIZE) / 2;
  const int closeY = r.top + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  win16::testing::ClickAt(closeX, closeY);
  PumpMessages();
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(ProgressWindow(), dialog);
}

TEST_F(ProgressTest, EachStageIsLitAloneAndStartsTheBarAtZero) {
  ASSERT_TRUE(Begin());
  // The second argument says whether the stage uses the bar; FALSE leaves the bar disabled, as the
  // ROM update stage below shows.
  ProgressStage(IDC_STAGE_READING, TRUE);
  EXPECT_EQ(LitStages(), std::vector<int>{IDC_STAGE_READING});
  EXPECT_TRUE(IsWindowEnabled(Bar()));
  ProgressPercent(42);
  EXPECT_EQ(GetWindowWord(Bar(), 0), 42);
  ProgressStage(IDC_STAGE_EDC, TRUE);
  EXPECT_EQ(LitStages(), std::vector<int>{IDC_STAGE_EDC});
  // The 42 of the previous stage is gone although no new percentage was set.
  EXPECT_EQ(GetWindowWord(Bar(), 0), 0);
  ProgressStage(IDC_STAGE_ROM_UPDATE, FALSE);
  EXPECT_EQ(LitStages(), std::vector<int>{IDC_STAGE_ROM_UPDATE});
  EXPECT_FALSE(IsWindowEnabled(Bar()));
  ProgressStage(kStageNone, FALSE);
  EXPECT_TRUE(LitStages().empty());
  EXPECT_FALSE(IsWindowEnabled(Bar()));
}

TEST_F(ProgressTest, ElapsedSecondsCountWholeSecondsOnly) {
  ASSERT_TRUE(Begin());
  EXPECT_EQ(ElapsedAfter(999), "0 Sec.");
  // Each step adds to the earlier ones: 999 + 60501 = 61500 ms, shown as 61. Another 499 make
  // 61999, still 61, and one more reaches 62000.
  EXPECT_EQ(ElapsedAfter(60501), "61 Sec.");  // 61.5 s after the start
  EXPECT_EQ(ElapsedAfter(499), "61 Sec.");
  EXPECT_EQ(ElapsedAfter(1), "62 Sec.");
}

TEST_F(ProgressTest, ElapsedSecondsSurviveAWrapOfTheTickCounter) {
  // The clock has to be set before Begin, which starts the measurement. After 7000 ms the counter
  // has wrapped to 7000 - 4096 = 2904, and the unsigned difference to the start is still 7000.
  win16::UseVirtualClock(true, 0xFFFFF000u);  // 4096 ms before the counter wraps
  ASSERT_TRUE(Begin());
  EXPECT_EQ(ElapsedAfter(7000), "7 Sec.");
}

TEST_F(ProgressTest, SuccessShowsTheInformationBoxThenCloses) {
  ASSERT_TRUE(Begin());
  HWND dialog = ProgressWindow();
  ProgressStage(IDC_STAGE_DOWNLOAD, TRUE);
  ProgressEnd(IDS_UPDATED);
  ASSERT_EQ(desktop_.Boxes().size(), 1u);
  const auto& box = desktop_.Boxes()[0];
  EXPECT_EQ(box.text, "Firmware of selected CD-R unit is updated.");
  EXPECT_EQ(box.caption, "Ketra CD-R Firmware Updater");
  EXPECT_EQ(box.owner, dialog);
  EXPECT_EQ(box.icon, BoxIcon::Information);
  EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(ProgressWindow());
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(CurrentIdleHook(), &PreviousHook);
  // The instances made for the dialog's callbacks are freed with it, so the count is back at its
  // starting value.
  EXPECT_EQ(win16::testing::LiveProcInstances(), procsBefore_);
  // A closed dialog that stayed in the list would leave the message loop with a dead window
  // handle.
  for (WORD i = 0; i < ModelessCount(); ++i) {
    EXPECT_NE(ModelessAt(i), dialog);
  }
  // Closed: a second end, and stages or percentages, do nothing at all.
  ProgressEnd(IDS_UPDATED);
  ProgressStage(IDC_STAGE_READING, TRUE);
  ProgressPercent(10);
  EXPECT_EQ(desktop_.Boxes().size(), 1u);
}

// Global because the message box responder is a plain function. The test reads it after
// ProgressEnd has returned.
DuringBox during;

// Runs in place of the user while the box is up and notes the state at that moment, then answers
// OK so that ProgressEnd can go on.
int WatchBox(const win16::user::MessageBoxInfo& info, void* /*context*/) {
  HWND dialog = info.owner;
  during.ownerEnabled = IsWindowEnabled(GetParent(dialog)) != 0;
  during.captureHeld = GetCapture() == dialog;
  during.hookRestored = CurrentIdleHook() == &PreviousHook;
  during.readingLit = IsWindowEnabled(GetDlgItem(dialog, IDC_STAGE_READING)) != 0;
  return IDOK;
}

TEST_F(ProgressTest, FailureInTheFirstStageShowsTheStopBoxOverTheLitStage) {
  ASSERT_TRUE(Begin());
  ProgressStage(IDC_STAGE_READING, TRUE);
  win16::user::SetMessageBoxResponder(&WatchBox, nullptr);
  ProgressEnd(IDS_ERR_READ_FILE, "C:\\FW\\NEW.HEX");
  // Capture, hourglass and hook are given back before the box; the owner waits for its end.
  EXPECT_FALSE(during.ownerEnabled);
  EXPECT_FALSE(during.captureHeld);
  EXPECT_TRUE(during.hookRestored);
  EXPECT_TRUE(during.readingLit);
  // The owner was still disabled inside the box and is enabled once ProgressEnd is through.
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(ProgressTest, EveryOtherIdIsAnErrorAndMissingTextsNameTheirId) {
  // 4711 has no string, so the box shows the number instead. The second round also shows that the
  // dialog can be opened again after a failure.
  for (UINT id : std::vector<UINT>{IDS_ERR_READ_FILE, 4711}) {
    ASSERT_TRUE(Begin());
    ProgressEnd(id, "C:\\FW\\NEW.HEX");
  }
  ASSERT_EQ(desktop_.Boxes().size(), 2u);
  EXPECT_EQ(desktop_.Boxes()[0].text, "can't read file (C:\\FW\\NEW.HEX).");
  EXPECT_EQ(desktop_.Boxes()[1].text, "Error: #4711");
  for (const auto& box : desktop_.Boxes()) {
    EXPECT_EQ(box.icon, BoxIcon::Stop);
    EXPECT_EQ(box.style, MB_OK | MB_ICONHAND);
  }
}

TEST_F(ProgressTest, FailedBeginFreesWhatItMadeAndChangesNothing) {
  // Begin needs two procedure instances. With the second one failing, the first already exists and
  // has to be freed again, which the count at the end checks.
  for (unsigned nth : {1u, 2u}) {
    win16::testing::FailProcInstance(nth);
    EXPECT_FALSE(Begin());
    // Zero switches the failure off again.
    win16::testing::FailProcInstance(0);
  }
  // Without the template the dialog cannot be made: both messages (named by id, since this
  // instance has no strings), then nothing left over.
  win16::ResourceTable none{nullptr, 0};
  HINSTANCE bare = win16::CreateModuleInstance(&none);
  SetAppInstance(bare);
  EXPECT_FALSE(Begin());
  // The normal instance is put back before the bare one is destroyed, so the application never
  // points to a dead instance.
  SetAppInstance(instance_);
  win16::DestroyModuleInstance(bare);

  std::vector<std::string> texts;
  for (const auto& box : desktop_.Boxes()) {
    texts.push_back(box.text);
  }
  // One box for each failed instance, then two for the missing template, in the order they were
  // shown.
  EXPECT_EQ(texts, (std::vector<std::string>{"can't create process instance.",
                                             "can't create process instance.", "Error: #11002",
                                             "Error: #11004"}));
  EXPECT_FALSE(ProgressWindow());
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(CurrentIdleHook(), &PreviousHook);
  EXPECT_EQ(win16::testing::LiveProcInstances(), procsBefore_);
}

// The name serves twice: it selects the reference picture and, with its dashes replaced, names the
// test.
struct ShotCase {
  const char* name;
  int stage;
  BOOL bar;
  WORD percent;
};

// GoogleTest finds this by its name and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const ShotCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgressShotTest : public ProgressTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ProgressShotTest, LooksAsReviewed) {
  ASSERT_TRUE(Begin());
  ProgressStage(GetParam().stage, GetParam().bar);
  // Has to follow ProgressStage, which sets the bar back to zero.
  ProgressPercent(GetParam().percent);
  // The new stage and value must be painted before the window is captured.
  PumpMessages();
  EXPECT_TRUE(win16::testing::MatchesGolden(win16::testing::CaptureWindow(ProgressWindow()),
                                            GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ProgressShotTest,
    ::testing::Values(ShotCase{"progress-reading-0", IDC_STAGE_READING, TRUE, 0},
                      ShotCase{"progress-edc-42", IDC_STAGE_EDC, TRUE, 42},
                      ShotCase{"progress-download-100", IDC_STAGE_DOWNLOAD, TRUE, 100},
                      ShotCase{"progress-rom-update", IDC_STAGE_ROM_UPDATE, FALSE, 0}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so
      // "progress-edc-42" becomes "progress_edc_42".
      std::string n = info.param.name;
      for (char& c : n) {
        if (c == '-')
          c = '_';
      }
      return n;
    });

}  // namespace
