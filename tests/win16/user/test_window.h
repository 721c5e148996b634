// A window class for the window-layer tests: it records every message it gets, and a test can
// give any window its own answer to a message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/testing/test_desktop.h"
#include "win16/user.h"

namespace win16::test {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  SHORT shiftState;  // GetKeyState(VK_SHIFT) while the message was handled
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Records messages of every window of the test class; a handler may answer instead of
// DefWindowProc (returning a value) or let it run (returning nothing).
class MessageLog {
 public:
  static MessageLog& Get();
  void Clear() { entries_.clear(); }
  const std::vector<Logged>& Entries() const { return entries_; }
  // The messages of `hwnd` (all windows when 0) among `filter` (everything when empty), in order.
  std::vector<UINT> Of(HWND hwnd, std::vector<UINT> filter = {}) const;
  int Count(HWND hwnd, UINT message) const;
  void OnMessage(HWND hwnd, UINT message, Handler handler) {
    handlers_[{hwnd.value, message}] = handler;
  }
  void ClearHandlers() { handlers_.clear(); }

  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::vector<Logged> entries_;
  std::map<std::pair<WORD, UINT>, Handler> handlers_;
};

// Registers the test class "TestWindow" (CS_DBLCLKS unless told otherwise, white background,
// arrow cursor, 8 extra window bytes) and clears the log.
void RegisterTestClass(UINT style = CS_DBLCLKS, LPCSTR name = "TestWindow");

HWND MakeTopLevel(LPCSTR caption, DWORD style, int x, int y, int w, int h, HWND owner = HWND());
HWND MakeChild(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE);

// Test fixture base: a fresh headless desktop with the test class registered.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  MessageLog& Log() { return MessageLog::Get(); }
  std::unique_ptr<testing::TestDesktop> desktop_;
};

}  // namespace win16::test
