// The unit-type and valid-unit tables and their loads from the settings file.
#include "config/unit_tables.h"

#include <cstring>

#include "config/settings_file.h"
#include "frame/message_box.h"
#include "frame/message_loop.h"
#include "resources/resource_ids.h"

// Fills two fixed-size global tables from the settings file. Each load clears its table, fetches
// the section's key names as one list, then reads each key's value with a separate call. The count
// doubles as the index of the slot being filled and advances only for an accepted entry, so the
// entries stay contiguous from index 0.
UnitTypeEntry unitTypeTable[kUnitTypeRoom];
WORD unitTypeCount = 0;
ValidUnitEntry validUnitTable[kValidUnitRoom];
WORD validUnitCount = 0;

namespace {

// A longer key list is truncated by the profile reader, so keys past this size are not loaded even
// if the table has room.
constexpr int kKeyListSize = 2048;
constexpr int kValidUnitValueSize = 128;

}  // namespace

bool LoadUnitTypes() {
  BeginBusy();
  unitTypeCount = 0;
  std::memset(unitTypeTable, 0, sizeof(unitTypeTable));

  char keys[kKeyListSize] = {};
  ReadSectionKeys(MAKEINTRESOURCE(IDS_SECTION_SEGMENT_NAMES), keys, sizeof(keys));
  // Steps over each name and its NUL; the empty name after the last ends the walk.
  for (const char* key = keys; *key && unitTypeCount < kUnitTypeRoom; key += std::strlen(key) + 1) {
    UnitTypeEntry& entry = unitTypeTable[unitTypeCount];
    if (ReadKeyValue(MAKEINTRESOURCE(IDS_SECTION_SEGMENT_NAMES), key, nullptr, entry.name,
                     sizeof(entry.name)) > 0) {
      // The key itself is the number, cut to eight bits: "10" gives 10, "257" gives 1.
      entry.number = static_cast<BYTE>(DecimalValue(key));
      ++unitTypeCount;
    } else {
      std::memset(&entry, 0, sizeof(entry));
    }
  }
  EndBusy();

  if (unitTypeCount == 0) {
    ErrorBox(HWND(), IDS_ERR_NO_SEGMENTS);
    return false;
  }
  return true;
}

bool LoadValidUnits() {
  BeginBusy();
  validUnitCount = 0;
  std::memset(validUnitTable, 0, sizeof(validUnitTable));

  char keys[kKeyListSize] = {};
  ReadSectionKeys(MAKEINTRESOURCE(IDS_SECTION_VALID_UNITS), keys, sizeof(keys));
  for (const char* key = keys; *key && validUnitCount < kValidUnitRoom;
       key += std::strlen(key) + 1) {
    // A local copy, since parsing cuts the text up in place.
    char value[kValidUnitValueSize];
    if (ReadKeyValue(MAKEINTRESOURCE(IDS_SECTION_VALID_UNITS), key, nullptr, value,
                     sizeof(value)) == 0) {
      value[0] = '\0';
    }
    if (ParseValidUnit(value, &validUnitTable[validUnitCount])) {
      ++validUnitCount;
    }
  }
  // A rejected value leaves its entry cleared, ready for the next one; clear the last one too.
  if (validUnitCount < kValidUnitRoom) {
    std::memset(&validUnitTable[validUnitCount], 0, sizeof(ValidUnitEntry));
  }
  EndBusy();

  if (validUnitCount == 0) {
    ErrorBox(HWND(), IDS_ERR_NO_VALID_UNITS);
    return false;
  }
  return true;
}
