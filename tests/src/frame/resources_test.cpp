// Tests of the resource and memory operations and the failures each one reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/message_box.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"
#include "tests/src/frame/frame_fixture.h"
#include "win16/testing/platform_hooks.h"
#include "win16/user.h"

namespace {

using frame_test::AppInstance;
using frame_test::BoxRecorder;
using frame_test::ResourceTableBuilder;

// Runs each resource and memory operation once with success and once with failure, and compares
// the error texts gathered in boxes_. Failures come from ids that are not in the program's
// resources, or from hooks that make an allocation or a procedure instance fail. Texts pile up in
// order during a test, so the expected lists follow the order of the failing calls.
class ResourcesTest : public ::testing::Test {
 protected:
  frame_test::Desktop desktop_;
  AppInstance app_{&win16AppResources};
  BoxRecorder boxes_;
};

TEST_F(ResourcesTest, LoadTextReportsAMissingString) {
  char buffer[16];
  // The result counts the characters without the terminator: "code:%02Xh" has 10.
  EXPECT_EQ(LoadText(IDS_CODE_FORMAT, buffer, sizeof(buffer)), 10);
  EXPECT_STREQ(buffer, "code:%02Xh");
  EXPECT_TRUE(boxes_.boxes.empty());
  // Cut to the buffer, like LoadString.
  EXPECT_EQ(LoadText(IDS_PROGRAM_NAME, buffer, 6), 5);
  EXPECT_STREQ(buffer, "Ketra");

  // Old content shows that a failed load empties the buffer.
  strcpy(buffer, "old");
  EXPECT_EQ(LoadText(4711, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"can't load string (ID:4711)."});
}

TEST_F(ResourcesTest, LoadResourceDataGivesTheTableSizeOrReportsBothNames) {
  HGLOBAL handle;
  DWORD size = 1;
  auto* data = static_cast<const char*>(LoadResourceData(
      app_.get(), MAKEINTRESOURCE(IDR_HEX_FILTER), MAKEINTRESOURCE(RT_APP_DATA), &handle, &size));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(handle);
  EXPECT_STREQ(data, "HEX File (*.hex)");
  // The data holds two strings back to back; the second starts right behind the first one's
  // terminator.
  EXPECT_STREQ(data + strlen(data) + 1, "*.hex");
  EXPECT_EQ(size % 16, 0u);  // the table's size, rounded up
  FreeResourceData(&handle);
  EXPECT_FALSE(handle);

  // Nonzero start values show that a failure clears both the handle and the size.
  handle = HGLOBAL(WORD{99});
  size = 1;
  EXPECT_EQ(LoadResourceData(app_.get(), MAKEINTRESOURCE(19999), MAKEINTRESOURCE(RT_APP_DATA),
                             &handle, &size),
            nullptr);
  EXPECT_FALSE(handle);
  EXPECT_EQ(size, 0u);
  // The size pointer may be null. Names given as text are reported as they are, ids with a leading
  // #.
  EXPECT_EQ(LoadResourceData(app_.get(), "NOSUCH", "MYTYPE", &handle, nullptr), nullptr);
  EXPECT_EQ(boxes_.Texts(),
            (std::vector<std::string>{"can't load resource (type:#30000,ID:#19999).",
                                      "can't load resource (type:MYTYPE,ID:NOSUCH)."}));
}

TEST_F(ResourcesTest, FreeingUndoesLocksTheCallerStillHolds) {
  size_t liveBefore = win16::testing::LiveGlobalBlocks();
  HGLOBAL block = AllocGlobal(GMEM_MOVEABLE, 64);
  ASSERT_TRUE(block);
  ASSERT_NE(GlobalLock(block), nullptr);
  ASSERT_NE(GlobalLock(block), nullptr);
  // The two locks above are still held. FreeGlobal has to release them before the block can go,
  // and the live count below shows that it did.
  FreeGlobal(&block);
  EXPECT_FALSE(block);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore);

  HGLOBAL resource;
  ASSERT_NE(LoadResourceData(app_.get(), MAKEINTRESOURCE(IDR_FONT_PAIRS),
                             MAKEINTRESOURCE(RT_APP_DATA), &resource, nullptr),
            nullptr);
  LockResource(resource);  // the caller's own second lock
  FreeResourceData(&resource);
  EXPECT_FALSE(resource);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore);

  // A 0 handle is left alone, and nothing is reported anywhere.
  HGLOBAL none;
  FreeGlobal(&none);
  FreeResourceData(&none);
  EXPECT_FALSE(none);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(ResourcesTest, AllocationAndProcedureFailuresAreReported) {
  // 1 makes the next allocation fail, and 0 switches the hook off again so that later calls are
  // not affected.
  win16::testing::FailGlobalAllocation(1);
  EXPECT_FALSE(AllocGlobal(GMEM_MOVEABLE, 300));
  win16::testing::FailGlobalAllocation(0);

  win16::testing::FailProcInstance(1);
  EXPECT_EQ(MakeProc(&DefWindowProc), nullptr);
  win16::testing::FailProcInstance(0);
  FreeProc(static_cast<WNDPROC>(nullptr));  // ignored

  EXPECT_FALSE(LoadIconResource(MAKEINTRESOURCE(15999)));
  EXPECT_FALSE(LoadIconResource("NOICON"));
  EXPECT_EQ(boxes_.Texts(),
            (std::vector<std::string>{
                "can't allocate memory (300bytes).", "can't create process instance.",
                "can't load icon (ID:#15999).", "can't load icon (ID:NOICON)."}));
  // A loaded icon belongs to the caller, who destroys it.
  HICON icon = LoadIconResource(MAKEINTRESOURCE(IDI_APP));
  EXPECT_TRUE(icon);
  DestroyIcon(icon);
}

TEST_F(ResourcesTest, RegisterWindowClassSetsTheInstanceAndReportsFailure) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "FrameTestClass";
  EXPECT_TRUE(RegisterWindowClass(&wc));
  // The instance was left at 0 above; the function writes it into the caller's structure.
  EXPECT_EQ(wc.hInstance, app_.get());
  WNDCLASS seen{};
  EXPECT_TRUE(GetClassInfo(app_.get(), "FrameTestClass", &seen));
  // The same class a second time is refused by the platform.
  EXPECT_FALSE(RegisterWindowClass(&wc));
  EXPECT_EQ(boxes_.Texts(),
            std::vector<std::string>{"can't register window class (FrameTestClass)."});
  // Removes the class again so that its name is free for later registrations.
  UnregisterClass("FrameTestClass", app_.get());
}

TEST_F(ResourcesTest, FormatFromControlNeverWritesPastTheDestination) {
  HWND dialog =
      CreateWindow("STATIC", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), app_.get(), nullptr);
  // For a child window the menu argument is its control id, and FormatFromControl finds the format
  // text by that id.
  HWND control = CreateWindow("STATIC", "%lu Sec. and a long tail", WS_CHILD, 0, 0, 10, 10, dialog,
                              HMENU(WORD{32000}), app_.get(), nullptr);
  ASSERT_TRUE(control);
  char small[12];
  memset(small, '#', sizeof(small));
  // Size 8 allows seven characters and the terminator, so "61 Sec. and a long tail" stops after
  // "61 Sec.".
  EXPECT_EQ(FormatFromControl(small, 8, dialog, 32000, static_cast<DWORD>(61)), 7);
  EXPECT_STREQ(small, "61 Sec.");
  EXPECT_EQ(small[8], '#');  // nothing behind the given size

  char fits[104];
  // Without a size argument, the array itself gives the limit. 4000000000 is above the largest
  // signed 32-bit value, so a signed reading would print a negative number.
  EXPECT_EQ(FormatFromControl(fits, dialog, 32000, static_cast<DWORD>(4000000000u)), 31);
  EXPECT_STREQ(fits, "4000000000 Sec. and a long tail");
  // Destroying the parent also destroys the control.
  DestroyWindow(dialog);
}

}  // namespace
