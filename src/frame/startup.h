// Setting the frame up and down, and finding and activating the first copy's main window.
#pragma once

#include <cstdint>

#include "frame/text_or_id.h"
#include "win16/types.h"

// "No text" for FindWindowByText: all bits set, distinct from every id and every text; it
// stands for a null class or caption.
inline const TextOrId kNoText = reinterpret_cast<TextOrId>(~static_cast<uintptr_t>(0));

// Records the instance and sets up the fonts and the 3-D look; a second call does nothing.
BOOL InitFrame(HINSTANCE instance);
// Undoes the 3-D look and deletes the fonts.
void ExitFrame();

// FindWindow by class and caption, each a text, a string id or kNoText; 0 when a string is
// missing (reported) or no window matches.
HWND FindWindowByText(TextOrId className, TextOrId caption);
// Restores the window if it is minimised and brings it to the top; 0, with nothing done, unless
// it is a visible, enabled window.
HWND ActivateWindow(HWND window);
