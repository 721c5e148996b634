// Tests of the prepared template copies and of dialog creation failures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/resources.h"
#include "tests/src/frame/frame_fixture.h"
#include "tests/win16/user/dialogs/template_builder.h"
#include "win16/testing/platform_hooks.h"

namespace {

using frame_test::AppInstance;
using frame_test::BoxRecorder;
using frame_test::ResourceTableBuilder;

// The fixture below registers three templates from this number on: 100 has no font, 101 already
// carries DS_SETFONT, and 102 is complete with an OK button, so a dialog can really be opened from
// it.
constexpr WORD kTemplateId = 100;

// A template header: style, no items, coordinates, then menu, class and caption fields as
// given, padded with a recognisable pattern to `size` bytes (standing in for the items).
std::vector<BYTE> Template(DWORD style, const std::vector<BYTE>& menuAndClass,
                           const std::string& caption, size_t size) {
  // The style goes in low byte first, and the fifth byte is the item count.
  std::vector<BYTE> t = {static_cast<BYTE>(style), static_cast<BYTE>(style >> 8),
                         static_cast<BYTE>(style >> 16), static_cast<BYTE>(style >> 24), 0};
  // Four words, low byte first: x 10, y 20, width 100, height 50. With the 5 bytes before them the
  // header is 13 bytes long, the 13 in the captionEnd sums below.
  for (BYTE b : {10, 0, 20, 0, 100, 0, 50, 0}) {
    t.push_back(b);
  }
  t.insert(t.end(), menuAndClass.begin(), menuAndClass.end());
  t.insert(t.end(), caption.begin(), caption.end());
  t.push_back(0);
  // The filler is never zero and repeats every 7 bytes, so items that land one byte off, or were
  // not moved by the 8 inserted bytes, compare unequal. A template already longer than size is not
  // cut.
  for (size_t i = 0; t.size() < size; ++i) {
    t.push_back(static_cast<BYTE>(0xA0 + i % 7));
  }
  return t;
}

// Copies the whole block by its GlobalSize, so the vector's length is the block's size. The block
// stays with the caller, who still has to free it.
std::vector<BYTE> Contents(HGLOBAL block) {
  auto* p = static_cast<const BYTE*>(GlobalLock(block));
  std::vector<BYTE> out(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return out;
}

DWORD StyleOf(const std::vector<BYTE>& t) {
  // The top byte is widened before the shift, because WS_POPUP sets bit 31, which would overflow
  // an int.
  return t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<DWORD>(t[3]) << 24);
}

// A zero byte each for the menu and the class means that neither is given.
const std::vector<BYTE> kNoMenuNoClass = {0, 0};
const DWORD kPopup = WS_POPUP | WS_CAPTION | DS_MODALFRAME;

TEST(DialogTemplateCopy, FontGoesBehindTheCaptionAndTheItemsFollow) {
  frame_test::Desktop desktop;
  BoxRecorder boxes;
  std::vector<BYTE> original = Template(kPopup, kNoMenuNoClass, "Hello", 300);
  HGLOBAL copy = BuildDialogTemplateCopy(original.data(), 300, true, false, 8, "Arial");
  ASSERT_TRUE(copy);
  std::vector<BYTE> t = Contents(copy);
  // The font field is a word for the point size and the face name with its zero: 2 + 6 = 8 bytes
  // for Arial.
  ASSERT_EQ(t.size(), 308u);
  // The header, the two empty fields, and "Hello" with its zero: the caption ends at 21.
  const size_t captionEnd = 13 + 2 + 6;
  EXPECT_EQ(StyleOf(t), kPopup | DS_SETFONT);
  // The comparison starts at byte 4 because the style before it has gained DS_SETFONT.
  EXPECT_TRUE(std::equal(t.begin() + 4, t.begin() + captionEnd, original.begin() + 4));
  const std::vector<BYTE> font = {8, 0, 'A', 'r', 'i', 'a', 'l', 0};
  EXPECT_TRUE(std::equal(font.begin(), font.end(), t.begin() + captionEnd));
  EXPECT_TRUE(
      std::equal(original.begin() + captionEnd, original.end(), t.begin() + captionEnd + 8));
  FreeGlobal(&copy);
}

TEST(DialogTemplateCopy, MenuIdAndClassNameAreSkipped) {
  frame_test::Desktop desktop;
  // Menu by id (0xFF and a word), a class name, then the caption.
  std::vector<BYTE> fields = {0xFF, 0x34, 0x12, 'C', 'L', 0};
  std::vector<BYTE> original = Template(kPopup, fields, "Cap", 64);
  HGLOBAL copy = BuildDialogTemplateCopy(original.data(), 64, true, true, 9, "X");
  ASSERT_TRUE(copy);
  std::vector<BYTE> t = Contents(copy);
  // Here the menu takes 3 bytes and the class name 3, then "Cap" with its zero takes 4, so the
  // caption ends at 23. Code that took the menu for a string would look for the caption in the
  // wrong place.
  const size_t captionEnd = 13 + 6 + 4;
  EXPECT_EQ(StyleOf(t), kPopup | DS_SETFONT | DS_3DLOOK);
  EXPECT_EQ(t[captionEnd], 9);
  EXPECT_EQ(t[captionEnd + 1], 0);
  EXPECT_EQ(t[captionEnd + 2], 'X');
  EXPECT_EQ(t[captionEnd + 3], 0);
  // The inserted field is 2 + 2 bytes, so the byte that was at 23 is now at 27.
  EXPECT_EQ(t[captionEnd + 4], original[captionEnd]);
  FreeGlobal(&copy);
}

class PrepareTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.String(11002, "can't load resource (type:%Fs,ID:%Fs).")
        .String(11004, "can't create dialog (ID:%Fs).")
        .String(11005, "can't allocate memory (%ldbytes).")
        .String(11012, "can't create process instance.");
    // The table that SetupFonts reads: pairs of a GUI face and its fixed-pitch partner, closed by
    // an empty string. Only Arial is listed, so any other face leads to the stock fonts.
    table_.Data(
        30000, 19000,
        {'A', 'r', 'i', 'a', 'l', 0, 'C', 'o', 'u', 'r', 'i', 'e', 'r', ' ', 'N', 'e', 'w', 0, 0});
    table_.Data(5, kTemplateId, Template(kPopup, kNoMenuNoClass, "Hello", 300));
    table_.Data(5, kTemplateId + 1, Template(kPopup | DS_SETFONT, kNoMenuNoClass, "Font", 40));
    win16::testing::TemplateBuilder real(kPopup, 10, 10, 120, 40, "Real");
    real.Item(0x80, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 40, 14, "OK");
    table_.Data(5, kTemplateId + 2, real.Bytes());
    // Made once the table is complete, since adding an entry can move the array the table points
    // at.
    app_ = std::make_unique<AppInstance>(table_.Table());
  }
  // Runs before the members are destroyed, so the fonts and the 3-D support go while the desktop
  // and the instance still exist.
  void TearDown() override {
    Disable3D();
    DeleteFonts();
  }
  // Called by each test with its own face and system version. The profile has to be filled before
  // ResetGdi, SetupFonts and Enable3D run on it. A height of -11 at 96 dpi is 11 * 72 / 96 = 8.25,
  // which gives the 8 points expected in the templates.
  void Setup(const char* face, WORD version) {
    win16::SystemProfile& p = win16::MutableSystemProfile();
    p.hasGuiFont = true;
    p.guiFace = face;
    p.guiHeight = -11;
    p.dpi = 96;
    p.version = version;
    win16::gdi::ResetGdi();
    SetupFonts();
    Enable3D();
  }
  // The order of the members matters: boxes_ comes after the desktop to take over its message
  // boxes, and app_ comes after table_ so that it is destroyed first.
  frame_test::Desktop desktop_;
  ResourceTableBuilder table_;
  std::unique_ptr<AppInstance> app_;
  BoxRecorder boxes_;
};

TEST_F(PrepareTemplateTest, ThreeHundredByteTemplateGrowsByEightBytes) {
  Setup("Arial", 0x3303);  // no 3-D look: only the font goes in
  // Counted after Setup, so that blocks kept by the set-up do not disturb the comparison.
  size_t liveBefore = win16::testing::LiveGlobalBlocks();
  HGLOBAL copy = PrepareDialogTemplate(MAKEINTRESOURCE(kTemplateId));
  ASSERT_TRUE(copy);
  std::vector<BYTE> t = Contents(copy);
  // The resource's size is the table's, 300 rounded up to 304; the copy has 8 bytes more.
  EXPECT_EQ(t.size(), 312u);
  EXPECT_EQ(StyleOf(t) & (DS_SETFONT | DS_3DLOOK), DS_SETFONT);
  const std::vector<BYTE> font = {8, 0, 'A', 'r', 'i', 'a', 'l', 0};
  EXPECT_TRUE(std::equal(font.begin(), font.end(), t.begin() + 21));
  FreeGlobal(&copy);
  // The template itself was released: only the copy was left, and it is gone too.
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrepareTemplateTest, OwnFontWithoutThreeDUsesTheResource) {
  Setup("Arial", 0x3303);  // 3.51-like: no 3-D look
  EXPECT_FALSE(Has3D());
  // Null without a message box means that the resource can be used as it is: this template names
  // its own font and there is no 3-D style to add.
  EXPECT_FALSE(PrepareDialogTemplate(MAKEINTRESOURCE(kTemplateId + 1)));
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrepareTemplateTest, WithThreeDACopyGetsOnlyTheThreeDStyle) {
  Setup("Tahoma", 0x5F03);  // stock fonts, system 3-D
  ASSERT_TRUE(Has3D());
  for (WORD id : {kTemplateId, static_cast<WORD>(kTemplateId + 1)}) {
    HGLOBAL copy = PrepareDialogTemplate(MAKEINTRESOURCE(id));
    ASSERT_TRUE(copy);
    std::vector<BYTE> t = Contents(copy);
    EXPECT_EQ(StyleOf(t) & DS_3DLOOK, DS_3DLOOK);
    // With stock fonts no font is put in, so template 100 stays without DS_SETFONT while 101 keeps
    // the one it came with.
    EXPECT_EQ(StyleOf(t) & DS_SETFONT, id == kTemplateId ? 0u : DS_SETFONT);
    FreeGlobal(&copy);
  }
}

TEST_F(PrepareTemplateTest, StockFontsAndNoThreeDLeaveTemplatesAlone) {
  Setup("Tahoma", 0x3303);
  EXPECT_FALSE(PrepareDialogTemplate(MAKEINTRESOURCE(kTemplateId)));
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrepareTemplateTest, FailuresAreReportedAndReleaseTheTemplate) {
  Setup("Arial", 0x5F03);
  EXPECT_FALSE(PrepareDialogTemplate(MAKEINTRESOURCE(999)));
  size_t liveBefore = win16::testing::LiveGlobalBlocks();
  // The second allocation is the copy. Its size in the message is the resource's 304 bytes plus 8
  // for the font field.
  win16::testing::FailGlobalAllocation(2);  // the first is the resource itself
  EXPECT_FALSE(PrepareDialogTemplate(MAKEINTRESOURCE(kTemplateId)));
  win16::testing::FailGlobalAllocation(0);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore);
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"can't load resource (type:#5,ID:#999).",
                                                      "can't allocate memory (312bytes)."}));
}

// Leaves every message to the default handling, for tests in which the procedure's own reaction
// does not matter.
BOOL NeverCalledProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// Kept outside the procedure because the dialog is gone by the time RunModal returns.
DWORD styleAtInit = 0;

// Ends the dialog during its initialisation, so RunModal returns without any input. The 42 comes
// back as RunModal's result.
BOOL EndAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    styleAtInit = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
    EndDialog(dialog, 42);
    return TRUE;
  }
  return FALSE;
}

TEST_F(PrepareTemplateTest, DialogsAreMadeFromTheCopyWhichIsThenFreed) {
  Setup("Arial", 0x5F03);
  size_t blocksBefore = win16::testing::LiveGlobalBlocks();
  size_t procsBefore = win16::testing::LiveProcInstances();
  styleAtInit = 0;
  EXPECT_EQ(RunModal(MAKEINTRESOURCE(kTemplateId + 2), HWND(), EndAtOnceProc), 42);
  EXPECT_EQ(styleAtInit & (DS_SETFONT | DS_3DLOOK), DS_SETFONT | DS_3DLOOK);
  EXPECT_EQ(win16::testing::LiveProcInstances(), procsBefore);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), blocksBefore);

  HWND dialog = CreateModeless(MAKEINTRESOURCE(kTemplateId + 2), HWND(), NeverCalledProc);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(GetWindowLong(dialog, GWL_STYLE) & DS_SETFONT, DS_SETFONT);
  // The dialog is still open here: the copy is needed only while the window is being created.
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), blocksBefore);
  DestroyWindow(dialog);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrepareTemplateTest, RunModalWithoutProcedureInstance) {
  Setup("Arial", 0x5F03);
  win16::testing::FailProcInstance(1);
  // The result -1 marks a dialog that never ran, as distinct from a value passed to EndDialog.
  EXPECT_EQ(RunModal(MAKEINTRESOURCE(kTemplateId), HWND(), NeverCalledProc), -1);
  win16::testing::FailProcInstance(0);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"can't create process instance."});
  EXPECT_EQ(win16::testing::LiveProcInstances(), 0u);
}

TEST_F(PrepareTemplateTest, MissingTemplateIsReportedTwice) {
  Setup("Arial", 0x5F03);
  EXPECT_FALSE(CreateModeless(MAKEINTRESOURCE(998), HWND(), NeverCalledProc));
  // The first box comes from loading the template, the second from the creation that fails after
  // it.
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"can't load resource (type:#5,ID:#998).",
                                                      "can't create dialog (ID:#998)."}));
}

}  // namespace
