// What the dialog manager's files share: the per-dialog record and the helpers around it.
#pragma once

#include <cstddef>

#include "win16/gdi.h"
#include "win16/user.h"

namespace win16::user {

// Kept as the dialog window's control data for its whole life.
struct DialogState {
  HWND self;                 // the dialog window
  HFONT font{};              // the template's font (0: the system font)
  bool ownsFont = false;     // created for this dialog, deleted with it
  int baseX = 0, baseY = 0;  // dialog base units in pixels
  int defId = 0;             // DM_SETDEFID's id (0: none yet)
  bool ended = false;        // EndDialog was called
  int result = 0;
  bool modal = false;
  HWND savedFocus{};  // the control to give the focus back to on reactivation
};

// Registers the dialog class and the BUTTON, STATIC, LISTBOX and COMBOBOX controls once.
// Every entry point that creates such windows calls it first; so may tests that create
// controls on their own.
void EnsureDialogClasses();

// The record of a dialog made by the dialog manager, or null for any other window.
DialogState* GetDialogState(HWND hwnd);

// Creates a dialog from `size` bytes of template. Returns 0 (and leaves nothing behind) when the
// template is bad, a class is unknown or a window cannot be made.
HWND CreateDialogFromBytes(HINSTANCE instance, const BYTE* data, size_t size, HWND owner,
                           DLGPROC proc, LPARAM param);
// Runs a dialog made hidden by CreateDialogFromBytes as a modal one: disables the owner, shows
// the dialog, calls `onShown` once it is up, loops until EndDialog, calls `onEnding`, re-enables
// the owner and destroys the dialog. Returns EndDialog's value, -1 when the dialog went
// otherwise (destroyed by someone else, or the program quitting).
struct ModalHooks {
  void (*onShown)(HWND dialog, void* context) = nullptr;
  void (*onEnding)(HWND dialog, void* context) = nullptr;
  void* context = nullptr;
};
int RunModalDialog(HWND dialog, HWND owner, const ModalHooks* hooks = nullptr);
// The dialog whose modal loop runs innermost (the one the program waits in), or 0.
HWND InnermostModalDialog();

// The dialog's text for a mnemonic: the character after a single '&', upper-cased; 0 if none.
char MnemonicOf(const char* text);

// Moves the focus to `control` the way the dialog manager does: selects the text of controls
// with DLGC_HASSETSEL and keeps the default push button's outline right.
void DialogSetFocus(HWND dialog, HWND control);

// Called by push buttons when they gain or lose the focus: the focused push button shows the
// default outline; when the focus moves to anything else the outline returns to the default id.
void UpdateDefaultOutline(HWND dialog, HWND newFocus);

// The control of `dialog` that DM_GETDEFID names, or 0.
HWND DefaultButton(HWND dialog);

// Internal message: a control's "click" (the check box toggles, the push button notifies),
// used by mnemonics and arrow keys. Below WM_USER so it never meets a control's own range.
constexpr UINT kButtonClick = 0x00F5;

// The control's dialog code, from WM_GETDLGCODE.
UINT DialogCode(HWND control, MSG* msg = nullptr);

}  // namespace win16::user
