// Frames and the desktop: caption colours in both looks, the client area inside the frames,
// the system menu and its keys, minimising to an icon and back, moving by the caption; the
// Windows 3.1 frames first, then those of the Windows 95 look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "test_window.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/testing/system_look.h"
#include "win16/user/frames/look.h"
#include "win16/user/input/idle.h"
#include "win16/user/windows/window.h"

namespace win16::test {
namespace {

using Messages = std::vector<UINT>;
using testing::PumpMessages;

constexpr DWORD kFramed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

uint32_t Sys(int index) {
  return gdi::ColorToPixel(GetSysColor(index));
}

// Where the tests write the pictures they take, for a person to look at: beside the test
// program, wherever it is started from.
std::string ShotPath(const std::string& name) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return ((error ? std::filesystem::path(".") : exe.parent_path()) / (name + ".png")).string();
}

class FrameTest : public WindowTest {
 protected:
  // The system whose frames these tests know; FrameTest95 below takes the other one.
  explicit FrameTest(SystemLook look = SystemLook::Windows31) : look_(look) {}
  HWND Framed(LPCSTR caption, int x, int y, DWORD style = kFramed) {
    HWND w = MakeTopLevel(caption, style | WS_VISIBLE, x, y, 200, 100);
    PumpMessages();
    return w;
  }
  testing::ScopedSystemLook look_;
};

TEST_F(FrameTest, ClientAreaSitsInsideTheBorderAndCaptionInEachLook) {
  struct Case {
    DWORD style;
    int left31, top31, left95, top95;
  };
  const Case cases[] = {
      {WS_POPUP, 0, 0, 0, 0},
      {WS_POPUP | WS_BORDER, 1, 1, 1, 1},
      // Windows 95 gives a caption its 3-D frame (3) around the bar and its line (19).
      {WS_POPUP | WS_CAPTION, 1, 20, 3, 22},
      {WS_POPUP | WS_THICKFRAME, 4, 4, 4, 4},
  };
  for (SystemLook look : {SystemLook::Windows31, SystemLook::Windows95}) {
    testing::ScopedSystemLook scoped(look);
    const bool w95 = look == SystemLook::Windows95;
    for (const Case& c : cases) {
      const int left = w95 ? c.left95 : c.left31, top = w95 ? c.top95 : c.top31;
      HWND w = MakeTopLevel("x", c.style, 50, 60, 200, 100);
      POINT origin{0, 0};
      ClientToScreen(w, &origin);
      EXPECT_EQ(origin.x, 50 + left) << std::hex << c.style << " " << w95;
      EXPECT_EQ(origin.y, 60 + top) << std::hex << c.style << " " << w95;
      RECT client;
      GetClientRect(w, &client);
      EXPECT_EQ(client.right, 200 - 2 * left) << std::hex << c.style << " " << w95;
      DestroyWindow(w);
    }
  }
}

TEST_F(FrameTest, CaptionsShowActiveAndInactiveColours) {
  HWND first = Framed("First", 20, 20);
  HWND second = Framed("Second", 260, 20);
  ASSERT_EQ(GetActiveWindow(), second);
  // A point in the caption bar away from the text and the boxes.
  EXPECT_EQ(testing::DesktopPixel(260 + 30, 20 + 5), Sys(COLOR_ACTIVECAPTION));
  EXPECT_EQ(testing::DesktopPixel(20 + 30, 20 + 5), Sys(COLOR_INACTIVECAPTION));
  EXPECT_EQ(testing::DesktopPixel(20, 60), Sys(COLOR_WINDOWFRAME));  // the thin border
  SetActiveWindow(first);
  EXPECT_EQ(testing::DesktopPixel(20 + 30, 20 + 5), Sys(COLOR_ACTIVECAPTION));
  EXPECT_EQ(testing::DesktopPixel(260 + 30, 20 + 5), Sys(COLOR_INACTIVECAPTION));
  // The caption text is drawn in the caption text colour somewhere over the bar's middle.
  bool text = false;
  for (int x = 60; x < 160; ++x)
    for (int y = 22; y < 38; ++y)
      text = text || testing::DesktopPixel(20 + x, y) == Sys(COLOR_CAPTIONTEXT);
  EXPECT_TRUE(text);
  EXPECT_TRUE(testing::SaveScreenshot(ShotPath("frame-captions")));
}

LRESULT CALLBACK DialogLikeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProc(h, m, w, l);
}

TEST_F(FrameTest, ModalFramesInTheFlatAndThe3DLook) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DialogLikeProc;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = user::kDialogClassName;
  ASSERT_TRUE(RegisterClass(&wc));
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  HWND flat = CreateWindow(user::kDialogClassName, "Flat", style, 20, 150, 200, 100, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
  HWND grey = CreateWindow(user::kDialogClassName, "Grey", style | DS_3DLOOK, 260, 150, 200, 100,
                           HWND(), HMENU(), HINSTANCE(), nullptr);
  PumpMessages();
  EXPECT_FALSE(Uses3DLook(flat));
  EXPECT_TRUE(Uses3DLook(grey));
  const int frame = GetSystemMetrics(SM_CXDLGFRAME) + 1;
  POINT origin{0, 0};
  ClientToScreen(flat, &origin);
  EXPECT_EQ(origin.x, 20 + frame);
  EXPECT_EQ(testing::DesktopPixel(20, 200), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(testing::DesktopPixel(22, 200), Sys(COLOR_INACTIVECAPTION));  // the band, inactive
  EXPECT_EQ(testing::DesktopPixel(262, 200), Sys(COLOR_BTNFACE));         // the grey band
  EXPECT_EQ(testing::DesktopPixel(261, 200), Sys(COLOR_BTNHIGHLIGHT));    // its raised edge
  SetActiveWindow(flat);
  EXPECT_EQ(testing::DesktopPixel(22, 200), Sys(COLOR_ACTIVECAPTION));
  EXPECT_TRUE(testing::SaveScreenshot(ShotPath("frame-modal-looks")));

  // An instance registered with the 3-D controls library gets the grey look everywhere.
  HINSTANCE instance(WORD{0x1234});
  HWND plain = CreateWindow(user::kDialogClassName, "Lib", style, 20, 300, 200, 100, HWND(),
                            HMENU(), instance, nullptr);
  EXPECT_FALSE(Uses3DLook(plain));
  SetInstance3DLook(instance, true);
  EXPECT_TRUE(Uses3DLook(plain));
  SetInstance3DLook(instance, false);
  EXPECT_FALSE(Uses3DLook(plain));
}

TEST_F(FrameTest, AltF4AndADoubleClickOnTheSystemBoxClose) {
  HWND w = Framed("Closer", 40, 40);
  testing::PressKey(VK_F4, {.alt = true});
  PumpMessages();
  EXPECT_EQ(Log().Of(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (Messages{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));

  Log().Clear();
  HWND v = Framed("Closer", 40, 40);
  testing::DoubleClickAt(40 + 5, 40 + 5);  // the system menu box
  PumpMessages();
  EXPECT_EQ(Log().Count(v, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(v));
}

TEST_F(FrameTest, AltSpaceOpensTheSystemMenuWithItsItemsGreyedAsTheStylesSay) {
  HWND w = Framed("Menu", 40, 40);
  // Answer from inside the menu's own loop: take a picture, then choose Close with its letter.
  struct Ctx {
    bool shot = false;
    uint32_t restorePixel = 0;
  } ctx;
  SetUserIdleHook(
      [](void* c) {
        auto* ctx = static_cast<Ctx*>(c);
        if (ctx->shot)
          return false;
        ctx->shot = true;
        testing::SaveScreenshot(ShotPath("frame-system-menu"));
        testing::PressKey('C');
        return true;
      },
      &ctx);
  testing::PressKey(VK_SPACE, {.alt = true});
  PumpMessages();
  SetUserIdleHook(nullptr, nullptr);
  EXPECT_TRUE(ctx.shot);
  EXPECT_EQ(Log().Count(w, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(w));

  // Escape leaves it without a command; a greyed item cannot be chosen.
  Log().Clear();
  HWND v = Framed("Menu", 40, 40);
  EnableMenuItem(GetSystemMenu(v, FALSE), SC_CLOSE, MF_GRAYED);
  static int step = 0;
  step = 0;
  SetUserIdleHook(
      [](void*) {
        if (step == 0)
          testing::PressKey('C');  // greyed: nothing happens
        if (step == 1)
          testing::PressKey('N');  // Minimize
        ++step;
        return step <= 2;
      },
      nullptr);
  SendMessage(v, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  SetUserIdleHook(nullptr, nullptr);
  EXPECT_EQ(Log().Count(v, WM_CLOSE), 0);
  EXPECT_TRUE(IsIconic(v));
}

TEST_F(FrameTest, MinimizeBoxMakesAnIconThatADoubleClickRestores) {
  HWND w = Framed("Iconic", 40, 40);
  HWND child = MakeChild(w, 1, 0, 0, 100, 50);
  PumpMessages();
  RECT before;
  GetWindowRect(w, &before);
  // The minimize box is the rightmost box of the caption.
  testing::ClickAt(40 + 200 - 3 - 5, 40 + 5);
  PumpMessages();
  ASSERT_TRUE(IsIconic(w));
  RECT icon;
  GetWindowRect(w, &icon);
  EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
  EXPECT_GT(icon.top, 300);  // along the bottom of the desktop
  EXPECT_TRUE(IsWindowVisible(w));
  // The icon stands on the desktop: the class has none, so the system's application icon.
  EXPECT_EQ(testing::DesktopPixel(icon.left + 1, icon.top + 3), 0x000000u);
  EXPECT_EQ(testing::DesktopPixel(icon.left + 10, icon.top + 5), 0x000080u);
  EXPECT_EQ(Log().Count(child, WM_PAINT), 1);  // once when shown, never over the icon
  HDC dc = GetDC(child);
  RECT all{0, 0, 100, 50};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  EXPECT_EQ(testing::DesktopPixel(icon.left + 10, icon.top + 5), 0x000080u);
  EXPECT_TRUE(testing::SaveScreenshot(ShotPath("frame-iconic")));
  testing::DoubleClickAt((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
  PumpMessages();
  EXPECT_FALSE(IsIconic(w));
  RECT after;
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(FrameTest, ADraggedIconShowsTheQueriedImageAndMovesWhenDropped) {
  HWND w = Framed("Dragged", 40, 40);
  ShowWindow(w, SW_MINIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsIconic(w));
  // The class has no icon, so the window is asked for the image to drag.
  HICON stop = LoadIcon(HINSTANCE(), IDI_HAND);
  Log().OnMessage(w, WM_QUERYDRAGICON,
                  [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return stop.value; });
  RECT icon;
  GetWindowRect(w, &icon);
  int grabX = icon.left + 16, grabY = icon.top + 16;
  testing::MouseMoveTo(grabX, grabY);
  testing::MouseButton(grabX, grabY, true);
  testing::MouseMoveTo(grabX + 100, grabY - 150);
  PumpMessages();
  EXPECT_EQ(Log().Count(w, WM_QUERYDRAGICON), 1);
  RECT during;
  GetWindowRect(w, &during);
  EXPECT_EQ(during.left, icon.left);  // only the image follows the mouse
  const gdi::IconImage* image = gdi::GetIconImage(stop);
  ASSERT_NE(image, nullptr);
  int checked = 0;
  for (int y = 0; y < image->height; y += 3) {
    for (int x = 0; x < image->width; x += 3) {
      size_t at = static_cast<size_t>(y) * image->width + x;
      if (image->mask[at])
        continue;
      EXPECT_EQ(testing::DesktopPixel(icon.left + 100 + x, icon.top - 150 + y), image->colors[at]);
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
  testing::MouseButton(grabX + 100, grabY - 150, false);
  PumpMessages();
  RECT after;
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left, icon.left + 100);
  EXPECT_EQ(after.top, icon.top - 150);
  EXPECT_TRUE(IsIconic(w));
}

// The pixels of the desktop that differ between two captures of it.
int Differing(const gdi::Surface& a, const gdi::Surface& b) {
  int count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) count += a.Pixel(x, y) != b.Pixel(x, y);
  return count;
}

// Whether the band under an icon (where its title goes) shows the bare desktop.
bool BareUnder(const RECT& icon) {
  gdi::Surface desktop = testing::CaptureDesktop();
  for (int y = icon.bottom + 1; y < std::min(icon.bottom + 40, desktop.Height()); ++y)
    for (int x = std::max(icon.left - 24, 0); x < std::min(icon.right + 24, desktop.Width()); ++x)
      if (desktop.Pixel(x, y) != Sys(COLOR_BACKGROUND))
        return false;
  return true;
}

TEST_F(FrameTest, AnIconsTitleGoesWithItWhenRestoredDraggedOrDestroyed) {
  HWND w = Framed("A Long Title Under Its Icon", 40, 40);
  gdi::Surface before = testing::CaptureDesktop();
  ShowWindow(w, SW_MINIMIZE);
  PumpMessages();
  RECT icon;
  GetWindowRect(w, &icon);
  ASSERT_FALSE(BareUnder(icon));  // the title shows under the icon
  ShowWindow(w, SW_RESTORE);
  PumpMessages();
  EXPECT_EQ(Differing(testing::CaptureDesktop(), before), 0);

  ShowWindow(w, SW_MINIMIZE);
  PumpMessages();
  int grabX = icon.left + 16, grabY = icon.top + 16;
  testing::MouseMoveTo(grabX, grabY);
  testing::MouseButton(grabX, grabY, true);
  testing::MouseMoveTo(grabX + 120, grabY - 200);
  testing::MouseButton(grabX + 120, grabY - 200, false);
  testing::MouseMoveTo(600, 10);  // the cursor out of the way
  PumpMessages();
  RECT moved;
  GetWindowRect(w, &moved);
  ASSERT_EQ(moved.left, icon.left + 120);
  EXPECT_TRUE(BareUnder(icon));
  EXPECT_FALSE(BareUnder(moved));

  DestroyWindow(w);
  PumpMessages();
  EXPECT_TRUE(BareUnder(moved));
}

TEST_F(FrameTest, DraggingTheCaptionMovesTheWindow) {
  HWND w = Framed("Drag", 40, 40);
  testing::MouseMoveTo(100, 45);
  testing::MouseButton(100, 45, true);
  testing::MouseMoveTo(150, 95);
  testing::MouseMoveTo(160, 105);
  testing::MouseButton(160, 105, false);
  PumpMessages();
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(Log().Count(w, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(testing::DesktopPixel(130, 105), Sys(COLOR_ACTIVECAPTION));
}

class FrameTest95 : public FrameTest {
 protected:
  FrameTest95() : FrameTest(SystemLook::Windows95) {}
  // The centre of a caption box on the screen, from the system metrics as a user's script would
  // work it out: the close box at the right, then maximise and minimise (`fromRight` 0, 1, 2).
  static POINT BoxCentre(HWND hwnd, int fromRight) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME), bw = GetSystemMetrics(SM_CXSIZE) - 2;
    const int right = r.right - frame - 2;
    int x = right - bw / 2;
    if (fromRight > 0)
      x = right - bw - 2 - (fromRight - 1) * bw - bw / 2;
    int y = r.top + frame + (GetSystemMetrics(SM_CYCAPTION) - 1) / 2;
    return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }
};

TEST_F(FrameTest95, TheCaptionHasItsIconTextAndBoxes) {
  const int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  HWND w = Framed("Caption", 40, 40);
  EXPECT_EQ(testing::DesktopPixel(40, 40), Sys(COLOR_BTNFACE));    // the raised edge,
  EXPECT_EQ(testing::DesktopPixel(40 + 199, 40 + 99), 0x000000u);  // dark at the bottom right
  EXPECT_EQ(testing::DesktopPixel(41, 41), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(testing::DesktopPixel(40 + 100, 40 + 5), Sys(COLOR_ACTIVECAPTION));
  // The text starts at the left, behind the small icon, not in the middle of the bar.
  bool textLeft = false, textMiddle = false;
  for (int y = 40 + frame; y < 40 + frame + caption - 1; ++y) {
    for (int x = 40 + 24; x < 40 + 60; ++x)
      textLeft = textLeft || testing::DesktopPixel(x, y) == Sys(COLOR_CAPTIONTEXT);
    for (int x = 40 + 110; x < 40 + 140; ++x)
      textMiddle = textMiddle || testing::DesktopPixel(x, y) == Sys(COLOR_CAPTIONTEXT);
  }
  EXPECT_TRUE(textLeft);
  EXPECT_FALSE(textMiddle);
  // The boxes: close at the right, minimise and maximise as a pair before it.
  POINT close = BoxCentre(w, 0), max = BoxCentre(w, 1), min = BoxCentre(w, 2);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(close.x, close.y)), HTCLOSE);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(max.x, max.y)), HTMAXBUTTON);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(min.x, min.y)), HTMINBUTTON);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(40 + 10, 40 + 10)), HTSYSMENU);  // the icon
  EXPECT_TRUE(testing::SaveScreenshot(ShotPath("frame95-caption")));
}

TEST_F(FrameTest95, TheCloseBoxIsTheSystemMenusClose) {
  HWND w = Framed("Closer", 40, 40);
  // A click on the greyed maximise box (the style has none) does nothing.
  POINT max = BoxCentre(w, 1);
  testing::ClickAt(max.x, max.y);
  PumpMessages();
  EXPECT_TRUE(IsWindow(w));
  EXPECT_FALSE(IsZoomed(w));

  // With Close greyed in the system menu the close box is disabled: drawn grey, and a click on
  // it does nothing.
  EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_GRAYED);
  InvalidateRect(HWND(), nullptr, TRUE);
  PumpMessages();
  POINT close = BoxCentre(w, 0);
  bool black = false;
  for (int y = close.y - 4; y <= close.y + 4; ++y)
    for (int x = close.x - 4; x <= close.x + 4; ++x)
      black = black || testing::DesktopPixel(x, y) == 0x000000u;
  EXPECT_FALSE(black);
  testing::ClickAt(close.x, close.y);
  PumpMessages();
  EXPECT_EQ(Log().Count(w, WM_CLOSE), 0);
  EXPECT_TRUE(IsWindow(w));

  // Enabled again, the click sends SC_CLOSE, as the menu's Close does.
  EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_ENABLED);
  testing::ClickAt(close.x, close.y);
  PumpMessages();
  EXPECT_EQ(Log().Of(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (Messages{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(FrameTest95, MinimiseBoxAndKeysWorkAsInTheOtherLook) {
  HWND w = Framed("Iconic", 40, 40);
  POINT min = BoxCentre(w, 2);
  testing::ClickAt(min.x, min.y);
  PumpMessages();
  ASSERT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  PumpMessages();
  testing::PressKey(VK_F4, {.alt = true});
  PumpMessages();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(FrameTest95, ACaptionWithoutSystemMenuHasNoBoxes) {
  HWND w = Framed("Progress", 40, 40, WS_POPUP | WS_CAPTION);
  // Where the close box and the icon would be there is only the caption.
  POINT close = BoxCentre(w, 0);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(close.x, close.y)), HTCAPTION);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(40 + 10, 40 + 10)), HTCAPTION);
  testing::ClickAt(close.x, close.y);
  PumpMessages();
  EXPECT_TRUE(IsWindow(w));
}

// The caption's small icon is the class icon; a dialog frame (here WS_EX_DLGMODALFRAME; dialogs
// with DS_MODALFRAME and message boxes alike) has none, and its text starts at the left.
TEST_F(FrameTest95, TheClassIconShowsAndADialogFrameHasNone) {
  const int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  HWND plain = Framed("Classy", 40, 40);
  SetClassWord(plain, GCW_HICON, LoadIcon(HINSTANCE(), IDI_EXCLAMATION).value);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "TestWindow", "Dialog", kFramed | WS_VISIBLE,
                               40, 200, 200, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  InvalidateRect(HWND(), nullptr, TRUE);
  PumpMessages();
  auto countIn = [&](int top, int left, int right, uint32_t color) {
    int n = 0;
    for (int y = top + frame; y < top + frame + caption - 1; ++y)
      for (int x = left; x < right; ++x) n += testing::DesktopPixel(x, y) == color;
    return n;
  };
  // The exclamation icon's yellow where the icon sits, and the system menu behind it.
  EXPECT_GT(countIn(40, 40 + frame, 40 + frame + 20, 0xFFFF00u), 10);
  EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, MAKELONG(40 + 10, 40 + 10)), HTSYSMENU);
  // The dialog frame: no icon (no outline of a picture), its text where the icon would be, and
  // nothing to click there.
  EXPECT_EQ(countIn(200, 40 + frame, 40 + frame + 20, 0x000000u), 0);
  EXPECT_GT(countIn(200, 40 + frame, 40 + frame + 12, Sys(COLOR_CAPTIONTEXT)), 0);
  EXPECT_EQ(SendMessage(dialog, WM_NCHITTEST, 0, MAKELONG(40 + 10, 200 + 10)), HTCAPTION);
  // Its system menu is still there from the keyboard.
  SetActiveWindow(dialog);
  PumpMessages();
  EXPECT_TRUE(testing::SaveScreenshot(ShotPath("frame95-icons")));
  // Chosen from inside the menu's own loop.
  static bool pressed = false;
  pressed = false;
  SetUserIdleHook(
      [](void*) {
        if (pressed)
          return false;
        pressed = true;
        testing::PressKey('C');
        return true;
      },
      nullptr);
  testing::PressKey(VK_SPACE, {.alt = true});
  PumpMessages();
  SetUserIdleHook(nullptr, nullptr);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(Log().Count(dialog, WM_CLOSE), 1);
}

// Without a taskbar a minimised window is its caption bar: side by side along the bottom of the
// desktop, with the restore box where the minimise box was; a click on that box or a double
// click on the bar gives the window back where it was.
TEST_F(FrameTest95, MinimisedWindowsAreCaptionBarsAlongTheBottom) {
  HWND first = Framed("First", 40, 40);
  HWND second = Framed("Second", 300, 60);
  ShowWindow(first, SW_MINIMIZE);
  ShowWindow(second, SW_MINIMIZE);
  PumpMessages();
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int barHeight = 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1;
  RECT a, b;
  GetWindowRect(first, &a);
  GetWindowRect(second, &b);
  EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}),
            (std::vector<int>{0, sh - barHeight, 160, sh}));
  EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}),
            (std::vector<int>{160, sh - barHeight, 320, sh}));
  ASSERT_LT(b.right, sw);
  // Drawn as a caption bar (the active one in the active colour), nothing in the desktop colour.
  EXPECT_EQ(testing::DesktopPixel(160 + 80, sh - barHeight / 2), Sys(COLOR_ACTIVECAPTION));
  EXPECT_EQ(testing::DesktopPixel(80, sh - barHeight / 2), Sys(COLOR_INACTIVECAPTION));
  EXPECT_TRUE(testing::SaveScreenshot(ShotPath("frame95-minimised")));

  POINT restore = BoxCentre(first, 2);
  EXPECT_EQ(SendMessage(first, WM_NCHITTEST, 0, MAKELONG(restore.x, restore.y)), HTMINBUTTON);
  testing::ClickAt(restore.x, restore.y);
  PumpMessages();
  EXPECT_FALSE(IsIconic(first));
  GetWindowRect(first, &a);
  EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}),
            (std::vector<int>{40, 40, 240, 140}));

  testing::DoubleClickAt(160 + 60, sh - barHeight / 2);
  PumpMessages();
  EXPECT_FALSE(IsIconic(second));
  GetWindowRect(second, &b);
  EXPECT_EQ((std::vector<int>{b.left, b.top}), (std::vector<int>{300, 60}));
}

}  // namespace
}  // namespace win16::test
