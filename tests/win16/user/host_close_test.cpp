// The close the host asks for (a termination signal): modal boxes cancelled first, then the
// main window closed, all where the program waits for input; held while a firmware update runs
// until its window is gone; closed at once when nobody could close the end message; and no new
// update after the request.
#include <signal.h>

#include "test_window.h"
#include "win16/kernel/device_update.h"
#include "win16/user/input/host_close.h"
#include "win16/user/input/idle.h"

namespace win16::test {
namespace {

constexpr DWORD kFramed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
constexpr DWORD kProgress = WS_POPUP | WS_CAPTION | WS_VISIBLE;  // no system menu, no Close
constexpr int kGaveUp = 99;

class HostCloseTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ResetDeviceUpdates();
    user::TrackDeviceUpdates();
    // Message boxes run their own loops, as the user's do.
    desktop_->AnswerBoxesWith(-1);
  }
  void TearDown() override {
    SetUserIdleHook(nullptr, nullptr);
    user::StopClosingOnTerminationSignals();
    WindowTest::TearDown();
    ResetDeviceUpdates();
  }

  // A main window whose end ends the loop, as the program's main dialog does.
  HWND MainWindow() {
    HWND main = MakeTopLevel("Main", kFramed, 10, 10, 300, 200);
    Log().OnMessage(main, WM_DESTROY, [](HWND, UINT, WPARAM, LPARAM) {
      PostQuitMessage(0);
      return std::optional<LRESULT>(0);
    });
    return main;
  }

  // A progress window over `main`, holding the mouse as the program's does while it works, and
  // the first piece of a download sent from it.
  HWND BeginUpdateUnder(HWND main) {
    HWND progress = MakeTopLevel("Progress", kProgress, 40, 40, 200, 100, main);
    SetCapture(progress);
    EXPECT_TRUE(DeviceUpdateStarting());
    return progress;
  }

  // The program's message loop, until its quit code; a loop still running after ten seconds of
  // virtual time gives up with kGaveUp.
  int RunLoop() {
    SetTimer(HWND(), 0, 10000, [](HWND, UINT, UINT, DWORD) { PostQuitMessage(kGaveUp); });
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return msg.wParam;
  }

  // Runs while a modal loop waits: asks for the close at its first look, and after `patience`
  // more looks ends the box in front itself with 77 (what the user would do at last).
  struct Waiting {
    bool requestClose = true;
    int patience = 20;
    int looks = 0;
  };
  static bool Idle(void* context) {
    auto* w = static_cast<Waiting*>(context);
    if (w->looks++ == 0 && w->requestClose) {
      user::RequestHostClose(SIGTERM);
      return true;
    }
    if (w->looks > w->patience) {
      EndDialog(GetActiveWindow(), 77);
      return true;
    }
    return false;
  }
  void WhileBoxesWait(Waiting* waiting) { SetUserIdleHook(&HostCloseTest::Idle, waiting); }
};

TEST_F(HostCloseTest, AtTheIdleMainWindowItsCloseEndsTheProgram) {
  HWND main = MainWindow();
  HWND owned = MakeTopLevel("Owned", kFramed, 40, 40, 100, 80, main);
  user::RequestHostClose(SIGTERM);
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(Log().Count(main, WM_CLOSE), 1);
  EXPECT_EQ(Log().Count(owned, WM_CLOSE), 0);  // it goes with its owner
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(HostCloseTest, AModalBoxIsCancelledFirstAsItsCancelWould) {
  HWND main = MainWindow();
  Waiting waiting;
  WhileBoxesWait(&waiting);
  EXPECT_EQ(MessageBox(main, "Proceed ?", "Main", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(Log().Count(main, WM_CLOSE), 0);  // not while the box was up
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(Log().Count(main, WM_CLOSE), 1);
}

TEST_F(HostCloseTest, DuringAnUpdateTheRequestWaitsUntilItsWindowHasGone) {
  user::CloseOnTerminationSignals("zelnorak", false);
  HWND main = MainWindow();
  HWND progress = BeginUpdateUnder(main);

  ::testing::internal::CaptureStderr();
  user::RequestHostClose(SIGTERM);
  user::RequestHostClose(SIGINT);  // changes nothing
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zelnorak: TERM: a firmware update is in progress; the program ends when it is done\n");
  EXPECT_TRUE(DeviceUpdateStarting());  // the next piece of the same update goes out
  EXPECT_FALSE(user::StepHostClose());

  // The end message over the progress window is the user's to close.
  ReleaseCapture();
  Waiting waiting{.requestClose = false, .patience = 5};
  WhileBoxesWait(&waiting);
  EXPECT_EQ(MessageBox(progress, "Updated.", "Main", MB_OK | MB_ICONINFORMATION), 77);
  EXPECT_TRUE(DeviceUpdateInProgress());
  EXPECT_EQ(Log().Count(main, WM_CLOSE), 0);

  DestroyWindow(progress);
  EXPECT_FALSE(DeviceUpdateInProgress());
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(Log().Count(main, WM_CLOSE), 1);
}

TEST_F(HostCloseTest, UnattendedTheEndMessageIsClosedAtOnce) {
  user::CloseOnTerminationSignals("zelnorak", true);
  HWND main = MainWindow();
  HWND progress = BeginUpdateUnder(main);
  ::testing::internal::CaptureStderr();
  user::RequestHostClose(SIGHUP);
  ::testing::internal::GetCapturedStderr();
  ReleaseCapture();
  Waiting waiting{.requestClose = false};
  WhileBoxesWait(&waiting);
  EXPECT_EQ(MessageBox(progress, "Updated.", "Main", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_LT(waiting.looks, waiting.patience);
  // The update's window is still there: the main window waits for it.
  EXPECT_EQ(Log().Count(main, WM_CLOSE), 0);
  DestroyWindow(progress);
  EXPECT_EQ(RunLoop(), 0);
}

TEST_F(HostCloseTest, NoUpdateBeginsOnceTheCloseIsAskedFor) {
  user::CloseOnTerminationSignals("zelnorak", false);
  user::RequestHostClose(SIGQUIT);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(DeviceUpdateStarting());
  EXPECT_FALSE(DeviceUpdateStarting());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zelnorak: QUIT: the program is ending; the firmware download was not started\n");
  EXPECT_FALSE(DeviceUpdateInProgress());
}

TEST_F(HostCloseTest, AnUpdateNoWindowShowedEndsWhenTheProgramWaitsForInput) {
  ASSERT_TRUE(DeviceUpdateStarting());
  EXPECT_FALSE(user::StepHostClose());
  EXPECT_FALSE(DeviceUpdateInProgress());
}

}  // namespace
}  // namespace win16::test
