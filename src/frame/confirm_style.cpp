// The message box style that a confirmation's style code stands for.
#include "frame/message_box.h"
#include "win16/user.h"

// Builds message box flags from three hex digits of the code: icon, buttons and default button,
// from high to low. A digit without a case falls back to the question icon, OK/Cancel or the first
// button. 0x321 gives stop, Yes/No/Cancel and the second button.
UINT ConfirmBoxStyle(WORD styleCode) {
  UINT style = 0;
  switch ((styleCode >> 8) & 0xF) {
    case 1:
      style |= MB_ICONINFORMATION;
      break;
    case 2:
      style |= MB_ICONEXCLAMATION;
      break;
    case 3:
      style |= MB_ICONSTOP;
      break;
    default:
      style |= MB_ICONQUESTION;
      break;
  }
  switch ((styleCode >> 4) & 0xF) {
    case 1:
      style |= MB_YESNO;
      break;
    case 2:
      style |= MB_YESNOCANCEL;
      break;
    default:
      style |= MB_OKCANCEL;
      break;
  }
  switch (styleCode & 0xF) {
    case 1:
      style |= MB_DEFBUTTON2;
      break;
    case 2:
      style |= MB_DEFBUTTON3;
      break;
    default:
      break;
  }
  return style;
}
