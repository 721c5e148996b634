// Window procedures as 32-bit tokens (a host pointer does not fit a LONG), and the window's
// own procedure.

#include "win16/user/windows/window_procs.h"
#include "win16/gdi.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

std::vector<std::pair<WNDPROC, LONG>>& ProcTokens() {
  static std::vector<std::pair<WNDPROC, LONG>> tokens;
  return tokens;
}

}  // namespace

LONG TokenForProc(WNDPROC proc) {
  if (!proc)
    return 0;
  auto& tokens = ProcTokens();
  for (auto& [p, t] : tokens)
    if (p == proc)
      return t;
  LONG t = 0x7E000000 + static_cast<LONG>(tokens.size()) + 1;
  tokens.emplace_back(proc, t);
  return t;
}

WNDPROC ProcForToken(LONG token) {
  for (auto& [p, t] : ProcTokens())
    if (t == token)
      return p;
  return nullptr;
}

}  // namespace win16::user

using namespace win16::user;

WNDPROC GetWindowProc(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !proc)
    return nullptr;
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}
