// What the image code needs of the frame and the progress dialog, for a program that runs the
// engine alone: no progress dialog is open, so the progress calls do nothing, as the dialog's own
// do while it is closed, and a global block is freed as the frame frees it. Linking only the
// engine and the KERNEL layer keeps the display and font libraries out of the process's start.
#include "frame/resources.h"
#include "ui/progress.h"

void ProgressStage(int, BOOL) {}

void ProgressPercent(WORD) {}

void ProgressEndV(UINT, win16::PrintfArgList) {}

void FreeGlobal(HGLOBAL* handle) {
  if (handle != nullptr && *handle) {
    GlobalFree(*handle);
    *handle = HGLOBAL();
  }
}
