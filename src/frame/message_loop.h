// The message loop, the list of modeless dialogs that get dialog keys, and the busy cursor.
#pragma once

#include "win16/types.h"

constexpr WORD kMaxModeless = 10;

// Appends the window (again, if it is listed already); false when 10 windows are listed.
BOOL RegisterModeless(HWND window);
// Removes the first entry equal to the window; false when it was not listed.
BOOL UnregisterModeless(HWND window);
// The listed windows in registration order, for inspection.
WORD ModelessCount();
HWND ModelessAt(WORD index);

// Runs until WM_QUIT and returns its 16-bit parameter.
WORD RunMessageLoop();
// Dispatches every waiting message. True when the queue is empty; false right after it took a
// WM_QUIT (which is used up; later messages stay waiting).
BOOL PumpPending();

// Nested hourglass: only the outermost pair changes the cursor.
void BeginBusy();
void EndBusy();
