// The list item model on its own: top index limits, scrolling into view, deletion around the
// selection.
#include "win16/user/controls/list_model.h"

#include <gtest/gtest.h>

#include <string>

namespace win16::user {
namespace {

ListModel Numbered(int n) {
  ListModel m;
  for (int i = 0; i < n; ++i) m.Add("item " + std::to_string(i));
  return m;
}

TEST(ListModel, TopIndexKeepsTheViewFilled) {
  ListModel m = Numbered(10);
  struct Case {
    int request, visible, top;
  } cases[] = {{0, 4, 0}, {3, 4, 3}, {6, 4, 6}, {7, 4, 6}, {-2, 4, 0}, {5, 20, 0}, {9, 1, 9}};
  for (const auto& c : cases) EXPECT_EQ(m.SetTop(c.request, c.visible), c.top) << c.request;
}

TEST(ListModel, EnsureVisibleScrollsTheLeastNeeded) {
  ListModel m = Numbered(10);
  m.EnsureVisible(5, 3);
  EXPECT_EQ(m.Top(), 3);  // item 5 becomes the last row
  m.EnsureVisible(4, 3);
  EXPECT_EQ(m.Top(), 3);  // already in view
  m.EnsureVisible(1, 3);
  EXPECT_EQ(m.Top(), 1);  // becomes the first row
}

TEST(ListModel, DeletionAroundTheSelection) {
  ListModel m = Numbered(5);
  m.Select(3);
  EXPECT_EQ(m.Delete(4), 4);
  EXPECT_EQ(m.Selection(), 3);
  EXPECT_EQ(m.Delete(0), 3);
  EXPECT_EQ(m.Selection(), 2);  // follows its item
  EXPECT_EQ(m.Delete(2), 2);
  EXPECT_EQ(m.Selection(), -1);  // its item went
  EXPECT_EQ(m.Delete(2), -1);
  m.SetTop(1, 1);
  m.Delete(1);
  EXPECT_EQ(m.Top(), 0);  // no top past the end
}

TEST(ListModel, SortedInsertKeepsEqualTextsInArrivalOrder) {
  ListModel m;
  m.SetSorted(true);
  m.Add("b");
  m.Add("B");
  m.Add("a");
  EXPECT_EQ(*m.Text(0), "a");
  EXPECT_EQ(*m.Text(1), "b");
  EXPECT_EQ(*m.Text(2), "B");
  // Inserting at a place is never sorted.
  EXPECT_EQ(m.Insert(0, "z"), 0);
  EXPECT_EQ(*m.Text(0), "z");
}

}  // namespace
}  // namespace win16::user
