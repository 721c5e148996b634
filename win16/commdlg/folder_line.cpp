// The file dialog's folder line, shortened from the middle to its control's width.
#include "win16/commdlg/folder_line.h"

#include <vector>

#include "win16/commdlg.h"
#include "win16/commdlg/file_name_resolution.h"
#include "win16/gdi.h"

namespace win16::commdlg {

namespace {
constexpr const char* kEllipsis = "...";
}  // namespace

std::string FolderLineText(const std::string& folder, int width,
                           const std::function<int(const std::string&)>& measure) {
  if (measure(folder) <= width)
    return folder;
  std::vector<size_t> at = SeparatorOffsets(folder);
  // The root ("Z:\") and at least one folder after it are needed to shorten anything.
  if (at.size() < 2)
    return folder;
  const std::string root = folder.substr(0, at.front() + 1);
  // Drop folders after the root one by one, from the first on, until the rest fits.
  std::string shortest;
  for (size_t i = 1; i < at.size(); ++i) {
    std::string candidate = root + kEllipsis + folder.substr(at[i]);
    shortest = candidate;
    if (measure(candidate) <= width)
      return candidate;
  }
  return shortest;
}

void SetFolderLine(HWND dialog, const std::string& folder) {
  HWND line = GetDlgItem(dialog, stc1);
  if (!line)
    return;
  RECT r;
  GetClientRect(line, &r);
  HDC dc = GetDC(line);
  HGDIOBJ old =
      dc ? SelectObject(dc, HGDIOBJ(static_cast<WORD>(SendMessage(line, WM_GETFONT, 0, 0))))
         : HGDIOBJ();
  auto measure = [dc](const std::string& text) {
    SIZE size{0, 0};
    if (dc)
      GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  std::string shown = FolderLineText(folder, r.right - r.left, measure);
  if (dc) {
    if (old)
      SelectObject(dc, old);
    ReleaseDC(line, dc);
  }
  SetWindowText(line, shown.c_str());
}

}  // namespace win16::commdlg
