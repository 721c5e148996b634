// The EDIT control class (single line): registered with the other predefined controls.
#pragma once

#include "win16/types.h"

namespace win16::user {

void RegisterEditClass();

// How often the caret of the focused field blinks on or off.
constexpr UINT kEditCaretBlinkMs = 530;

}  // namespace win16::user
