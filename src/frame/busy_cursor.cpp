// The nested hourglass cursor: the outermost BeginBusy/EndBusy pair switches it on and off.
#include "frame/message_loop.h"
#include "win16/user.h"

namespace {

int16_t busyCount = 0;
HCURSOR cursorBeforeBusy;

}  // namespace

void BeginBusy() {
  if (busyCount++ == 0) {
    cursorBeforeBusy = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    ShowCursor(TRUE);
  }
}

void EndBusy() {
  if (busyCount <= 0) {
    return;
  }
  if (--busyCount == 0) {
    ShowCursor(FALSE);
    SetCursor(cursorBeforeBusy);
  }
}
