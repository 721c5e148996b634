// Creating the program's modeless and modal dialogs from prepared template copies.
#include "frame/dialogs.h"

#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"

// Creates dialogs from a prepared template copy when there is one, otherwise straight from the
// resource. Both functions free the copy themselves and report a failed creation, but only
// RunModal makes and frees its own procedure instance.
HWND CreateModeless(TextOrId dialogTemplate, HWND owner, DLGPROC proc) {
  HWND dialog;
  HGLOBAL copy = PrepareDialogTemplate(dialogTemplate);
  if (copy) {
    dialog = CreateDialogIndirect(GetAppInstance(), GlobalLock(copy), owner, proc);
    FreeGlobal(&copy);
  } else {
    dialog = CreateDialog(GetAppInstance(), dialogTemplate, owner, proc);
  }
  if (!dialog) {
    ErrorBox(HWND(), IDS_ERR_CREATE_DIALOG, ResourceIdText(dialogTemplate));
  }
  return dialog;
}

int RunModal(TextOrId dialogTemplate, HWND owner, DLGPROC proc) {
  DLGPROC instance = MakeProc(proc);
  if (instance == nullptr) {
    return -1;
  }
  int result;
  HGLOBAL copy = PrepareDialogTemplate(dialogTemplate);
  if (copy) {
    result = DialogBoxIndirect(GetAppInstance(), copy, owner, instance);
    FreeGlobal(&copy);
  } else {
    result = DialogBox(GetAppInstance(), dialogTemplate, owner, instance);
  }
  // A dialog procedure that ends with -1 would look like a failed creation here.
  if (result == -1) {
    ErrorBox(HWND(), IDS_ERR_CREATE_DIALOG, ResourceIdText(dialogTemplate));
  }
  // The dialog calls through this instance while it runs, so it is freed only after the modal call
  // returns.
  FreeProc(instance);
  return result;
}
