// Preparing a copy of a dialog template with the program's font and the 3-D style written in.
#include <cstring>

#include "frame/dialogs.h"
#include "frame/frame_values.h"
#include "frame/resources.h"

namespace {

// Style (4 bytes), item count (1), x, y, cx, cy (2 each).
constexpr DWORD kFixedHeaderSize = 13;
constexpr BYTE kMenuIdMarker = 0xFF;

DWORD ReadStyle(const BYTE* t) {
  return static_cast<DWORD>(t[0]) | (static_cast<DWORD>(t[1]) << 8) |
         (static_cast<DWORD>(t[2]) << 16) | (static_cast<DWORD>(t[3]) << 24);
}

// The dialog styles all live in the low word of the little-endian style.
void AddStyle(BYTE* t, DWORD bits) {
  t[0] = static_cast<BYTE>(t[0] | (bits & 0xFF));
  t[1] = static_cast<BYTE>(t[1] | ((bits >> 8) & 0xFF));
}

// Offset of the byte behind a NUL-terminated field starting at `offset`, or 0 when the field
// runs past the end.
DWORD SkipText(const BYTE* t, DWORD size, DWORD offset) {
  while (offset < size && t[offset] != 0) {
    ++offset;
  }
  return offset < size ? offset + 1 : 0;
}

// Offset of the byte behind the caption's NUL (where the font record goes), or 0 when the
// header does not fit in the resource.
DWORD CaptionEnd(const BYTE* t, DWORD size) {
  if (size <= kFixedHeaderSize) {
    return 0;
  }
  DWORD offset = kFixedHeaderSize;
  if (t[offset] == kMenuIdMarker) {
    offset += 3;
  } else {
    offset = SkipText(t, size, offset);
  }
  if (offset == 0 || offset >= size) {
    return 0;
  }
  offset = SkipText(t, size, offset);  // class
  if (offset == 0) {
    return 0;
  }
  return SkipText(t, size, offset);  // caption
}

}  // namespace

HGLOBAL BuildDialogTemplateCopy(const BYTE* resource, DWORD resourceSize, bool insertFont,
                                bool add3DLook, WORD pointSize, LPCSTR faceName) {
  DWORD captionEnd = insertFont ? CaptionEnd(resource, resourceSize) : 0;
  if (insertFont && captionEnd == 0) {
    return HGLOBAL();  // not a template this code can edit: the dialog uses the resource
  }
  DWORD faceBytes = insertFont ? static_cast<DWORD>(strlen(faceName)) + 1 : 0;
  DWORD copySize = insertFont ? resourceSize + 2 + faceBytes : resourceSize;
  HGLOBAL copy = AllocGlobal(GMEM_MOVEABLE, copySize);
  if (!copy) {
    return HGLOBAL();
  }
  auto* out = static_cast<BYTE*>(GlobalLock(copy));
  if (!insertFont) {
    memcpy(out, resource, resourceSize);
    AddStyle(out, DS_3DLOOK);
  } else {
    memcpy(out, resource, captionEnd);
    AddStyle(out, DS_SETFONT | (add3DLook ? DS_3DLOOK : 0));
    out[captionEnd] = LOBYTE(pointSize);
    out[captionEnd + 1] = HIBYTE(pointSize);
    memcpy(out + captionEnd + 2, faceName, faceBytes);
    memcpy(out + captionEnd + 2 + faceBytes, resource + captionEnd, resourceSize - captionEnd);
  }
  GlobalUnlock(copy);
  return copy;
}

HGLOBAL PrepareDialogTemplate(TextOrId dialogTemplate) {
  HGLOBAL resource;
  DWORD size = 0;
  auto* data = static_cast<const BYTE*>(
      LoadResourceData(GetAppInstance(), dialogTemplate, RT_DIALOG, &resource, &size));
  if (data == nullptr) {
    return HGLOBAL();
  }
  HGLOBAL copy;
  if (size >= kFixedHeaderSize) {
    bool hasFont = (ReadStyle(data) & DS_SETFONT) != 0;
    if (hasFont || !FontsCreated()) {
      if (Has3D()) {
        copy = BuildDialogTemplateCopy(data, size, false, true, 0, "");
      }
    } else {
      copy =
          BuildDialogTemplateCopy(data, size, true, Has3D(), GetGuiPointSize(), GetGuiFaceName());
    }
  }
  FreeResourceData(&resource);
  return copy;
}
