// Whether the user has used the program's windows yet, and the error box shown before that: a
// program that ends after such a box ended through a start-up failure.
#pragma once

#include <optional>
#include <string>

#include "win16/user.h"

namespace win16::user {

// An input message taken from the queue: a key or mouse button press counts as use, unless it
// went to a message box (answering a box is not using the program).
void NoteInputTaken(const MSG& msg);
// An error box (stop icon) with this text is shown.
void NoteErrorBox(const std::string& text);

bool ProgramUsed();
// The text of the last error box shown before the user used any of the program's windows.
std::optional<std::string> ErrorBeforeUse();

void ResetFirstUse();  // tests

}  // namespace win16::user
