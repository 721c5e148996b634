// What a message box shows, and the hook through which tests and scripts see and answer it.
#pragma once

#include <string>
#include <vector>

#include "win16/user.h"

namespace win16::user {

enum class BoxIcon { None, Stop, Question, Exclamation, Information };

struct MessageBoxInfo {
  HWND box;    // the box's own window (0 before it exists)
  HWND owner;  // as MessageBox was given it
  std::string text;
  std::string caption;
  UINT style = 0;
  BoxIcon icon = BoxIcon::None;
  std::vector<int> buttons;  // ids in the order shown (IDOK, IDCANCEL, ...)
  int defaultButton = 0;     // id of the default button
};

// Called by MessageBox once its window is shown, before its modal loop starts. A nonzero result
// is taken as the user's answer (one of `buttons`) and the box ends with it at once; 0 lets the
// box run its loop (so a test can press its buttons by input instead).
using MessageBoxResponder = int (*)(const MessageBoxInfo& info, void* context);
void SetMessageBoxResponder(MessageBoxResponder responder, void* context);
int RespondToMessageBox(const MessageBoxInfo& info);  // 0 when no responder is set

// Message boxes that are open, so dumps and scripts can tell a box from other windows.
void RegisterMessageBoxWindow(const MessageBoxInfo& info);
void UnregisterMessageBoxWindow(HWND box);
void ResetMessageBoxes();                              // as the desktop closes
const MessageBoxInfo* FindMessageBoxWindow(HWND box);  // null when `box` is no open box

}  // namespace win16::user
