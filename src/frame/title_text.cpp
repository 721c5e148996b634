// Cutting a window caption down to the name that titles a message box.
#include "frame/message_box.h"

void CutTitleText(LPSTR caption) {
  for (LPSTR p = caption; *p != '\0'; ++p) {
    if (*p != ' ') {
      continue;
    }
    char next = p[1];
    if (next == '(' || next == '[' || next == '<' || next == '{' || (next == '-' && p[2] == ' ')) {
      *p = '\0';
      return;
    }
  }
}
