// The headless desktop that window-system harnesses share for the whole process, made before the
// first input so that the libraries' one-time set-up (fontconfig's configuration) is not taken for
// a leak of the input that happened to come first.
#pragma once

#include "win16/testing/test_desktop.h"

namespace fuzz {

// Opens it (with the scratch drive as drive C) and loads the stock fonts on the first call.
win16::testing::TestDesktop& Desktop();

}  // namespace fuzz
