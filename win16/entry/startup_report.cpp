// The start-up failure line: the message shown and the files read.
#include "win16/entry/startup_report.h"

#include <cstdio>

#include "win16/gdi/code_page.h"
#include "win16/kernel/files_read.h"
#include "win16/user/windows/first_use.h"

namespace win16::entry {

std::string StartupFailureLine(const std::string& command) {
  auto error = user::ErrorBeforeUse();
  if (!error || user::ProgramUsed()) {
    return {};
  }
  // The box's text is in the program's code page and may hold line breaks.
  std::string message = gdi::SystemTextToUtf8(error->data(), static_cast<int>(error->size()));
  for (char& c : message) {
    if (c == '\n' || c == '\r' || c == '\t') {
      c = ' ';
    }
  }
  size_t slash = command.rfind('/');
  std::string name = slash == std::string::npos ? command : command.substr(slash + 1);
  return name + ": ended at start-up after the message \"" + message +
         "\"; files read: " + DescribeFilesRead();
}

void ReportStartupFailure(const std::string& command) {
  std::string line = StartupFailureLine(command);
  if (!line.empty()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace win16::entry
