// The items of the file dialogs' owner-drawn lists: the folder tree with its open and closed
// folders, and the drives with the picture of their type.
#pragma once

#include <string>

#include "win16/user.h"

namespace win16::commdlg {

enum class ListPicture { OpenFolder, ClosedFolder, FixedDrive };

// Draws one item (WM_DRAWITEM): the picture `indent` pixels in, the text after it, and for a
// selected item the text in the highlight colours.
void DrawPictureItem(const DRAWITEMSTRUCT& dis, const std::string& text, int indent,
                     ListPicture picture);

}  // namespace win16::commdlg
