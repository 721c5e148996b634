// Asking the user for a file with the common Open or Save As dialog.
#include "frame/frame_values.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"
#include "win16/commdlg.h"

namespace {

// Fills an OPENFILENAME from the caller's options and shows the Open or Save As dialog. Filter and
// title may each be text, a resource id or null; ids are resolved first, and the chosen path comes
// back in fileBuffer.
constexpr int kTitleBufferSize = 200;

}  // namespace

BOOL FileNameDialog(HWND owner, LPSTR fileBuffer, TextOrId filter, TextOrId title, WORD options) {
  if (!owner) {
    owner = GetMainWindow();
  }

  HGLOBAL filterResource;
  LPCSTR filterText = filter;
  if (filter != nullptr && IS_INTRESOURCE(filter)) {
    filterText = static_cast<LPCSTR>(LoadResourceData(
        GetAppInstance(), filter, MAKEINTRESOURCE(RT_APP_DATA), &filterResource, nullptr));
  }
  char titleBuffer[kTitleBufferSize];
  LPCSTR titleText = title;
  if (title != nullptr && IS_INTRESOURCE(title)) {
    // A title that fails to load becomes null, which gives the dialog its default caption.
    titleText =
        LoadText(RESOURCE_ID(title), titleBuffer, sizeof(titleBuffer)) > 0 ? titleBuffer : nullptr;
  }

  OPENFILENAME ofn{};
  ofn.lStructSize = kOpenFileNameSize16;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterText;
  ofn.lpstrFile = fileBuffer;
  ofn.nMaxFile = kFileNameBufferSize;
  ofn.lpstrTitle = titleText;
  ofn.Flags = OFN_HIDEREADONLY;
  // kNoExistenceChecks wins over the other options: with it set, a save asks nothing before
  // overwriting.
  if ((options & kNoExistenceChecks) == 0) {
    if (options & kFileMustExist) {
      ofn.Flags |= OFN_FILEMUSTEXIST;
    }
    if (options & kSaveDialog) {
      ofn.Flags |= OFN_OVERWRITEPROMPT;
    }
  }
  BOOL chosen = (options & kSaveDialog) ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  // The filter text may point into this resource, so it has to stay loaded until the dialog has
  // closed.
  FreeResourceData(&filterResource);
  return chosen;
}
