// The Directories list of the file dialogs as a path tree: the folders of the path, open and
// indented by level, then the subfolders of the last one, closed, one level deeper.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::commdlg {

struct TreeEntry {
  std::string text;  // "c:\" for the root, else the folder's name as the kernel gives it
  int level = 0;
  bool open = false;  // a folder of the path (the last one is the folder listed)
};

// The tree of `folder` (a full DOS folder such as "C:\FW\SUB") with its `subfolders`.
std::vector<TreeEntry> FolderTree(const std::string& folder,
                                  const std::vector<std::string>& subfolders);
// The index of the entry of the folder listed (the last open one).
int ListedEntry(const std::vector<TreeEntry>& tree);
// The full DOS folder that entry `index` of the tree of `folder` names; empty when none.
std::string TreeEntryFolder(const std::string& folder, const std::vector<TreeEntry>& tree,
                            int index);

// An entry kept in the list box's item data, and read back for drawing and opening.
DWORD PackTreeEntry(const TreeEntry& e);
TreeEntry UnpackTreeEntry(DWORD data);

}  // namespace win16::commdlg
