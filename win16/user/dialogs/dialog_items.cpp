// Reading and setting the controls of a dialog by id: texts, numbers, check marks, messages.
#include <cstdio>

#include "win16/user.h"

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  if (control)
    SetWindowText(control, text ? text : "");
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  if (!buffer || size <= 0)
    return 0;
  buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    return 0;
  return GetWindowText(control, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[8];
  if (isSigned)
    snprintf(text, sizeof text, "%d", static_cast<int16_t>(value));
  else
    snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dialog, id, text);
}

// The text read as a decimal number: blanks first, a minus sign only when signed, then digits
// up to the end (trailing blanks allowed). Anything else, or a value outside the 16-bit range,
// gives 0 and a false `translated`.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated)
    *translated = FALSE;
  char text[64];
  if (!GetDlgItem(dialog, id))
    return 0;
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9')
    return 0;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    if (value > 65535)
      return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p)
    return 0;
  if (negative)
    value = -value;
  if (isSigned ? (value < -32768 || value > 32767) : value > 65535)
    return 0;
  if (translated)
    *translated = TRUE;
  return static_cast<UINT>(value);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    return 0;
  return static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    if (HWND control = GetDlgItem(dialog, id))
      SendMessage(control, BM_SETCHECK, id == checkId ? 1 : 0, 0);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    return 0;
  return SendMessage(control, message, wParam, lParam);
}
