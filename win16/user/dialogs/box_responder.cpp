// The message-box responder hook and the registry of open message boxes.
#include <algorithm>

#include "win16/user/dialogs/box_responder.h"

namespace win16::user {

namespace {
// Holds one process-wide record with the answering hook and the list of open boxes, created on
// first use by R(). The hook's answer is filtered against the buttons of the box. Registered boxes
// are stored as copies, looked up by window handle.
struct Responder {
  MessageBoxResponder proc = nullptr;
  void* context = nullptr;
  std::vector<MessageBoxInfo> open;
};
Responder& R() {
  static Responder responder;
  return responder;
}
}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder, void* context) {
  R().proc = responder;
  R().context = context;
}

int RespondToMessageBox(const MessageBoxInfo& info) {
  if (!R().proc)
    return 0;
  int answer = R().proc(info, R().context);
  // Only a button the box shows can answer it.
  if (answer && std::find(info.buttons.begin(), info.buttons.end(), answer) == info.buttons.end())
    return 0;
  return answer;
}

void RegisterMessageBoxWindow(const MessageBoxInfo& info) {
  // Removing any earlier entry first keeps one per handle.
  UnregisterMessageBoxWindow(info.box);
  R().open.push_back(info);
}

void UnregisterMessageBoxWindow(HWND box) {
  std::erase_if(R().open, [&](const MessageBoxInfo& i) { return i.box == box; });
}

// The pointer goes stale once the list changes.
const MessageBoxInfo* FindMessageBoxWindow(HWND box) {
  for (const auto& i : R().open)
    if (i.box == box && box)
      return &i;
  return nullptr;
}

void ResetMessageBoxes() {
  // Drops the hook too, not just the boxes.
  R() = Responder{};
}

}  // namespace win16::user
