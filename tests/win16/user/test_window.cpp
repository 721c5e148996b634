// The recording test window class.
#include "test_window.h"

#include <algorithm>

namespace win16::test {

// One log serves the whole process, because TestProc is a plain function that gets no context
// pointer. Entries and handlers therefore outlive a test until the fixture clears them.
MessageLog& MessageLog::Get() {
  static MessageLog log;
  return log;
}

std::vector<UINT> MessageLog::Of(HWND hwnd, std::vector<UINT> filter) const {
  std::vector<UINT> out;
  for (const Logged& e : entries_) {
    if (hwnd && e.hwnd != hwnd)
      continue;
    if (!filter.empty() && std::find(filter.begin(), filter.end(), e.message) == filter.end())
      continue;
    out.push_back(e.message);
  }
  return out;
}

int MessageLog::Count(HWND hwnd, UINT message) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Logged& e) {
    return (!hwnd || e.hwnd == hwnd) && e.message == message;
  }));
}

// The message is recorded before a handler runs, so it stays in the log even when a handler
// answers it, and messages sent from inside the handler come after it. A handler for this window
// wins over one stored under window 0. If the chosen handler returns nothing, DefWindowProc
// answers; the handler under 0 is not tried as a second choice.
LRESULT MessageLog::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  entries_.push_back(Logged{hwnd, message, wParam, lParam, GetKeyState(VK_SHIFT)});
  auto it = handlers_.find({hwnd.value, message});
  if (it == handlers_.end())
    it = handlers_.find({0, message});
  if (it != handlers_.end()) {
    Handler handler = it->second;  // the handler may replace itself
    if (std::optional<LRESULT> r = handler(hwnd, message, wParam, lParam))
      return *r;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {
LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MessageLog::Get().Handle(hwnd, message, wParam, lParam);
}
}  // namespace

void RegisterTestClass(UINT style, LPCSTR name) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = TestProc;
  wc.cbWndExtra = 8;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  ASSERT_TRUE(RegisterClass(&wc));
}

HWND MakeTopLevel(LPCSTR caption, DWORD style, int x, int y, int w, int h, HWND owner) {
  return CreateWindow("TestWindow", caption, style, x, y, w, h, owner, HMENU(), HINSTANCE(),
                      nullptr);
}

// The control id travels in the menu parameter, as CreateWindow expects for a child, and is cut to
// 16 bits on the way.
HWND MakeChild(HWND parent, int id, int x, int y, int w, int h, DWORD style) {
  return CreateWindow("TestWindow", "", WS_CHILD | style, x, y, w, h, parent,
                      HMENU(static_cast<WORD>(id)), HINSTANCE(), nullptr);
}

void WindowTest::SetUp() {
  desktop_ = std::make_unique<testing::TestDesktop>();
  MessageLog::Get().Clear();
  MessageLog::Get().ClearHandlers();
  RegisterTestClass();
}

// The desktop goes first, so that anything logged while it is taken down is cleared too.
void WindowTest::TearDown() {
  desktop_.reset();
  MessageLog::Get().Clear();
  MessageLog::Get().ClearHandlers();
}

}  // namespace win16::test
