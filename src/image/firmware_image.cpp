// The firmware image buffer: creation and writes that grow it.
#include "image/firmware_image.h"

#include <cstring>

#include "resources/resource_ids.h"
#include "ui/progress.h"

int CreateImage(FirmwareImage* image) {
  *image = FirmwareImage{};
  // Failures are shown through the progress dialog, so the frame's reporting allocator is not used.
  image->handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kImageGrowStep);
  if (!image->handle) {
    ProgressEnd(IDS_ERR_ALLOC, kImageGrowStep);
    return 0;
  }
  image->capacity = kImageGrowStep;
  image->used = 0;
  image->data = static_cast<BYTE*>(GlobalLock(image->handle));
  return 1;
}

int WriteImage(FirmwareImage* image, DWORD offset, WORD length, const void* source) {
  DWORD end = offset + length;
  if (end > image->capacity) {
    DWORD capacity = (end + (kImageGrowStep - 1)) & ~(kImageGrowStep - 1);
    while (GlobalUnlock(image->handle)) {
    }
    HGLOBAL grown = GlobalReAlloc(image->handle, capacity, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) {
      ProgressEnd(IDS_ERR_ALLOC, capacity);
      return 0;
    }
    image->handle = grown;
    image->data = static_cast<BYTE*>(GlobalLock(image->handle));
    image->capacity = capacity;
  }
  hmemcpy(image->data + offset, source, length);
  if (end > image->used) {
    image->used = end;
  }
  return 1;
}
