// The system's sounds: MessageBeep and message boxes play the desktop's sound theme.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::user {

// The freedesktop sound name for a MessageBeep kind or a message box's icon style
// (MB_ICONHAND "dialog-error", MB_ICONQUESTION "dialog-question", MB_ICONEXCLAMATION
// "dialog-warning", MB_ICONASTERISK "dialog-information"; 0, 0xFFFF and anything else "bell").
const char* SystemSoundName(UINT kind);

// Plays the sound of `kind` where a person watches the display (the SDL window); a headless
// desktop plays nothing. Either way the name is noted for the tests (SystemSoundsAsked).
void PlaySystemSound(UINT kind);

// The names asked for since the desktop opened (or since the last ForgetSystemSounds), oldest
// first, whether or not they were heard; the latest kSoundsKept of them.
constexpr size_t kSoundsKept = 1024;
const std::vector<std::string>& SystemSoundsAsked();
void ForgetSystemSounds();

}  // namespace win16::user
