// The About box: the program's name, version and notice beside its icon.
#pragma once

#include "win16/types.h"

BOOL ABOUT_DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the About box modally over `owner`; a failure to open it has been reported.
void ShowAboutBox(HWND owner);
