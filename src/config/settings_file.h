// The settings file: which file it is, and reading a section's keys or one key's value.
#pragma once

#include "frame/text_or_id.h"
#include "win16/types.h"

// The settings file's full name by the rule of string 12000, at most size-1 characters and a
// NUL; returns the buffer.
LPSTR SettingsFilePath(LPSTR buffer, int size);

// The names of all keys of `section`, each NUL-terminated, an empty name after the last; the
// profile reader's count (0 when there is nothing).
int ReadSectionKeys(TextOrId section, LPSTR buffer, int size);

// The value of `key` in `section`, or `defaultText` (null: the empty text) when the file, the
// section or the key is missing; the count of characters copied.
int ReadKeyValue(TextOrId section, TextOrId key, TextOrId defaultText, LPSTR buffer, int size);
