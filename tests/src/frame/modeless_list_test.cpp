// Tests of the modeless dialog list: its limit, its order and removal of the first match.
#include <gtest/gtest.h>

#include <vector>

#include "frame/message_loop.h"

namespace {

// Tests the list as plain data: W makes handles from small numbers without creating windows, and
// Listed copies the entries in index order for comparison. The list is shared by all tests in the
// process, so the fixture empties it after each one.
HWND W(WORD v) {
  return HWND(v);
}

std::vector<WORD> Listed() {
  std::vector<WORD> out;
  for (WORD i = 0; i < ModelessCount(); ++i) {
    out.push_back(ModelessAt(i).value);
  }
  return out;
}

class ModelessListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Each removal moves the later entries down, so index 0 is valid until the count reaches 0.
    while (ModelessCount() > 0) {
      UnregisterModeless(ModelessAt(0));
    }
  }
};

TEST_F(ModelessListTest, HoldsTenAndRefusesAnEleventh) {
  for (WORD i = 1; i <= 10; ++i) {
    EXPECT_TRUE(RegisterModeless(W(i)));
  }
  EXPECT_FALSE(RegisterModeless(W(11)));
  EXPECT_EQ(Listed(), (std::vector<WORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(ModelessListTest, RemovesOnlyTheFirstEntryAndKeepsTheOrder) {
  RegisterModeless(W(5));
  RegisterModeless(W(6));
  // The same handle may be listed twice; one removal takes out one entry.
  RegisterModeless(W(5));
  RegisterModeless(W(7));
  EXPECT_TRUE(UnregisterModeless(W(5)));
  EXPECT_EQ(Listed(), (std::vector<WORD>{6, 5, 7}));
  EXPECT_TRUE(UnregisterModeless(W(6)));
  EXPECT_EQ(Listed(), (std::vector<WORD>{5, 7}));
}

TEST_F(ModelessListTest, UnlistedWindowChangesNothing) {
  RegisterModeless(W(1));
  RegisterModeless(W(2));
  EXPECT_FALSE(UnregisterModeless(W(3)));
  EXPECT_EQ(Listed(), (std::vector<WORD>{1, 2}));
}

}  // namespace
