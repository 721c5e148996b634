// The two unit tables of the settings file: unit types (segments) and the drives that may be
// updated.
#pragma once

#include "win16/types.h"

// Year in bits 31-16, month in bits 15-8, day in bits 7-0; 0 for none. Compared as a number.
using PackedDate = DWORD;

constexpr PackedDate MakePackedDate(DWORD year, DWORD month, DWORD day) {
  return (year << 16) | (month << 8) | day;
}

struct UnitTypeEntry {
  BYTE number;  // the unit type, which is also the HEX segment where its firmware starts
  char name[64];
};

struct ValidUnitEntry {
  char vendor[9];
  char product[17];
  BYTE unitType;
  // 0 or 1 as loaded; the main dialog keeps 2 (chosen) or 0 here once the user sets the option.
  BYTE extendedDownload;
  // With the flag 1: the earliest drive firmware date that takes the extended download.
  PackedDate firmwareDate;
};

constexpr WORD kUnitTypeRoom = 32;
constexpr WORD kValidUnitRoom = 32;

// Process-wide, cleared and refilled as a whole by the two loads, in the settings file's order.
extern UnitTypeEntry unitTypeTable[kUnitTypeRoom];
extern WORD unitTypeCount;
extern ValidUnitEntry validUnitTable[kValidUnitRoom];
extern WORD validUnitCount;

// Each shows its message and returns false when its section yields no entry. Keys beyond the
// room of a table are ignored. LoadValidUnits checks unit types, so it runs second.
bool LoadUnitTypes();
bool LoadValidUnits();

// "vendor,product,unit type[,extended flag[,year/month/day[,anything]]]"; `value` is cut up in
// place. True when it names a valid unit; `entry` is cleared first either way.
bool ParseValidUnit(char* value, ValidUnitEntry* entry);

// 28, 29, 30 or 31 for months 1-12 (0 for any other month).
WORD DaysInMonth(SHORT year, WORD month);

// The decimal conversion of the settings: leading white space and a sign allowed, stopping at the
// first character that is not a digit, 32 bits wrapping. `digits` tells whether any was seen and
// `end` where the conversion stopped.
LONG DecimalValue(const char* text, bool* digits = nullptr, const char** end = nullptr);
