// Window procedures as the 32-bit tokens that GWL_WNDPROC and DWL_DLGPROC hold.
#pragma once

#include "win16/user.h"

namespace win16::user {

// The token of a procedure, made on its first use; 0 for none.
LONG TokenForProc(WNDPROC proc);
// The procedure of a token, or null for a value that is no token.
WNDPROC ProcForToken(LONG token);

}  // namespace win16::user
