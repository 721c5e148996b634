// Message boxes: the title and modality rules and the formatted warning, error and confirm boxes.
#include "frame/message_box.h"

#include "frame/frame_values.h"
#include "resources/resource_ids.h"
#include "win16/user.h"

namespace {

constexpr int kTitleBufferSize = 200;
constexpr int kFormatBufferSize = 512;
constexpr int kTextBufferSize = 1024;

// The text behind the last '\', stepping over double-byte characters whole so that a trail byte
// equal to '\' is not taken for a separator.
LPCSTR FileNamePart(LPCSTR path) {
  LPCSTR name = path;
  for (LPCSTR p = path; *p != '\0'; ++p) {
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0') {
      ++p;
    } else if (*p == '\\') {
      name = p + 1;
    }
  }
  return name;
}

void DefaultTitle(LPSTR title) {
  if (LoadString(GetAppInstance(), IDS_PROGRAM_NAME, title, kTitleBufferSize) > 0) {
    return;
  }
  char path[kTitleBufferSize];
  if (GetModuleFileName(GetAppInstance(), path, sizeof(path)) <= 0) {
    path[0] = '\0';
  }
  lstrcpyn(title, FileNamePart(path), kTitleBufferSize);
}

int FormattedBox(HWND owner, UINT stringId, UINT style, LPCSTR fallback,
                 win16::PrintfArgList args) {
  // A missing message string is no error: the fallback names its id instead.
  char format[kFormatBufferSize];
  char text[kTextBufferSize];
  if (LoadString(GetAppInstance(), stringId, format, sizeof(format)) > 0) {
    win16::FormatTextV(text, sizeof(text), format, args);
  } else {
    win16::FormatText(text, sizeof(text), fallback, stringId);
  }
  return AppMessageBox(owner, text, style);
}

}  // namespace

int AppMessageBox(HWND owner, LPCSTR text, UINT style) {
  HWND titleSource = owner;
  if (!owner) {
    titleSource = GetMainWindow();
    if ((style & (MB_SYSTEMMODAL | MB_TASKMODAL)) == 0) {
      style |= MB_TASKMODAL;
    }
  }
  char title[kTitleBufferSize];
  if (titleSource) {
    if (GetWindowText(titleSource, title, sizeof(title)) <= 0) {
      title[0] = '\0';
    }
    CutTitleText(title);
  } else {
    DefaultTitle(title);
  }
  return MessageBox(owner, text, title, style);
}

int WarningBoxV(HWND owner, UINT stringId, win16::PrintfArgList args) {
  return FormattedBox(owner, stringId, MB_ICONEXCLAMATION, "Warning: #%d", args);
}

int ErrorBoxV(HWND owner, UINT stringId, win16::PrintfArgList args) {
  return FormattedBox(owner, stringId, MB_ICONSTOP, "Error: #%d", args);
}

int ConfirmBoxV(HWND owner, WORD styleCode, UINT stringId, win16::PrintfArgList args) {
  return FormattedBox(owner, stringId, ConfirmBoxStyle(styleCode), "Confirm: #%d", args);
}
