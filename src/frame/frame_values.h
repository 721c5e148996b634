// The values the whole frame shares: instance, main window, application icon, the -N switch.
#pragma once

#include "frame/text_or_id.h"
#include "win16/types.h"

// The running copy's instance handle; 0 until start-up records it.
HINSTANCE GetAppInstance();
// Start-up records the instance once, before any resource is used.
void SetAppInstance(HINSTANCE instance);

// The main dialog records itself while it is initialised; never cleared afterwards.
void SetMainWindow(HWND window);
HWND GetMainWindow();  // 0 before the main dialog exists

// Icon resource 15000, loaded by start-up and destroyed at the end.
extern HICON AppIcon;

// The -N switch: 1 when the command line held a -N token; the bus scan then matches drives by
// their vendor only.
extern WORD VendorOnlySwitch;

// Splits the command line (the caller's text is left alone) and sets VendorOnlySwitch.
void ParseCommandLine(LPCSTR commandLine);
