// The main window: the list of updatable drives, their options, and the commands it starts.
#pragma once

#include "scsi/bus_scan.h"
#include "win16/types.h"
#include "win16/user.h"

// Posted by start-up once the main dialog is shown, so it paints before the slow scan starts.
constexpr UINT WM_STARTUP_SCAN = WM_USER + 3000;

constexpr int kUnitLineSize = 200;

BOOL MAIN_DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Rescans the bus and rebuilds the list, keeping the selected line index where it still exists.
// When no drive is left the dialog is destroyed (the scan has said why), which ends the program.
void RefreshUnitList(HWND dialog);
// Sets the check box and the unit type list from the selected line's valid-unit entry.
void ShowUnitOptions(HWND dialog);
// The list line of a drive, formatted by the dialog's hidden format controls (200 bytes).
void FormatUnitLine(LPSTR buffer, HWND dialog, const DeviceRecord* record);
// Whether the drive gets the extended (chunked) download under its entry's flag.
bool ExtendedWriteSupported(const DeviceRecord* record);

// The device table record of the list's selected line, or null when nothing is selected.
DeviceRecord* SelectedUnit(HWND dialog);

// Where the header text goes so that its columns sit over the list's text: the list's left edge
// plus the border allowance, and the list's width less both allowances.
struct HeaderPlacement {
  int16_t left;
  int16_t width;
};
HeaderPlacement AlignHeaderToList(int16_t listLeft, int16_t listWidth, WORD windowsVersion);
