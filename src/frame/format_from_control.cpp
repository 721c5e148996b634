// Formatting with a dialog control's text as the format (layout-bound lines live in resources).
#include "frame/resources.h"

namespace {

constexpr int kControlFormatBufferSize = 512;
constexpr int kFormattedBufferSize = 1024;

}  // namespace

int FormatFromControlV(LPSTR dest, size_t destSize, HWND dialog, int controlId,
                       win16::PrintfArgList args) {
  if (dest == nullptr || destSize == 0) {
    return 0;
  }
  char format[kControlFormatBufferSize];
  if (GetDlgItemText(dialog, controlId, format, sizeof(format)) <= 0) {
    format[0] = '\0';
  }
  char formatted[kFormattedBufferSize];
  win16::FormatTextV(formatted, sizeof(formatted), format, args);
  // The destination is often smaller than the work buffer: never write past its size, and
  // report the length that actually landed there.
  lstrcpyn(dest, formatted,
           static_cast<int>(destSize < kFormattedBufferSize ? destSize : kFormattedBufferSize));
  return lstrlen(dest);
}
