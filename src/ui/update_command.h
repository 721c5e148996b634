// The Update command: from the file dialogs through the progress dialog to the final message.
#pragma once

#include "win16/types.h"

// Replaces the firmware of the main dialog's selected drive (or, with Shift and Ctrl held when
// the command was given, writes the image to a dump file). Every outcome has been shown when it
// returns.
void UpdateSelectedUnit(HWND mainDialog);

// The steps of the command that work on texts alone.

// 'a'-'z' become 'A'-'Z' byte by byte; every other byte stays.
void UpperCasePath(LPSTR path);
// Drops leading blanks and turns every later run of blanks into one blank, in place.
void PackBlanks(LPSTR text);
