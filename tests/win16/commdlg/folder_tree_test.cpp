// The Directories list's tree: the entries of a folder's path and its subfolders, and the folder
// each entry opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16/commdlg/folder_tree.h"

namespace {

using win16::commdlg::FolderTree;
using win16::commdlg::ListedEntry;
using win16::commdlg::TreeEntry;
using win16::commdlg::TreeEntryFolder;

// Entries as "level:name" with a '+' for the open ones, for readable comparisons.
std::vector<std::string> Shown(const std::vector<TreeEntry>& tree) {
  std::vector<std::string> shown;
  for (const TreeEntry& e : tree)
    shown.push_back(std::to_string(e.level) + (e.open ? "+" : ":") + e.text);
  return shown;
}

TEST(FolderTreeTest, ThePathOpenAndIndentedThenTheSubfolders) {
  struct Case {
    const char* folder;
    std::vector<std::string> subfolders;
    std::vector<std::string> shown;
    int listed;
  } cases[] = {
      {"C:\\", {"DUMP", "FW"}, {"0+c:\\", "1:DUMP", "1:FW"}, 0},
      {"C:\\FW", {}, {"0+c:\\", "1+FW"}, 1},
      {"Z:\\usr\\share\\doc",
       {"zelnorak"},
       {"0+z:\\", "1+usr", "2+share", "3+doc", "4:zelnorak"},
       3},
  };
  for (const Case& c : cases) {
    std::vector<TreeEntry> tree = FolderTree(c.folder, c.subfolders);
    EXPECT_EQ(Shown(tree), c.shown) << c.folder;
    EXPECT_EQ(ListedEntry(tree), c.listed) << c.folder;
  }
}

TEST(FolderTreeTest, EachEntryOpensItsFolder) {
  const std::string folder = "C:\\FW\\SUB";
  std::vector<TreeEntry> tree = FolderTree(folder, {"OLD", "NEW"});
  const std::vector<std::string> opens = {"C:\\", "C:\\FW", "C:\\FW\\SUB", "C:\\FW\\SUB\\OLD",
                                          "C:\\FW\\SUB\\NEW"};
  ASSERT_EQ(tree.size(), opens.size());
  for (size_t i = 0; i < opens.size(); ++i)
    EXPECT_EQ(TreeEntryFolder(folder, tree, static_cast<int>(i)), opens[i]) << i;
  EXPECT_EQ(TreeEntryFolder("C:\\", FolderTree("C:\\", {"FW"}), 1), "C:\\FW");
  // Outside the tree: nothing.
  EXPECT_EQ(TreeEntryFolder(folder, tree, -1), "");
  EXPECT_EQ(TreeEntryFolder(folder, tree, 5), "");
  // The level and the open mark survive the list box's item data.
  for (const TreeEntry& e : tree) {
    TreeEntry back = win16::commdlg::UnpackTreeEntry(win16::commdlg::PackTreeEntry(e));
    EXPECT_EQ(back.level, e.level);
    EXPECT_EQ(back.open, e.open);
  }
}

}  // namespace
