// Windows and messages: creation and destruction order, the tree, words and longs, the queue,
// WM_QUIT, messages to destroyed windows, and timers on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "test_window.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/wait.h"
#include "win16/user/input/idle.h"
#include "win16/user/windows/window.h"

namespace win16::test {
namespace {

using Messages = std::vector<UINT>;

// Adds nothing to the base fixture but a name for this group of tests. Each test starts with its
// own desktop, the class "TestWindow" registered, and an empty log without handlers.
class WindowsTest : public WindowTest {};

// The handler is stored under window 0 because WM_CREATE arrives before CreateWindow has returned
// a handle to store it under. The fields of the CREATESTRUCT are checked inside the handler, while
// the message that carries the pointer is still being handled.
TEST_F(WindowsTest, CreationSendsNcCreateCreateSizeMoveInOrderWithCreateStruct) {
  int param = 42;
  const CREATESTRUCT* seen = nullptr;
  LPVOID seenParam = nullptr;
  Log().OnMessage(HWND(), WM_CREATE, [&](HWND, UINT, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    seen = reinterpret_cast<const CREATESTRUCT*>(l);
    seenParam = seen->lpCreateParams;
    EXPECT_EQ(seen->cx, 200);
    EXPECT_STREQ(seen->lpszName, "Main");
    return 0;
  });
  HWND w = CreateWindow("TestWindow", "Main", WS_OVERLAPPED | WS_CAPTION, 10, 20, 200, 100, HWND(),
                        HMENU(), HINSTANCE(), &param);
  ASSERT_TRUE(w);
  // The last argument of CreateWindow reaches the procedure as the same pointer, which is how a
  // program hands its own data to a new window.
  EXPECT_EQ(seenParam, &param);
  EXPECT_EQ(Log().Of(w, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (Messages{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  char text[16];
  // The result is the number of characters copied, without the terminating null.
  EXPECT_EQ(GetWindowText(w, text, sizeof text), 4);
  EXPECT_STREQ(text, "Main");
  EXPECT_FALSE(IsWindowVisible(w));
}

// Answering WM_CREATE with -1 makes CreateWindow return a null handle. The test never learns the
// handle of the refused window, so it counts WM_NCDESTROY over all windows.
TEST_F(WindowsTest, CreationFailsWhenTheProcedureRefuses) {
  Log().OnMessage(HWND(), WM_CREATE,
                  [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return -1; });
  HWND w = MakeTopLevel("x", WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(w);
  // The refused window was destroyed properly.
  EXPECT_EQ(Log().Count(HWND(), WM_NCDESTROY), 1);
  EXPECT_FALSE(
      CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
  // A WS_CHILD window without a parent is refused, just as an unknown class is.
  EXPECT_FALSE(
      CreateWindow("TestWindow", "", WS_CHILD, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
}

// Coordinates are 16-bit and a top-level window keeps a surface of its own size: a rectangle
// beyond either is refused (no window, or no change), never wrapped or allocated for.
TEST_F(WindowsTest, RectanglesBeyondWhatThePlatformDrawsAreRefused) {
  // Size and position are limited separately. A top-level window may be 4096 wide but not 4097,
  // and the far edge, position plus size, must stay within 32767: 32000 + 1000 = 33000 is refused
  // although both numbers fit in 16 bits.
  EXPECT_FALSE(MakeTopLevel("Huge", WS_POPUP, 0, 0, 32000, 32000));
  EXPECT_FALSE(MakeTopLevel("Wide", WS_POPUP, 0, 0, 4097, 10));
  EXPECT_FALSE(MakeTopLevel("Far", WS_POPUP, 32000, 0, 1000, 10));  // right edge past 32767
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 4096, 10);
  ASSERT_TRUE(w);
  // A width of 20000 is fine for a child because the 4096 limit does not apply to it. The edge
  // limit still does: the next child would end at 30000 + 3000 = 33000.
  HWND child = MakeChild(w, 1, 0, 0, 20000, 10);  // children have no surface of their own
  ASSERT_TRUE(child);
  EXPECT_FALSE(MakeChild(w, 2, 30000, 0, 3000, 10));

  EXPECT_FALSE(MoveWindow(w, 0, 0, 5000, 10, FALSE));
  EXPECT_FALSE(MoveWindow(child, 32000, 0, 1000, 10, FALSE));
  // SWP_NOSIZE keeps the width of 4096, so the edge to check comes from the new position and the
  // old size: 32767 + 4096 = 36863, which is too far.
  EXPECT_FALSE(SetWindowPos(w, HWND(), 32767, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_FALSE(SetWindowPos(w, HWND(), 0, 0, 5000, 5000, SWP_NOMOVE | SWP_NOZORDER));
  // After the refused calls the window must still have its first rectangle, so a refusal may not
  // leave a partial move or resize behind.
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 4096);
  // Negative positions are valid; a window may lie partly or wholly outside the top left of the
  // screen.
  EXPECT_TRUE(MoveWindow(w, -100, -100, 50, 50, FALSE));
}

// WM_DESTROY travels down the tree, so a parent hears it while its children still exist, and
// WM_NCDESTROY comes back up, so a parent ends after its children. An owned popup is not part of
// that tree: it goes through both messages before its owner gets the first.
TEST_F(WindowsTest, DestroyGoesParentDestroyChildrenThenNcDestroyUpwardOwnedPopupsFirst) {
  HWND main = MakeTopLevel("Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND child = MakeChild(main, 1, 0, 0, 50, 50);
  HWND grandchild = MakeChild(child, 2, 0, 0, 10, 10);
  HWND owned = MakeTopLevel("Owned", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, main);
  ASSERT_EQ(GetParent(owned), main);  // a popup's parent is its owner
  // Drops what creation logged, so that the log holds the messages of the destruction alone.
  Log().Clear();
  EXPECT_TRUE(DestroyWindow(main));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged& e : Log().Entries())
    if (e.message == WM_DESTROY || e.message == WM_NCDESTROY)
      order.emplace_back(e.hwnd, e.message);
  std::vector<std::pair<HWND, UINT>> expected{{owned, WM_DESTROY},      {owned, WM_NCDESTROY},
                                              {main, WM_DESTROY},       {child, WM_DESTROY},
                                              {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                              {child, WM_NCDESTROY},    {main, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {main, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
}

// The popup is destroyed while its child holds both focus and capture. Neither may keep pointing
// at a dead window: capture is released, while activation and focus pass to the popup's owner.
TEST_F(WindowsTest, DestroyFixesFocusCaptureAndActivation) {
  HWND main = MakeTopLevel("Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND popup = MakeTopLevel("Popup", WS_POPUP | WS_VISIBLE, 20, 20, 100, 100, main);
  HWND edit = MakeChild(popup, 5, 0, 0, 50, 20);
  SetFocus(edit);
  SetCapture(edit);
  ASSERT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(GetActiveWindow(), main);  // the owner takes over
  EXPECT_EQ(GetFocus(), main);
}

// A message posted before the destruction stays in the queue and can still be fetched, but
// dispatching it returns 0 without calling the window procedure. The log is cleared after
// DestroyWindow, so an entry found at the end would mean that a procedure ran for the dead handle.
TEST_F(WindowsTest, MessagesToDestroyedWindowsAreHarmless) {
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  PostMessage(w, WM_USER + 1, 0, 0);
  DestroyWindow(w);
  Log().Clear();
  EXPECT_EQ(SendMessage(w, WM_USER + 2, 0, 0), 0);
  // Posting to a destroyed window fails and queues nothing, which is why the peek below finds the
  // message posted earlier.
  EXPECT_FALSE(PostMessage(w, WM_USER + 3, 0, 0));
  EXPECT_FALSE(DestroyWindow(w));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(DispatchMessage(&msg), 0);
  EXPECT_TRUE(Log().Entries().empty());
  char text[8] = "x";
  EXPECT_EQ(GetWindowText(w, text, sizeof text), 0);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE), 0);
}

// The handler calls DestroyWindow again while the first call is still under way. A nested call
// that started over would send WM_DESTROY again and re-enter the handler without end; a single
// WM_NCDESTROY shows that the destruction ran once.
TEST_F(WindowsTest, DestroyFromInsideWmDestroyDoesNotRecurse) {
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  Log().OnMessage(w, WM_DESTROY, [](HWND h, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    DestroyWindow(h);
    return 0;
  });
  DestroyWindow(w);
  EXPECT_EQ(Log().Count(w, WM_NCDESTROY), 1);
  EXPECT_FALSE(IsWindow(w));
}

// A child counts as visible when its own visible style and that of its ancestors are set. It is
// created visible here, yet stays unseen until the parent is shown, and hiding it leaves the
// parent visible.
TEST_F(WindowsTest, VisibilityFollowsAncestorsAndFindWindowSeesTopLevelOnly) {
  HWND main = MakeTopLevel("Updater", WS_POPUP, 0, 0, 100, 100);
  HWND child = MakeChild(main, 1, 0, 0, 10, 10);
  SetWindowText(child, "Child");
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(main, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
  ShowWindow(child, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_TRUE(IsWindowVisible(main));

  EXPECT_EQ(FindWindow(nullptr, "Updater"), main);
  EXPECT_EQ(FindWindow(nullptr, "UPDATER"), main);  // captions match without case
  // The whole caption must match; a leading part of it is not enough.
  EXPECT_FALSE(FindWindow(nullptr, "Update"));
  // A null argument matches anything, and class names ignore case as captions do. When both are
  // given, both must match, so the class "Other" below finds nothing.
  EXPECT_EQ(FindWindow("testwindow", nullptr), main);
  EXPECT_FALSE(FindWindow(nullptr, "Child"));
  EXPECT_FALSE(FindWindow("Other", "Updater"));
  EXPECT_TRUE(IsChild(main, child));
  EXPECT_EQ(GetDlgItem(main, 1), child);
  EXPECT_EQ(GetDlgCtrlID(child), 1);
}

// GetDlgItem remembers its last answer; whatever changes the children or their ids changes it.
TEST_F(WindowsTest, GetDlgItemFollowsIdsOrderAndDestruction) {
  HWND main = MakeTopLevel("Main", WS_POPUP, 0, 0, 100, 100);
  HWND other = MakeTopLevel("Other", WS_POPUP, 0, 0, 100, 100);
  HWND a = MakeChild(main, 5, 0, 0, 10, 10);
  // Each change below is preceded by a lookup, so that there is a remembered answer that could
  // have gone stale.
  EXPECT_EQ(GetDlgItem(main, 5), a);
  // A miss must not be remembered past a change either: id 6 is absent here and has to be found
  // once the child takes that id.
  EXPECT_FALSE(GetDlgItem(main, 6));

  SetWindowWord(a, GWW_ID, 6);
  EXPECT_FALSE(GetDlgItem(main, 5));
  EXPECT_EQ(GetDlgItem(main, 6), a);
  SetWindowLong(a, GWW_ID, 5);  // the same word through the 32-bit call
  EXPECT_EQ(GetDlgItem(main, 5), a);

  // A second control with the same id: the first in the z-order is the one found.
  HWND b = MakeChild(main, 5, 0, 0, 10, 10);
  // A new child goes behind its siblings, so the older one is still found until the other is
  // raised to the top.
  EXPECT_EQ(GetDlgItem(main, 5), a);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetDlgItem(main, 5), b);
  // Moving a child to another parent affects lookups in both: the old parent falls back to its
  // remaining child with id 5, and the new one finds the arrival.
  SetParent(b, other);
  EXPECT_EQ(GetDlgItem(main, 5), a);
  EXPECT_EQ(GetDlgItem(other, 5), b);

  DestroyWindow(a);
  // With one child destroyed and the other moved away, no id 5 is left here. The remembered handle
  // must not be returned, and a child created afterwards with the same id must be found.
  EXPECT_FALSE(GetDlgItem(main, 5));
  HWND c = MakeChild(main, 5, 0, 0, 10, 10);
  EXPECT_EQ(GetDlgItem(main, 5), c);
}

// Negative indexes reach the window's own fields and indexes from 0 up reach the 8 extra bytes
// that the class asks for. The setters return the previous value, which is 0 at first because the
// extra bytes start cleared.
TEST_F(WindowsTest, WordsAndLongsCoverNegativeIndexesAndExtraBytes) {
  HWND owner = MakeTopLevel("O", WS_POPUP, 0, 0, 10, 10);
  HWND w = MakeTopLevel("W", WS_POPUP | WS_CAPTION, 0, 0, 10, 10, owner);
  HWND child = MakeChild(w, 77, 0, 0, 5, 5, 0);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
  // The same index gives the parent of a child window but the owner of a top-level one.
  EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), w.value);
  EXPECT_EQ(GetWindowWord(w, GWW_HWNDPARENT), owner.value);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_POPUP | WS_CAPTION);

  // 0xFFFB is 65531 as an unsigned word. Words are read back unsigned, so the cast to int16_t is
  // needed to get -5 again.
  EXPECT_EQ(SetWindowWord(w, 0, 0xFFFB), 0);  // a -5 stored in a word
  EXPECT_EQ(static_cast<int16_t>(GetWindowWord(w, 0)), -5);
  EXPECT_EQ(SetWindowLong(w, 4, 0x12345678), 0);
  EXPECT_EQ(GetWindowLong(w, 4), 0x12345678);
  // The long 0x12345678 at index 4 fills bytes 4 to 7, with the low word 0x5678 at 4 and the high
  // word 0x1234 at 6.
  EXPECT_EQ(GetWindowWord(w, 4), 0x5678);         // little-endian bytes
  // The returned old long joins the word 0xFFFB at 0 with the zero word at 2, giving 0x0000FFFB.
  EXPECT_EQ(SetWindowLong(w, 0, 1), 0x0000FFFB);  // the word at 2 is still 0
  // Beyond the 8 extra bytes nothing is read or written.
  EXPECT_EQ(SetWindowWord(w, 7, 1), 0);
  EXPECT_EQ(GetWindowLong(w, 6), 0);
  EXPECT_EQ(GetWindowWord(w, 8), 0);

  // The procedure can be read and put back through the 32-bit form.
  LONG proc = GetWindowLong(w, GWL_WNDPROC);
  EXPECT_NE(proc, 0);
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, proc), proc);
  // The caption "W" has length 1, so the answer shows that the procedure put back through the long
  // can still be called.
  EXPECT_TRUE(SendMessage(w, WM_GETTEXTLENGTH, 0, 0) == 1);
}

// A class name can be registered once, and a class cannot be removed while a window uses it.
// Unregistering fails until the window is destroyed, then succeeds. Lookups by class name ignore
// case.
TEST_F(WindowsTest, ClassesRefuseDuplicatesAndStayWhileInUse) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TestWindow";
  EXPECT_FALSE(RegisterClass(&wc));  // registered by the fixture
  wc.lpszClassName = nullptr;
  EXPECT_FALSE(RegisterClass(&wc));
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(UnregisterClass("TestWindow", HINSTANCE()));
  char name[32];
  EXPECT_EQ(GetClassName(w, name, sizeof name), 10);
  EXPECT_STREQ(name, "TestWindow");
  WNDCLASS info{};
  EXPECT_TRUE(GetClassInfo(HINSTANCE(), "TESTWINDOW", &info));
  EXPECT_EQ(info.cbWndExtra, 8);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("TestWindow", HINSTANCE()));
}

// WM_QUIT keeps its place among posted messages: it comes after the one posted before it and does
// not drop the one posted after it. PM_NOREMOVE leaves it in the queue, so the next peek returns
// it again.
TEST_F(WindowsTest, QuitIsQueuedInOrderPeekReturnsItGetMessageEndsWithIt) {
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostQuitMessage(7);
  PostMessage(w, WM_USER + 2, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7);
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));  // the third one still waits
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));

  PostQuitMessage(3);
  // GetMessage returns false for WM_QUIT but still fills the structure, so the exit code can be
  // read from wParam after the loop has ended.
  EXPECT_FALSE(GetMessage(&msg, HWND(), 0, 0));
  EXPECT_EQ(msg.wParam, 3);
}

// A filter picks the first message that matches and leaves older ones that do not in the queue.
// The messages come out as second, third, first: by window, then by range, then with no filter. A
// range of 0 to 0 lets everything through.
TEST_F(WindowsTest, PeekFiltersByWindowAndRange) {
  HWND a = MakeTopLevel("A", WS_POPUP, 0, 0, 10, 10);
  HWND b = MakeTopLevel("B", WS_POPUP, 0, 0, 10, 10);
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(a, WM_COMMAND, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_COMMAND);
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
}

// With no handler set, DefWindowProc does the work: SC_CLOSE becomes WM_CLOSE, and WM_CLOSE
// destroys the window. All of this happens within SendMessage, so the log can be checked without
// pumping.
TEST_F(WindowsTest, CloseDestroysByDefaultAndSysCommandCloseSendsClose) {
  HWND w = MakeTopLevel("W", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 60);
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(Log().Of(w, {WM_CLOSE, WM_DESTROY}), (Messages{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowsTest, RemoteHandlesGoToTheLinkAndLocalOnesNever) {
  // The list and the table are static so that the lambdas can use the list without captures and
  // the table stays alive while it is installed. The list is cleared because a static keeps its
  // contents if the test runs again in the same process.
  static std::vector<std::string> calls;
  calls.clear();
  static const user::RemoteWindowOps ops = [] {
    user::RemoteWindowOps o;
    o.findWindow = [](LPCSTR, LPCSTR caption) {
      calls.push_back(std::string("find ") + (caption ? caption : "-"));
      return HWND(WORD{0xF001});
    };
    o.isWindow = [](HWND h) -> BOOL {
      calls.push_back("is " + std::to_string(h.value));
      return TRUE;
    };
    o.isIconic = [](HWND) -> BOOL {
      calls.push_back("iconic");
      return TRUE;
    };
    o.showWindow = [](HWND, int cmd) -> BOOL {
      calls.push_back("show " + std::to_string(cmd));
      return TRUE;
    };
    return o;
  }();
  HWND local = MakeTopLevel("Here", WS_POPUP, 0, 0, 10, 10);
  // From here on, FindWindow asks the link when no local window matches, and calls on a remote
  // handle go to the table's operations.
  user::SetRemoteWindowOps(&ops);
  EXPECT_EQ(FindWindow(nullptr, "Here"), local);  // found here: the link is not asked
  HWND remote = FindWindow(nullptr, "Elsewhere");
  EXPECT_TRUE(user::IsRemoteHandle(remote));
  EXPECT_TRUE(IsWindow(remote));
  EXPECT_TRUE(IsIconic(remote));
  EXPECT_TRUE(ShowWindow(remote, SW_RESTORE));
  EXPECT_FALSE(IsWindowEnabled(remote));  // no operation: not a window here
  // With the link removed the same handle is no longer a window, and the call adds no entry to the
  // list.
  user::SetRemoteWindowOps(nullptr);
  EXPECT_FALSE(IsWindow(remote));
  // 61441 is the handle 0xF001 in decimal, and 9 is the value of SW_RESTORE.
  EXPECT_EQ(calls, (std::vector<std::string>{"find Elsewhere", "is 61441", "iconic", "show 9"}));
}

// Waiting ----------------------------------------------------------------------------------

TEST_F(WindowsTest, AMessagePostedFromAnotherThreadWakesGetMessage) {
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  // Empties the queue first, so that the next message GetMessage returns is the posted one. The
  // thread may post before or after the wait begins; both orders must work.
  testing::PumpMessages();
  std::thread poster([w] { EXPECT_TRUE(PostMessage(w, WM_USER + 7, 3, 4)); });
  MSG msg{};
  ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
  poster.join();
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, WM_USER + 7u);
  EXPECT_EQ(msg.wParam, 3);
  EXPECT_EQ(msg.lParam, 4);
  // A quit from another thread ends the loop as the program's own does.
  std::thread quitter([] { PostQuitMessage(5); });
  EXPECT_FALSE(GetMessage(&msg, HWND(), 0, 0));
  quitter.join();
  EXPECT_EQ(msg.wParam, 5);
}

// WaitCount tells whether a look at the queue paused. A thousand looks at an empty queue add no
// wait, but while outside work is under way one look adds exactly one, unless PM_NOYIELD is given.
// Once the work has ended, looks no longer pause.
TEST_F(WindowsTest, ALookAtAnEmptyQueueWaitsOnlyForOutsideWork) {
  MakeTopLevel("W", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  testing::PumpMessages();
  MSG msg;
  unsigned long waits = WaitCount();
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(WaitCount(), waits);  // work between looks goes on at full speed
  BeginOutsideWork();             // a driver request under way, which the caller polls for
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(WaitCount(), waits + 1);  // the look gave it a few milliseconds
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(WaitCount(), waits + 1);
  EndOutsideWork();
  EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(WaitCount(), waits + 1);
}

TEST_F(WindowsTest, GetMessageWakesTheIdleHookAtTheTimeItAsks) {
  // The counter is static because the hook is passed as a plain function and a lambda with
  // captures could not be used. It is reset for repeated runs in one process.
  static int runs;
  runs = 0;
  SetUserIdleHook(
      [](void*) {
        if (++runs == 2) {
          PostQuitMessage(0);
          return true;  // it did something: the loop looks at the queue again
        }
        // Returning false tells the loop that nothing was done and it may wait; the time requested
        // here limits that wait. The second run posts the quit and returns true, so the loop looks
        // at the queue again and finds it.
        WakeIdleHookAt(ClockNow() + 70);
        return false;
      },
      nullptr);
  DWORD start = ClockNow();
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, HWND(), 0, 0));
  SetUserIdleHook(nullptr, nullptr);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(ClockNow() - start, 70u);  // one wait of the time asked, not steps of a poll
}

// Timers -----------------------------------------------------------------------------------

TEST_F(WindowsTest, TimersFireWhenDueOnTheVirtualClockAndCoalesce) {
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
  testing::AdvanceClock(99);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 0);
  testing::AdvanceClock(1);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 1);
  EXPECT_EQ(Log().Entries().back().wParam, 5);
  // Five periods at once give one message, not five.
  testing::AdvanceClock(500);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 2);
  // The second argument is the step: the clock moves 100 ms at a time and messages are handled in
  // between, so the three periods do not merge into one message as they did above.
  testing::AdvanceClock(300, 100);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 5);
  DWORD start = ClockNow();
  int before = Log().Count(w, WM_TIMER);
  EXPECT_TRUE(testing::RunUntil([&] { return Log().Count(w, WM_TIMER) == before + 2; }, 1000));
  EXPECT_EQ(ClockNow() - start, 200u);
  EXPECT_FALSE(testing::RunUntil([] { return false; }, 50));
  EXPECT_TRUE(KillTimer(w, 5));
  // The timer is already gone, so killing it a second time reports failure.
  EXPECT_FALSE(KillTimer(w, 5));
  testing::AdvanceClock(1000);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 7);
}

TEST_F(WindowsTest, TimersWaitBehindOtherMessagesAndCallTheirProcedure) {
  static int calls = 0;
  calls = 0;
  HWND w = MakeTopLevel("W", WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 10, [](HWND, UINT, UINT id, DWORD) { calls += static_cast<int>(id); });
  // Without a window the id passed in is not used; SetTimer picks one and returns it.
  UINT id = SetTimer(HWND(), 0, 10, [](HWND, UINT, UINT, DWORD) { calls += 100; });
  EXPECT_NE(id, 0u);
  // This moves the clock without handling messages, so both timers are already due when WM_USER is
  // posted. The posted message still comes out first.
  AdvanceVirtualClock(10);
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  testing::PumpMessages();
  // The window's timer adds its id, 1, and the other adds 100, so 101 means that each procedure
  // ran once.
  EXPECT_EQ(calls, 101);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 0);  // the procedure took the message
  DestroyWindow(w);
  AdvanceVirtualClock(10);
  testing::PumpMessages();
  // Only the timer without a window fires again: 101 + 100 = 201. Had the window's timer survived,
  // the sum would be 202.
  EXPECT_EQ(calls, 201);  // the window's timer died with it
}

}  // namespace
}  // namespace win16::test
