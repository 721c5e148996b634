// The file dialogs' folder tree: the entries of a folder's path and its subfolders.
#include "win16/commdlg/folder_tree.h"

#include <cctype>

namespace win16::commdlg {

namespace {

// The folders under the drive's root, in order: "C:\FW\SUB" -> {"FW", "SUB"}.
std::vector<std::string> Components(const std::string& folder) {
  std::vector<std::string> parts;
  size_t start = 3;  // after "C:\"
  while (start < folder.size()) {
    size_t end = folder.find('\\', start);
    if (end == std::string::npos)
      end = folder.size();
    if (end > start)
      parts.push_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<TreeEntry> FolderTree(const std::string& folder,
                                  const std::vector<std::string>& subfolders) {
  std::vector<TreeEntry> tree;
  if (folder.size() < 2)
    return tree;
  std::string root = {static_cast<char>(std::tolower(static_cast<unsigned char>(folder[0]))), ':',
                      '\\'};
  tree.push_back({root, 0, true});
  for (const std::string& part : Components(folder))
    tree.push_back({part, static_cast<int>(tree.size()), true});
  int below = static_cast<int>(tree.size());
  for (const std::string& name : subfolders) tree.push_back({name, below, false});
  return tree;
}

int ListedEntry(const std::vector<TreeEntry>& tree) {
  int listed = -1;
  for (size_t i = 0; i < tree.size() && tree[i].open; ++i) listed = static_cast<int>(i);
  return listed;
}

std::string TreeEntryFolder(const std::string& folder, const std::vector<TreeEntry>& tree,
                            int index) {
  if (index < 0 || index >= static_cast<int>(tree.size()) || folder.size() < 3)
    return {};
  const TreeEntry& e = tree[static_cast<size_t>(index)];
  if (!e.open)
    return folder + (folder.size() > 3 ? "\\" : "") + e.text;
  std::string path = folder.substr(0, 3);  // "C:\"
  for (int i = 1; i <= e.level; ++i) {
    if (i > 1)
      path += '\\';
    path += tree[static_cast<size_t>(i)].text;
  }
  return path;
}

DWORD PackTreeEntry(const TreeEntry& e) {
  return static_cast<DWORD>(e.level & 0xFF) | (e.open ? 0x100u : 0u);
}

TreeEntry UnpackTreeEntry(DWORD data) {
  TreeEntry e;
  e.level = static_cast<int>(data & 0xFF);
  e.open = (data & 0x100u) != 0;
  return e;
}

}  // namespace win16::commdlg
