// Dialog creation from prepared template copies carrying the program's font and the 3-D style.
#pragma once

#include "frame/fonts.h"
#include "frame/look_3d.h"
#include "frame/text_or_id.h"
#include "frame/windows_version.h"
#include "win16/kernel.h"
#include "win16/types.h"
#include "win16/user.h"

// A moveable global block with a prepared copy of the template, owned by the caller; 0 when the
// dialog is to be made from the resource itself.
HGLOBAL PrepareDialogTemplate(TextOrId dialogTemplate);

// Builds the prepared copy from template bytes (the resource's size, which may exceed the
// template): the font record inserted when `insertFont`, DS_3DLOOK added when `add3DLook`.
// The copy comes back unlocked; 0 when the memory cannot be had (reported with 11005).
HGLOBAL BuildDialogTemplateCopy(const BYTE* resource, DWORD resourceSize, bool insertFont,
                                bool add3DLook, WORD pointSize, LPCSTR faceName);

// A modeless dialog, or 0 (reported with 11004). The caller makes and later frees `proc`.
HWND CreateModeless(TextOrId dialogTemplate, HWND owner, DLGPROC proc);
// A modal dialog: EndDialog's value, or -1 (reported with 11004, or 11012 by MakeProc).
int RunModal(TextOrId dialogTemplate, HWND owner, DLGPROC proc);
