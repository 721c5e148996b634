// --help and --version: the platform answers them on standard output before the program starts;
// any other command line goes to the program unchanged.
#pragma once

#include <optional>
#include <string>

#include "win16/entry/program_info.h"
#include "win16/kernel/system_profile.h"

namespace win16::entry {

enum class InfoRequest { None, Help, Version };

// --help when any argument is exactly "--help", else --version when one is "--version".
InfoRequest FindInfoRequest(int argc, const char* const* argv);

// The usage: the program's own switches, the platform's environment variables and the files
// this copy reads, as `profile` resolves them. `command` is the name it was started by.
std::string HelpText(const ProgramInfo& info, const std::string& command,
                     const SystemProfile& profile);
std::string VersionText(const ProgramInfo& info, const std::string& command);

// Prints the answer to a request on the command line and gives the exit code (0); nothing when
// the command line asks for neither.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv);

}  // namespace win16::entry
