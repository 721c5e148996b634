// The style painter: exact pixels of bevels, buttons, check marks, frames and focus rectangles
// in both looks, and a sample sheet of every part written as style_sheet.png.
#include "win16/gdi/style_painter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gdi_fixture.h"
#include "win16/gdi/png_io.h"
#include "win16/testing/system_look.h"

namespace win16::gdi::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kFace = 0xC0C0C0, kShadow = 0x808080;
constexpr uint32_t kUntouched = 0x123456;

class StylePainterTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    surface_.Resize(200, 100, kUntouched);
  }
  bool Contains(int l, int t, int r, int b, uint32_t color) const {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        if (Px(x, y) == color)
          return true;
    return false;
  }
};

TEST_F(StylePainterTest, BevelsLightTheTopLeftWhenRaised) {
  DrawBevel(hdc_, RECT{0, 0, 10, 10}, true, 2);
  EXPECT_EQ(Px(0, 0), kWhite);
  EXPECT_EQ(Px(1, 1), kWhite);
  EXPECT_EQ(Px(7, 1), kWhite);
  EXPECT_EQ(Px(8, 1), kShadow);
  EXPECT_EQ(Px(9, 0), kShadow);  // the right edge owns the top-right corner
  EXPECT_EQ(Px(9, 9), kShadow);
  EXPECT_EQ(Px(8, 8), kShadow);
  EXPECT_EQ(Px(2, 2), kUntouched);  // the inside is left alone
  DrawBevel(hdc_, RECT{20, 0, 30, 10}, false, 1);
  EXPECT_EQ(Px(20, 0), kShadow);
  EXPECT_EQ(Px(29, 9), kWhite);
  EXPECT_EQ(Px(21, 1), kUntouched);
}

TEST_F(StylePainterTest, FlatPushButtonsHaveRoundedBlackFrames) {
  PushButtonState normal, def, pressed;
  def.isDefault = true;
  pressed.pressed = true;
  SelectObject(hdc_, MakeFont("Arial", -11));
  RECT content = DrawPushButton(hdc_, RECT{0, 0, 60, 24}, normal, Look::Flat, "OK");
  EXPECT_EQ(Px(0, 0), kUntouched);  // corners left out
  EXPECT_EQ(Px(1, 0), kBlack);
  EXPECT_EQ(Px(0, 1), kBlack);
  EXPECT_EQ(Px(1, 1), kWhite);
  EXPECT_EQ(Px(58, 22), kShadow);
  EXPECT_EQ(Px(57, 21), kShadow);
  EXPECT_TRUE(Contains(content.left, content.top, content.right, content.bottom, kBlack));
  DrawPushButton(hdc_, RECT{70, 0, 130, 24}, def, Look::Flat, "OK");
  EXPECT_EQ(Px(71, 1), kBlack);  // the default button's second frame
  EXPECT_EQ(Px(72, 2), kWhite);
  RECT down = DrawPushButton(hdc_, RECT{140, 0, 200, 24}, pressed, Look::Flat, "OK");
  EXPECT_EQ(Px(141, 1), kShadow);
  EXPECT_EQ(down.left, content.left + 140 + 1);  // pressed content moves down and right
  EXPECT_EQ(down.top, content.top + 1);
}

TEST_F(StylePainterTest, ThreeDPushButtonsAndDisabledText) {
  PushButtonState disabled;
  disabled.enabled = false;
  SelectObject(hdc_, MakeFont("Arial", -11));
  DrawPushButton(hdc_, RECT{0, 0, 60, 24}, disabled, Look::ThreeD, "Cancel");
  EXPECT_EQ(Px(0, 0), kWhite);
  EXPECT_EQ(Px(59, 23), kBlack);
  EXPECT_EQ(Px(58, 22), kShadow);
  // Embossed: white and grey text, no black text inside.
  EXPECT_TRUE(Contains(4, 4, 56, 20, kWhite));
  EXPECT_TRUE(Contains(4, 4, 56, 20, kShadow));
  EXPECT_FALSE(Contains(4, 4, 56, 20, kBlack));
  // The flat look greys the text in COLOR_GRAYTEXT only.
  DrawPushButton(hdc_, RECT{70, 0, 130, 24}, disabled, Look::Flat, "Cancel");
  EXPECT_TRUE(Contains(74, 4, 126, 20, kShadow));
  EXPECT_FALSE(Contains(74, 4, 126, 20, kWhite));
  EXPECT_FALSE(Contains(74, 4, 126, 20, kBlack));
}

TEST_F(StylePainterTest, CheckBoxesInBothLooks) {
  DrawCheckBox(hdc_, 0, 0, true, false, false, true, Look::Flat);
  EXPECT_EQ(Px(0, 0), kBlack);
  EXPECT_EQ(Px(12, 12), kBlack);
  EXPECT_EQ(Px(1, 1), kBlack);  // the cross
  EXPECT_EQ(Px(11, 1), kBlack);
  EXPECT_EQ(Px(6, 6), kBlack);
  EXPECT_EQ(Px(2, 1), kWhite);
  EXPECT_EQ(Px(13, 0), kUntouched);
  DrawCheckBox(hdc_, 20, 0, false, false, false, true, Look::Flat);
  EXPECT_EQ(Px(26, 6), kWhite);
  DrawCheckBox(hdc_, 40, 0, true, false, false, true, Look::ThreeD);
  EXPECT_EQ(Px(40, 0), kShadow);
  EXPECT_EQ(Px(41, 1), kBlack);
  EXPECT_EQ(Px(52, 12), kWhite);
  EXPECT_EQ(Px(51, 11), kFace);
  EXPECT_EQ(Px(43, 5), kBlack);  // the tick's left stroke
  EXPECT_EQ(Px(49, 3), kBlack);  // its right end
  EXPECT_EQ(Px(43, 3), kWhite);
  DrawCheckBox(hdc_, 60, 0, true, false, false, false, Look::ThreeD);
  EXPECT_EQ(Px(63, 5), kShadow);  // disabled: grey mark on a face-coloured inside
  EXPECT_EQ(Px(63, 3), kFace);
}

TEST_F(StylePainterTest, FocusRectangleIsDottedAndUndoesItself) {
  RECT all{0, 0, 200, 100};
  FillRect(hdc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  DrawFocusRectangle(hdc_, RECT{10, 10, 20, 15});
  EXPECT_EQ(Px(10, 10), kBlack);
  EXPECT_EQ(Px(11, 10), kWhite);
  EXPECT_EQ(Px(12, 10), kBlack);
  EXPECT_EQ(Px(10, 12), kBlack);
  EXPECT_EQ(Px(15, 12), kWhite);  // the inside stays
  DrawFocusRectangle(hdc_, RECT{10, 10, 20, 15});
  EXPECT_EQ(CountPixels(kWhite), 200 * 100);
}

TEST_F(StylePainterTest, GroupBoxLeavesAGapForItsText) {
  DrawGroupBoxFrame(hdc_, RECT{0, 0, 100, 50}, 12, 8, 40, Look::Flat);
  EXPECT_EQ(Px(0, 6), kBlack);
  EXPECT_EQ(Px(7, 6), kBlack);
  EXPECT_EQ(Px(8, 6), kUntouched);
  EXPECT_EQ(Px(39, 6), kUntouched);
  EXPECT_EQ(Px(40, 6), kBlack);
  EXPECT_EQ(Px(0, 49), kBlack);
  EXPECT_EQ(Px(0, 5), kUntouched);
  DrawGroupBoxFrame(hdc_, RECT{100, 0, 200, 50}, 12, 108, 140, Look::ThreeD);
  EXPECT_EQ(Px(100, 6), kShadow);  // etched: shadow line over a highlight line
  EXPECT_EQ(Px(101, 7), kWhite);
  EXPECT_EQ(Px(120, 6), kUntouched);
}

TEST_F(StylePainterTest, ScrollArrowsAndCaptions) {
  win16::testing::ScopedSystemLook look(SystemLook::Windows31);  // its caption colours
  DrawScrollArrow(hdc_, RECT{0, 0, 17, 17}, ArrowDirection::Up, false, true, Look::Flat);
  EXPECT_EQ(Px(0, 0), kBlack);
  EXPECT_TRUE(Contains(4, 4, 13, 13, kBlack));
  DrawScrollArrow(hdc_, RECT{20, 0, 37, 17}, ArrowDirection::Down, false, false, Look::ThreeD);
  EXPECT_FALSE(Contains(22, 2, 35, 15, kBlack));
  EXPECT_TRUE(Contains(22, 2, 35, 15, kShadow));
  // The up arrow's point is its top row: one pixel, and the widest row under it.
  int firstRow = -1;
  for (int y = 0; y < 17 && firstRow < 0; ++y)
    for (int x = 2; x < 15; ++x)
      if (Px(x, y) == kBlack && y > 1)
        firstRow = y;
  ASSERT_GT(firstRow, 0);
  int inkFirst = 0, inkNext = 0;
  for (int x = 2; x < 15; ++x) {
    inkFirst += Px(x, firstRow) == kBlack;
    inkNext += Px(x, firstRow + 1) == kBlack;
  }
  EXPECT_EQ(inkFirst, 1);
  EXPECT_EQ(inkNext, 3);

  SelectObject(hdc_, MakeFont("Arial", -11, FW_BOLD));
  DrawCaptionBar(hdc_, RECT{0, 30, 200, 50}, true, "Caption", -1);
  EXPECT_EQ(Px(0, 30), 0x000080u);
  EXPECT_TRUE(Contains(0, 30, 200, 50, kWhite));
  DrawCaptionBar(hdc_, RECT{0, 60, 200, 80}, false, "Caption", -1);
  EXPECT_EQ(Px(0, 60), kWhite);
  EXPECT_TRUE(Contains(0, 60, 200, 80, kBlack));
}

// The caption buttons of the Windows 95 look: a raised 16 x 14 face with a black glyph, pushed
// in with the glyph one pixel down and right, and embossed in grey when disabled.
TEST_F(StylePainterTest, CaptionButtonsOfTheWindows95Look) {
  // Where a glyph's ink lies: its bounding box, left and top edges only.
  auto inkOrigin = [&](int left, uint32_t ink) {
    POINT p{100, 100};
    for (int y = 2; y < 12; ++y)
      for (int x = left + 2; x < left + 14; ++x)
        if (Px(x, y) == ink) {
          p.x = std::min<int16_t>(p.x, static_cast<int16_t>(x));
          p.y = std::min<int16_t>(p.y, static_cast<int16_t>(y));
        }
    return p;
  };
  DrawCaptionButton(hdc_, RECT{0, 0, 16, 14}, CaptionButton::Close, false, true);
  EXPECT_EQ(Px(0, 0), kFace);      // the outer edge: face top-left,
  EXPECT_EQ(Px(15, 13), kBlack);   // black bottom-right
  EXPECT_EQ(Px(1, 1), kWhite);     // the inner edge: highlight top-left,
  EXPECT_EQ(Px(14, 12), kShadow);  // shadow bottom-right
  POINT up = inkOrigin(0, kBlack);
  DrawCaptionButton(hdc_, RECT{20, 0, 36, 14}, CaptionButton::Close, true, true);
  POINT down = inkOrigin(20, kBlack);
  EXPECT_EQ(down.x - 20, up.x + 1);
  EXPECT_EQ(down.y, up.y + 1);
  EXPECT_EQ(Px(20, 0), kBlack);  // pushed in: the dark edge top-left
  DrawCaptionButton(hdc_, RECT{40, 0, 56, 14}, CaptionButton::Close, false, false);
  EXPECT_FALSE(Contains(42, 2, 54, 12, kBlack));
  EXPECT_EQ(inkOrigin(40, kShadow).x - 40, up.x);
  EXPECT_TRUE(Contains(42, 2, 54, 13, kWhite));
  // Each glyph is its own picture.
  DrawCaptionButton(hdc_, RECT{60, 0, 76, 14}, CaptionButton::Minimize, false, true);
  DrawCaptionButton(hdc_, RECT{80, 0, 96, 14}, CaptionButton::Maximize, false, true);
  EXPECT_FALSE(Contains(62, 2, 74, 8, kBlack));  // the minimise bar sits at the bottom
  EXPECT_TRUE(Contains(62, 8, 74, 12, kBlack));
  EXPECT_EQ(Px(83, 2), kBlack);  // the maximise box's thick top line
  EXPECT_EQ(Px(83, 3), kBlack);
  EXPECT_EQ(Px(85, 5), kFace);  // and its hollow inside
}

// Every part in both looks on one sheet, for a person to look at.
TEST_F(StylePainterTest, SampleSheet) {
  Surface sheet(420, 260, 0);
  HDC dc = CreateSurfaceDC(&sheet, 0, 0, RECT{0, 0, 420, 260});
  SelectObject(dc, MakeFont("Arial", -11));
  for (int col = 0; col < 2; ++col) {
    const Look look = col == 0 ? Look::Flat : Look::ThreeD;
    const int ox = col * 210;
    RECT bg{int16_t(ox), 0, int16_t(ox + 210), 260};
    FillRect(dc, &bg, HBRUSH(GetStockObject(look == Look::Flat ? WHITE_BRUSH : LTGRAY_BRUSH)));
    PushButtonState s;
    DrawPushButton(dc, RECT{int16_t(ox + 10), 10, int16_t(ox + 70), 33}, s, look, "&Update");
    s.isDefault = true;
    s.focused = true;
    DrawPushButton(dc, RECT{int16_t(ox + 75), 10, int16_t(ox + 135), 33}, s, look, "OK");
    s = PushButtonState{};
    s.pressed = true;
    DrawPushButton(dc, RECT{int16_t(ox + 140), 10, int16_t(ox + 200), 33}, s, look, "Pressed");
    s = PushButtonState{};
    s.enabled = false;
    DrawPushButton(dc, RECT{int16_t(ox + 10), 40, int16_t(ox + 70), 63}, s, look, "Disabled");
    DrawCheckBox(dc, ox + 80, 45, true, false, false, true, look);
    DrawCheckBox(dc, ox + 100, 45, false, false, false, true, look);
    DrawCheckBox(dc, ox + 120, 45, true, true, false, true, look);
    DrawCheckBox(dc, ox + 140, 45, true, false, true, true, look);
    DrawCheckBox(dc, ox + 160, 45, true, false, false, false, look);
    DrawRadioButton(dc, ox + 80, 65, true, false, true, look);
    DrawRadioButton(dc, ox + 100, 65, false, false, true, look);
    DrawRadioButton(dc, ox + 120, 65, true, true, true, look);
    DrawGroupBoxFrame(dc, RECT{int16_t(ox + 10), 85, int16_t(ox + 200), 130}, 14, ox + 18, ox + 70,
                      look);
    RECT label{int16_t(ox + 20), 85, int16_t(ox + 70), 99};
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "Group", -1, &label, DT_LEFT);
    RECT disabledText{int16_t(ox + 20), 105, int16_t(ox + 190), 120};
    DrawDisabledText(dc, "Grey text &here", -1, &disabledText, DT_LEFT, look);
    DrawScrollArrow(dc, RECT{int16_t(ox + 10), 140, int16_t(ox + 27), 157}, ArrowDirection::Up,
                    false, true, look);
    DrawScrollTrack(dc, RECT{int16_t(ox + 10), 157, int16_t(ox + 27), 170}, false);
    DrawScrollThumb(dc, RECT{int16_t(ox + 10), 170, int16_t(ox + 27), 187}, look);
    DrawScrollTrack(dc, RECT{int16_t(ox + 10), 187, int16_t(ox + 27), 200}, true);
    DrawScrollArrow(dc, RECT{int16_t(ox + 10), 200, int16_t(ox + 27), 217}, ArrowDirection::Down,
                    true, true, look);
    DrawScrollArrow(dc, RECT{int16_t(ox + 30), 140, int16_t(ox + 47), 157}, ArrowDirection::Left,
                    false, false, look);
    DrawScrollArrow(dc, RECT{int16_t(ox + 50), 140, int16_t(ox + 67), 157}, ArrowDirection::Right,
                    false, true, look);
    DrawComboDropButton(dc, RECT{int16_t(ox + 70), 140, int16_t(ox + 87), 160}, false, true, look);
    if (look == Look::Flat) {
      DrawFlatFrame(dc, RECT{int16_t(ox + 95), 140, int16_t(ox + 200), 160}, 0);
    } else {
      RECT field{int16_t(ox + 95), 140, int16_t(ox + 200), 160};
      FillRect(dc, &field, HBRUSH(GetStockObject(WHITE_BRUSH)));
      DrawSunkenField(dc, field);
    }
    DrawCaptionBar(dc, RECT{int16_t(ox + 50), 170, int16_t(ox + 200), 189}, col == 0,
                   col == 0 ? "Active" : "Inactive", -1);
    DrawSystemMenuBox(dc, RECT{int16_t(ox + 50), 195, int16_t(ox + 69), 214}, false);
    DrawMinimizeBox(dc, RECT{int16_t(ox + 75), 195, int16_t(ox + 94), 214}, false);
    DrawMaximizeBox(dc, RECT{int16_t(ox + 100), 195, int16_t(ox + 119), 214}, false);
    DrawMinimizeBox(dc, RECT{int16_t(ox + 125), 195, int16_t(ox + 144), 214}, true);
    DrawBevel(dc, RECT{int16_t(ox + 50), 220, int16_t(ox + 100), 250}, true, 2);
    DrawBevel(dc, RECT{int16_t(ox + 110), 220, int16_t(ox + 160), 250}, false, 1);
  }
  ReleaseSurfaceDC(dc);
  // Beside the test program, wherever it is run from.
  std::string path = "style_sheet.png";
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n > 0) {
    std::string self(exe, static_cast<size_t>(n));
    path = self.substr(0, self.rfind('/') + 1) + path;
  }
  ASSERT_TRUE(WritePng(sheet, path));
  Surface back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.Pixel(11, 10), 0u);  // the flat Update button's frame
}

}  // namespace
}  // namespace win16::gdi::testing
