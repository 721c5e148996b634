// The harnesses' shared headless desktop.
#include "tests/fuzz/support/fuzz_desktop.h"

#include "tests/fuzz/support/scratch_drive.h"
#include "win16/gdi.h"

namespace fuzz {

// The first call builds the desktop; later calls return the same one, which is never deleted and
// so outlasts every input.
win16::testing::TestDesktop& Desktop() {
  static win16::testing::TestDesktop* desktop = [] {
    ScratchRoot();
    auto* made = new win16::testing::TestDesktop();
    // The handles are dropped; only the asking matters here.
    for (int font : {SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, DEFAULT_GUI_FONT})
      GetStockObject(font);
    return made;
  }();
  return *desktop;
}

}  // namespace fuzz
