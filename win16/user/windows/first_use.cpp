// The record of the program's first use and of the error boxes shown before it.
#include "win16/user/windows/first_use.h"

#include "win16/user/dialogs/box_responder.h"
#include "win16/user/private/window_record.h"

namespace win16::user {
namespace {

// Holds one record for the whole process: presses are tested until one counts as use, error texts
// are kept only up to that moment, and then both stay fixed until a reset.
struct FirstUse {
  bool used = false;
  std::optional<std::string> errorBefore;
};

FirstUse& Record() {
  static FirstUse record;
  return record;
}

bool IsPress(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

void NoteInputTaken(const MSG& msg) {
  FirstUse& r = Record();
  if (r.used || !IsPress(msg.message)) {
    return;
  }
  // The press is judged by the top-level window above its target, so clicking a button inside a
  // message box does not count.
  Window* w = FindWindowRecord(msg.hwnd);
  Window* top = w ? TopLevelOf(w) : nullptr;
  if (top != nullptr && FindMessageBoxWindow(top->handle) != nullptr) {
    return;
  }
  r.used = true;
}

void NoteErrorBox(const std::string& text) {
  // Each box before first use replaces the text of the previous one.
  if (!Record().used) {
    Record().errorBefore = text;
  }
}

bool ProgramUsed() {
  return Record().used;
}

std::optional<std::string> ErrorBeforeUse() {
  return Record().errorBefore;
}

void ResetFirstUse() {
  Record() = FirstUse{};
}

}  // namespace win16::user
