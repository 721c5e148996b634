// Tests of the PercentGraph control: the split, the figure's colours, repaints, disabled look,
// and that it neither takes the mouse nor the focus.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frame/fonts.h"
#include "frame/frame_values.h"
#include "tests/win16/user/dialogs/template_builder.h"
#include "ui/percent_graph.h"
#include "win16/gdi.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"
#include "win16/windows.h"

namespace {

using win16::testing::ClientPixel;
using win16::testing::PumpMessages;

// The colours all differ, so a single pixel tells which role painted it.
constexpr COLORREF kHighlight = RGB(200, 0, 0);
constexpr COLORREF kHighlightText = RGB(255, 255, 0);
constexpr COLORREF kMenu = RGB(0, 0, 200);
constexpr COLORREF kMenuText = RGB(0, 255, 0);
constexpr COLORREF kLightGray = RGB(192, 192, 192);

// Surface pixels are 0x00RRGGBB; COLORREFs are 0x00BBGGRR.
uint32_t Px(COLORREF c) {
  // Red and blue trade places: kHighlight is the COLORREF 0x000000C8 and becomes the pixel
  // 0x00C80000.
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Global because a window procedure has no access to the test object; SetUp empties it.
std::vector<UINT> parentMessages;

LRESULT ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN) {
    parentMessages.push_back(m);
  }
  return DefWindowProc(w, m, wp, lp);
}

// Each test gets a parent popup with one bar in it, painted once before the test body runs.
// Profile, fonts, system colours and the control's class are set up before the windows are
// created, since creation and the first paint depend on them.
class PercentGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parentMessages.clear();
    win16::SystemProfile& p = win16::MutableSystemProfile();
    p.hasGuiFont = true;
    p.guiFace = "Arial";
    p.guiHeight = -11;
    p.dpi = 96;
    win16::gdi::ResetGdi();
    instance_ = win16::CreateModuleInstance(&win16AppResources);
    SetAppInstance(instance_);
    SetupFonts();
    const int indexes[] = {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_MENU, COLOR_MENUTEXT};
    const COLORREF colors[] = {kHighlight, kHighlightText, kMenu, kMenuText};
    SetSysColors(4, indexes, colors);
    ASSERT_TRUE(RegisterPercentGraph());

    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = instance_;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "GraphParent";
    RegisterClass(&wc);
    parent_ = CreateWindow("GraphParent", "", WS_POPUP | WS_VISIBLE, 20, 20, 200, 60, HWND(),
                           HMENU(), instance_, nullptr);
    // At 141 pixels one percent is 1.41 pixels wide, so rounding shows in the split. 104 is the id
    // by which the click test finds the control.
    graph_ = CreateWindow(kPercentGraphClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 141, 24, parent_,
                          HMENU(WORD{104}), instance_, nullptr);
    ASSERT_TRUE(graph_);
    PumpMessages();
  }
  void TearDown() override {
    // Destroying the parent destroys the bar with it, so no window is left when the fonts go.
    DestroyWindow(parent_);
    DeleteFonts();
    SetAppInstance(HINSTANCE());
  }

  // The colours in the graph's client area, and how many pixels of row 0 (above the figure)
  // are highlighted.
  std::set<uint32_t> Colours() {
    std::set<uint32_t> seen;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 141; ++x) {
        seen.insert(ClientPixel(graph_, x, y));
      }
    }
    return seen;
  }
  int HighlightedInTopRow() {
    int n = 0;
    for (int x = 0; x < 141; ++x) {
      // The comparison adds 0 or 1. The split is measured in row 0 because the figure's own pixels
      // would be missing from the count further down.
      n += ClientPixel(graph_, x, 0) == Px(kHighlight);
    }
    return n;
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 141; ++x) {
        out.push_back(ClientPixel(graph_, x, y));
      }
    }
    return out;
  }
  // Setting the value just marks the bar for repainting; the pixels change once the messages are
  // pumped.
  void Show(WORD value) {
    SetPercentGraphValue(graph_, value);
    PumpMessages();
  }

  // As a member it exists before SetUp and until after TearDown, so it outlives the windows.
  win16::testing::TestDesktop desktop_;
  HINSTANCE instance_;
  HWND parent_;
  HWND graph_;
};

TEST_F(PercentGraphTest, EmptyAndFullBarsUseOnlyTheirOwnTwoColours) {
  // An unchanged value causes no repaint, so going to 1 first makes the step to 0 a real change
  // that is drawn.
  Show(1);
  Show(0);
  EXPECT_EQ(HighlightedInTopRow(), 0);
  EXPECT_EQ(Colours(), (std::set<uint32_t>{Px(kMenu), Px(kMenuText)}));
  Show(100);
  EXPECT_EQ(HighlightedInTopRow(), 141);
  EXPECT_EQ(Colours(), (std::set<uint32_t>{Px(kHighlight), Px(kHighlightText)}));
}

TEST_F(PercentGraphTest, HalfOf141PixelsSplitsAt70AndTheFigureChangesColourThere) {
  Show(50);
  // 141 * 50 / 100 is 70.5, cut to 70: columns 0 to 69 are highlighted and 70 is the first in the
  // menu colour.
  EXPECT_EQ(HighlightedInTopRow(), 70);
  EXPECT_EQ(ClientPixel(graph_, 69, 0), Px(kHighlight));
  EXPECT_EQ(ClientPixel(graph_, 70, 0), Px(kMenu));
  // "50%" is centred across the split: both text colours show, each on its own side.
  bool leftText = false;
  bool rightText = false;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 141; ++x) {
      uint32_t c = ClientPixel(graph_, x, y);
      if (x < 70) {
        // Each side may hold only its own background and text colour, so a digit that crosses
        // column 70 has to change colour within its shape.
        EXPECT_TRUE(c == Px(kHighlight) || c == Px(kHighlightText)) << x << "," << y;
        leftText |= c == Px(kHighlightText);
      } else {
        EXPECT_TRUE(c == Px(kMenu) || c == Px(kMenuText)) << x << "," << y;
        rightText |= c == Px(kMenuText);
      }
    }
  }
  EXPECT_TRUE(leftText);
  EXPECT_TRUE(rightText);
}

TEST_F(PercentGraphTest, ValuesAboveHundredAndNegativeWordsShowAsHundred) {
  Show(100);
  std::vector<uint32_t> full = Pixels();
  Show(250);
  EXPECT_EQ(Pixels(), full);
  // As a WORD, -5 is 65531, hence above 100. The limit applies when painting, while the window
  // word keeps the value given.
  Show(static_cast<WORD>(-5));
  EXPECT_EQ(Pixels(), full);
  EXPECT_EQ(GetWindowWord(graph_, 0), static_cast<WORD>(-5));  // stored as given
}

TEST_F(PercentGraphTest, RepeatingAValueRequestsNoRepaint) {
  RECT update;
  SetPercentGraphValue(graph_, 42);
  EXPECT_TRUE(GetUpdateRect(graph_, &update, FALSE));
  // Painting empties the update region; otherwise the region left by the first call would hide
  // what the second one does.
  PumpMessages();
  SetPercentGraphValue(graph_, 42);
  EXPECT_FALSE(GetUpdateRect(graph_, &update, FALSE));
  // 42 * 141 / 100 = 5922 / 100, cut to 59.
  EXPECT_EQ(HighlightedInTopRow(), 42 * 141 / 100);
}

TEST_F(PercentGraphTest, DisabledIsAPlainGreyFieldAndEnablingBringsTheValueBack) {
  Show(42);
  EnableWindow(graph_, FALSE);
  PumpMessages();
  // A set with one colour means that neither the split nor the figure is drawn.
  EXPECT_EQ(Colours(), std::set<uint32_t>{Px(kLightGray)});
  EnableWindow(graph_, TRUE);
  PumpMessages();
  // 59 columns belong to 42 percent: the value survived although nobody set it again.
  EXPECT_EQ(HighlightedInTopRow(), 59);
}

TEST_F(PercentGraphTest, ClicksReachTheWindowBeneath) {
  // The point is in screen coordinates. The parent stands at 20,20 and the bar at 10,10 inside it,
  // so the bar covers 30,30 to 170,53 and contains 90,40.
  EXPECT_EQ(SendMessage(graph_, WM_NCHITTEST, 0, MAKELPARAM(90, 40)), HTTRANSPARENT);
  POINT centre;
  ASSERT_TRUE(win16::testing::ControlCenter(parent_, 104, &centre));
  win16::testing::ClickAt(centre.x, centre.y);
  PumpMessages();
  // Exactly one button message arrives, and it goes to the parent.
  EXPECT_EQ(parentMessages, std::vector<UINT>{WM_LBUTTONDOWN});
}

TEST_F(PercentGraphTest, TabbingNeverStopsOnTheBar) {
  win16::testing::TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 160, 60, "Tabs");
  t.Item(0x80, 1, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 40, 14, "One");
  // The bar is given WS_TABSTOP and stands between the two buttons in tab order, so the style
  // alone would let the focus stop here.
  t.Item(kPercentGraphClass, 104, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 25, 100, 12,
         "");
  t.Item(0x80, 2, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 50, 5, 40, 14, "Two");
  HWND dialog = CreateDialogIndirect(
      instance_, t.Bytes().data(), HWND(),
      [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG ? TRUE : FALSE; });
  ASSERT_TRUE(dialog);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 104), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  PumpMessages(dialog);
  HWND graph = GetDlgItem(dialog, 104);
  // Four tabs pass both buttons twice, so the step over the bar is taken from either side of the
  // round.
  for (int i = 0; i < 4; ++i) {
    win16::testing::PressKey(VK_TAB);
    PumpMessages(dialog);
    EXPECT_NE(GetFocus(), graph) << "after tab " << i + 1;
    EXPECT_TRUE(GetFocus() == GetDlgItem(dialog, 1) || GetFocus() == GetDlgItem(dialog, 2));
  }
  // This dialog has no owner, so destroying parent_ in TearDown would not remove it.
  DestroyWindow(dialog);
}

}  // namespace
