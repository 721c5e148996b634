// Strings, icons and raw resources of the program, each failure reported where it happens.
#include "frame/resources.h"

#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kTypeTextBufferSize = 100;
// A lock count lives in one byte, so this many unlocks always reach the unlocked state.
constexpr int kMaxLockCount = 0x100;

}  // namespace

int LoadText(UINT id, LPSTR buffer, int size) {
  int length = LoadString(GetAppInstance(), id, buffer, size);
  if (length <= 0) {
    if (buffer != nullptr && size > 0) {
      buffer[0] = '\0';
    }
    ErrorBox(HWND(), IDS_ERR_LOAD_STRING, id);
    return 0;
  }
  return length;
}

HICON LoadIconResource(TextOrId icon) {
  HICON handle = LoadIcon(GetAppInstance(), icon);
  if (!handle) {
    ErrorBox(HWND(), IDS_ERR_LOAD_ICON, ResourceIdText(icon));
  }
  return handle;
}

LPVOID LoadResourceData(HINSTANCE module, TextOrId name, TextOrId type, HGLOBAL* handle,
                        DWORD* size) {
  // The type gets a buffer of its own so that it and the name can stand in one message.
  char typeText[kTypeTextBufferSize];
  if (IS_INTRESOURCE(type)) {
    win16::FormatText(typeText, sizeof(typeText), "#%d", RESOURCE_ID(type));
  } else {
    lstrcpyn(typeText, type, sizeof(typeText));
  }

  HGLOBAL loaded;
  LPVOID data = nullptr;
  DWORD foundSize = 0;
  HRSRC found = FindResource(module, name, type);
  if (found) {
    foundSize = SizeofResource(module, found);
    loaded = LoadResource(module, found);
    if (loaded) {
      data = LockResource(loaded);
      if (data == nullptr) {
        FreeResource(loaded);
        loaded = HGLOBAL();
      }
    }
  }
  if (data == nullptr) {
    ErrorBox(HWND(), IDS_ERR_LOAD_RESOURCE, typeText, ResourceIdText(name));
  }
  if (handle != nullptr) {
    *handle = loaded;
  }
  if (size != nullptr) {
    *size = foundSize;
  }
  return data;
}

void FreeResourceData(HGLOBAL* handle) {
  if (handle == nullptr || !*handle) {
    return;
  }
  if (LockResource(*handle) == nullptr) {
    return;
  }
  // Undo every lock, the one just taken and any the caller still holds.
  for (int i = 0; i < kMaxLockCount && GlobalUnlock(*handle); ++i) {
  }
  FreeResource(*handle);
  *handle = HGLOBAL();
}

HGLOBAL AllocGlobal(UINT flags, DWORD size) {
  HGLOBAL block = GlobalAlloc(flags, size);
  if (!block) {
    ErrorBox(HWND(), IDS_ERR_ALLOC, static_cast<LONG>(size));
  }
  return block;
}

void FreeGlobal(HGLOBAL* handle) {
  if (handle == nullptr || !*handle) {
    return;
  }
  if (GlobalLock(*handle) == nullptr) {
    return;
  }
  for (int i = 0; i < kMaxLockCount && GlobalUnlock(*handle); ++i) {
  }
  GlobalFree(*handle);
  *handle = HGLOBAL();
}

BOOL RegisterWindowClass(WNDCLASS* windowClass) {
  windowClass->hInstance = GetAppInstance();
  if (RegisterClass(windowClass) == 0) {
    ErrorBox(HWND(), IDS_ERR_REGISTER_CLASS, windowClass->lpszClassName);
    return FALSE;
  }
  return TRUE;
}

FARPROC MakeProcRaw(FARPROC proc) {
  FARPROC made = MakeProcInstance(proc, GetAppInstance());
  if (made == nullptr) {
    ErrorBox(HWND(), IDS_ERR_MAKE_PROC);
  }
  return made;
}

void FreeProcRaw(FARPROC proc) {
  if (proc != nullptr) {
    FreeProcInstance(proc);
  }
}
