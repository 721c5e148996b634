// Driver notices: standard error and the system's message box.
#include "win16/drivers/common/driver_notice.h"

#include <cstdio>

#include "win16/user.h"

namespace win16::drivers {

void ShowDriverNotice(const std::string& caption, const std::string& text) {
  std::string lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos)
      end = text.size();
    if (end > from)
      lines += "win16: " + caption + ": " + text.substr(from, end - from) + "\n";
    from = end + 1;
  }
  // One write, so that the lines stay together beside the worker's trace.
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
  MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

}  // namespace win16::drivers
