// Message boxes: title and modality rules, and the formatted warning, error and confirm boxes.
#pragma once

#include "frame/text_or_id.h"
#include "win16/kernel.h"
#include "win16/types.h"

// Without an owner the box is task-modal (unless system-modal was asked for) and takes its title
// from the main window, else from the program's name, else from the executable's file name.
int AppMessageBox(HWND owner, LPCSTR text, UINT style);

int WarningBoxV(HWND owner, UINT stringId, win16::PrintfArgList args);
int ErrorBoxV(HWND owner, UINT stringId, win16::PrintfArgList args);
// styleCode: bits 11-8 the icon, 7-4 the buttons, 3-0 the default button (see ConfirmBoxStyle).
int ConfirmBoxV(HWND owner, WORD styleCode, UINT stringId, win16::PrintfArgList args);

template <class... A>
int WarningBox(HWND owner, UINT stringId, const A&... args) {
  return WarningBoxV(owner, stringId, win16::PrintfArgs<A...>(args...));
}
template <class... A>
int ErrorBox(HWND owner, UINT stringId, const A&... args) {
  return ErrorBoxV(owner, stringId, win16::PrintfArgs<A...>(args...));
}
template <class... A>
int ConfirmBox(HWND owner, WORD styleCode, UINT stringId, const A&... args) {
  return ConfirmBoxV(owner, styleCode, stringId, win16::PrintfArgs<A...>(args...));
}

// The MB_ style a ConfirmBox style code stands for.
UINT ConfirmBoxStyle(WORD styleCode);

// Cuts a caption in place before the first blank that is followed by '(', '[', '<', '{' or by
// "- ", so "Name - document" and "Name (part)" give "Name".
void CutTitleText(LPSTR caption);

// A text is returned as it is; an id as "#<decimal>" in one buffer shared by all callers, so the
// result is to be used at once.
LPCSTR ResourceIdText(TextOrId textOrId);
