// The z-order of top-level windows, owned popups kept above their owners.

#include <algorithm>

#include "win16/gdi.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

const std::vector<HWND>& TopLevels() {
  return windowSet().topLevels;
}

void RemoveFromZOrder(HWND hwnd) {
  auto& tops = windowSet().topLevels;
  std::erase(tops, hwnd);
}

// Owned windows always stay above their owners: after moving `hwnd` to the top, every window it
// owns (and theirs) moves above it, in their current order.
void RaiseTopLevel(HWND hwnd) {
  auto& tops = windowSet().topLevels;
  if (std::find(tops.begin(), tops.end(), hwnd) == tops.end())
    return;
  std::vector<HWND> group{hwnd};
  for (size_t i = 0; i < group.size(); ++i) {
    for (HWND t : tops) {
      Window* tw = FindWindowRecord(t);
      if (tw && tw->owner == group[i] && std::find(group.begin(), group.end(), t) == group.end())
        group.push_back(t);
    }
  }
  std::vector<HWND> moved;
  for (HWND t : tops)
    if (std::find(group.begin(), group.end(), t) != group.end())
      moved.push_back(t);
  // Keep the owned windows' relative order, but the owner itself goes beneath all of them.
  std::erase(moved, hwnd);
  moved.push_back(hwnd);
  std::erase_if(tops,
                [&](HWND t) { return std::find(group.begin(), group.end(), t) != group.end(); });
  tops.insert(tops.begin(), moved.begin(), moved.end());
}

}  // namespace win16::user
