// Walking the HEX records: segment selection and the data records that reach the image.
#include "image/load_hex_file.h"

namespace {

constexpr BYTE kDataRecord = 0x00;
constexpr BYTE kSegmentAddressRecord = 0x02;
constexpr BYTE kSegmentSelectRecord = 0xFF;

}  // namespace

int LoadHexFile(HexLineReader* reader, WORD wantedSegment, FirmwareImage* image) {
  WORD segment = 0;
  char line[kHexLineSize];
  BYTE record[kHexRecordSize];
  for (;;) {
    SHORT length = ReadHexLine(reader, line, sizeof(line));
    if (length == -1) {
      return 1;
    }
    if (length == -2) {
      return 0;
    }
    UINT count = DecodeHexLine(line, static_cast<UINT>(length), record);
    if (count < 5) {
      continue;
    }
    BYTE dataLength = record[0];
    WORD address = static_cast<WORD>((record[1] << 8) | record[2]);
    BYTE type = record[3];
    // A length byte that asks for more bytes than the line holds would take bytes that are not
    // in the file; such a record is skipped (the checksum byte itself may be missing).
    if (count < 4u + dataLength) {
      continue;
    }
    if (address == 0 && dataLength == 2) {
      if (type == kSegmentSelectRecord) {
        segment = record[5];
      } else if (type == kSegmentAddressRecord) {
        segment = record[4] >> 4;  // only the 64 KB page of the segment base counts
      }
    }
    if (type != kDataRecord || segment < wantedSegment) {
      continue;
    }
    DWORD offset = static_cast<DWORD>(segment - wantedSegment) * 65536u + address;
    if (!WriteImage(image, offset, dataLength, record + 4)) {
      return 0;
    }
  }
}
