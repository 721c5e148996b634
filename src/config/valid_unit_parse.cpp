// Reading one ValidUnits value into its entry, and the calendar and number rules it needs.
#include <cstring>

#include "config/unit_tables.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The two field readers share this cursor; once a field has run to the end of the text, none is
// left.
struct FieldCursor {
  char* next;
  bool textLeft = true;

  // Cuts the next field off at `separator` (or at the end of the text) and returns it.
  char* Cut(char separator) {
    char* field = next;
    char* stop = std::strchr(next, separator);
    if (stop) {
      *stop = '\0';
      next = stop + 1;
    } else {
      next = field + std::strlen(field);
      textLeft = false;
    }
    return field;
  }
};

bool TextField(FieldCursor& cursor, char separator, char* out, size_t size) {
  if (!cursor.textLeft) {
    out[0] = '\0';
    return false;
  }
  const char* field = cursor.Cut(separator);
  std::strncpy(out, field, size - 1);
  out[size - 1] = '\0';
  return true;
}

enum class NumberOutcome { kMissing, kEmpty, kTrailing, kValid };

NumberOutcome NumberField(FieldCursor& cursor, char separator, LONG* number) {
  *number = 0;
  if (!cursor.textLeft) {
    return NumberOutcome::kMissing;
  }
  const char* field = cursor.Cut(separator);
  bool digits = false;
  const char* end = nullptr;
  *number = DecimalValue(field, &digits, &end);
  if (!digits) {
    return NumberOutcome::kEmpty;
  }
  return *end != '\0' ? NumberOutcome::kTrailing : NumberOutcome::kValid;
}

bool KnownUnitType(LONG number) {
  for (WORD i = 0; i < unitTypeCount && i < kUnitTypeRoom; ++i) {
    if (unitTypeTable[i].number == number) {
      return true;
    }
  }
  return false;
}

}  // namespace

LONG DecimalValue(const char* text, bool* digits, const char** end) {
  const char* p = text;
  while (IsBlank(*p)) {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  DWORD value = 0;  // unsigned, so that an over-long number wraps instead of overflowing
  bool any = false;
  while (*p >= '0' && *p <= '9') {
    value = value * 10u + static_cast<DWORD>(*p - '0');
    any = true;
    ++p;
  }
  if (digits) {
    *digits = any;
  }
  if (end) {
    *end = any ? p : text;
  }
  if (!any) {
    return 0;
  }
  return static_cast<LONG>(negative ? 0u - value : value);
}

WORD DaysInMonth(SHORT year, WORD month) {
  static const WORD kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) {
    return 0;
  }
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

bool ParseValidUnit(char* value, ValidUnitEntry* entry) {
  std::memset(entry, 0, sizeof(*entry));
  FieldCursor cursor{value};

  if (!TextField(cursor, ',', entry->vendor, sizeof(entry->vendor)) ||
      !TextField(cursor, ',', entry->product, sizeof(entry->product))) {
    return false;
  }

  LONG unitType = 0;
  if (NumberField(cursor, ',', &unitType) != NumberOutcome::kValid || unitType < 0 ||
      !KnownUnitType(unitType)) {
    return false;
  }
  entry->unitType = static_cast<BYTE>(unitType);

  LONG flag = 0;
  if (NumberField(cursor, ',', &flag) == NumberOutcome::kTrailing) {
    return false;
  }
  entry->extendedDownload = flag != 0 ? 1 : 0;

  if (!cursor.textLeft || *cursor.next == '\0') {
    return true;  // no date
  }
  LONG year = 0, month = 0, day = 0;
  if (NumberField(cursor, '/', &year) != NumberOutcome::kValid ||
      NumberField(cursor, '/', &month) != NumberOutcome::kValid ||
      NumberField(cursor, ',', &day) != NumberOutcome::kValid) {
    return false;
  }
  if (year < 100) {
    year += year >= 90 ? 1900 : 2000;
  }
  // Checked after the two-digit rule too: a negative year is "below 100" as well, and one far
  // below (or an over-long number that wrapped to one) would otherwise become a date outside
  // 1990-2089, or spill into the packed date's month and day.
  if (year < 1990 || year > 2089) {
    return false;
  }
  if (month < 1 || month > 12) {
    return false;
  }
  if (day < 1 || day > DaysInMonth(static_cast<SHORT>(year), static_cast<WORD>(month))) {
    return false;
  }
  entry->firmwareDate =
      MakePackedDate(static_cast<DWORD>(year), static_cast<DWORD>(month), static_cast<DWORD>(day));
  return true;
}
