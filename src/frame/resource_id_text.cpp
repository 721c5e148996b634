// The text that names a resource in a message: its name, or "#" and its number.
#include "frame/message_box.h"

namespace {

constexpr int kIdTextBufferSize = 100;

// Shared by all callers: each call overwrites it, so a result is used at once.
char idText[kIdTextBufferSize];

}  // namespace

LPCSTR ResourceIdText(TextOrId textOrId) {
  if (!IS_INTRESOURCE(textOrId)) {
    return textOrId;
  }
  win16::FormatText(idText, sizeof(idText), "#%d", RESOURCE_ID(textOrId));
  return idText;
}
