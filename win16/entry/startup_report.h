// The line on standard error for a program that ended through a start-up failure: an error box
// before the user could use any of its windows. It names the files read and where they were.
#pragma once

#include <string>

namespace win16::entry {

// The line (without the newline), or empty when the program did not end that way.
std::string StartupFailureLine(const std::string& command);

// Writes that line on standard error, if there is one. Called when the program has ended.
void ReportStartupFailure(const std::string& command);

}  // namespace win16::entry
