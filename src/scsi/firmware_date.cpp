// The firmware date that the drives report in BCD in the vendor part of their INQUIRY answer.
#include "scsi/bus_scan.h"

SHORT BcdToNumber(BYTE value) {
  int high = value >> 4;
  int low = value & 0x0F;
  if (high > 9 || low > 9) {
    return -1;
  }
  return static_cast<SHORT>(10 * high + low);
}

PackedDate InquiryFirmwareDate(const BYTE* inquiry) {
  SHORT year = BcdToNumber(inquiry[38]);
  SHORT month = BcdToNumber(inquiry[39]);
  SHORT day = BcdToNumber(inquiry[40]);
  if (year < 0 || month < 1 || month > 12 || day < 1) {
    return 0;
  }
  year = static_cast<SHORT>(year + (year >= 90 ? 1900 : 2000));
  if (static_cast<WORD>(day) > DaysInMonth(year, static_cast<WORD>(month))) {
    return 0;
  }
  return MakePackedDate(static_cast<DWORD>(year), static_cast<DWORD>(month),
                        static_cast<DWORD>(day));
}
