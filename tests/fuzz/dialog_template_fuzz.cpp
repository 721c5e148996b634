// Dialog templates: any bytes through CreateDialogIndirect and DialogBoxIndirect on the headless
// desktop, then painted, composed on the screen and given a few keys. A template is either made
// into a dialog or refused as a missing one would be; a modal dialog ends when its procedure
// ends it; nothing is left behind.
#include <cstring>
#include <vector>

#include "tests/fuzz/support/fuzz_desktop.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

constexpr UINT kEndLater = WM_USER + 77;
constexpr int kEndCode = 7;

// How the procedure ends a modal dialog: at once in WM_INITDIALOG, or from a message posted then
// (so the modal loop has to run to see it).
bool endAtInit = true;

BOOL FuzzDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    if (endAtInit)
      EndDialog(dialog, kEndCode);
    else
      PostMessage(dialog, kEndLater, 0, 0);
    return TRUE;
  }
  if (message == kEndLater) {
    EndDialog(dialog, kEndCode);
    return TRUE;
  }
  return FALSE;
}

BOOL Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Desktop();
  return 0;
}

// Input: a mode byte (bit 0: modal; bit 1: end later; bit 2: with an owner), then the template.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Desktop();
  fuzz::FuzzInput in(data, size);
  BYTE mode = in.Byte();
  std::string bytes = in.Rest();
  endAtInit = (mode & 2) == 0;

  HWND owner{};
  if (mode & 4) {
    owner = CreateWindowEx(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
    fuzz::Check(owner != HWND(), "the owner window can be made");
  }

  if (mode & 1) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    fuzz::Check(block != HGLOBAL(), "the template block can be allocated");
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    int result = DialogBoxIndirect(HINSTANCE(), block, owner, FuzzDialogProc);
    fuzz::Check(result == kEndCode || result == -1,
                "a modal dialog returns what EndDialog gave, or -1 when it cannot be made");
    GlobalFree(block);
    if (owner)
      fuzz::Check(IsWindowEnabled(owner), "the owner takes input again after a modal dialog");
  } else {
    // The bare pointer form may read up to a segment; the data sits in a block that large.
    std::vector<BYTE> segment(0x10000, 0);
    std::memcpy(segment.data(), bytes.data(), std::min(bytes.size(), segment.size()));
    HWND dialog = CreateDialogIndirect(HINSTANCE(), segment.data(), owner, FuzzDialogProc);
    if (dialog) {
      ShowWindow(dialog, SW_SHOWNORMAL);
      UpdateWindow(dialog);
      for (int vk : {VK_TAB, VK_DOWN, VK_TAB, VK_RETURN}) win16::testing::PressKey(vk);
      win16::testing::PumpMessages(dialog, 1000);
      win16::testing::CaptureDesktop();
    }
  }
  win16::testing::PumpMessages(HWND(), 1000);
  win16::testing::CaptureDesktop();
  for (HWND window : TopLevelWindows()) DestroyWindow(window);
  fuzz::Check(TopLevelWindows().empty(), "every window can be destroyed");
  win16::testing::ClearQuit();
  return 0;
}
