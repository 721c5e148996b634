// The progress dialog of an update: stages, percentage bar, elapsed seconds, and its end box.
#pragma once

#include "scsi/aspi_binding.h"
#include "win16/kernel.h"
#include "win16/types.h"

// Stage items of the progress dialog; any other item deselects every stage.
constexpr int kStageNone = -1;

// Opens the progress dialog owned by `owner`, disables the owner, takes the capture and the
// hourglass and installs SCSI_CALLBACK as the idle hook. FALSE on failure (already reported).
BOOL ProgressBegin(HWND owner, LPCSTR deviceText, LPCSTR fileName);
// Lights stage item 105-108 alone and enables or disables the bar; other items disable all.
void ProgressStage(int item, BOOL barEnabled);
// The bar's percentage (0-100; more shows as 100).
void ProgressPercent(WORD value);
// Refreshes the elapsed seconds and dispatches pending messages; PumpPending's result.
BOOL ProgressIdle();

// Gives back the capture, hourglass and hook, shows one box (information for 8000, else stop)
// over the progress dialog, then closes it and enables the owner. Nothing while it is closed.
void ProgressEndV(UINT stringId, win16::PrintfArgList args);
template <class... A>
void ProgressEnd(UINT stringId, const A&... args) {
  ProgressEndV(stringId, win16::PrintfArgs<A...>(args...));
}

// The progress dialog while it is open, else 0.
HWND ProgressWindow();

// The idle hook installed while the progress dialog is open.
BOOL SCSI_CALLBACK(SrbExec* request);
BOOL PROGRESS_DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
