// Runs an automation script between message dispatches, as a user would act.
#pragma once

#include <memory>
#include <string>

#include "win16/display/backend.h"

namespace win16::automation {

// Reads and checks the script at `path` (host path). On a bad script it prints the line and the
// reason on standard error and returns false; the caller then ends the process with code 3.
bool LoadScript(const std::string& path);
bool ScriptLoaded();

// Puts the loaded script's input road in front of a display backend: the script's clicks and
// keys arrive through it like the user's own.
std::unique_ptr<display::Backend> WrapBackendForScript(std::unique_ptr<display::Backend> backend);

// Starts running the loaded script from the window system's idle hook (the desktop must be open).
// A failed expectation or a timed-out wait prints the script line and the reason on standard
// error and ends the process with exit code 3.
void StartScript();

// The exit code a failed script ends the process with.
constexpr int kScriptFailureExitCode = 3;

}  // namespace win16::automation
