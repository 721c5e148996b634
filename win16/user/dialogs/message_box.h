// Message boxes: the icons we draw, the button sets, and the system's "cannot find" box.
#pragma once

#include <vector>

#include "win16/gdi/platform_gdi.h"
#include "win16/user.h"
#include "win16/user/dialogs/box_responder.h"

namespace win16::user {

// The picture of a box icon (32 x 32) in the system's look, and an icon handle of it kept for
// the process.
gdi::IconImage MessageBoxIconImage(BoxIcon icon);
gdi::IconImage MessageBoxIconImage95(BoxIcon icon);
HICON MessageBoxIcon(BoxIcon icon);

BoxIcon BoxIconOf(UINT style);
// The button ids of a style's MB_TYPEMASK part, in the order shown; the default button's id.
std::vector<int> BoxButtons(UINT style);
int BoxDefaultButton(UINT style);

// Shows "Cannot find FILE" the way the system reports a library that is not there. Installed as
// the kernel's missing-module notifier by InstallMissingModuleBox (the window system does that
// at start, and the dialog manager again whenever it registers its classes).
void ShowMissingModuleBox(const char* fileName);
void InstallMissingModuleBox();

}  // namespace win16::user
