// Walking the HEX records: each one checked, segment selection and the data records that reach
// the image.
#include "image/load_hex_file.h"

#include "resources/resource_ids.h"
#include "ui/progress.h"

namespace {

constexpr BYTE kDataRecord = 0x00;
constexpr BYTE kSegmentAddressRecord = 0x02;
constexpr BYTE kLinearAddressRecord = 0x04;
constexpr BYTE kSegmentSelectRecord = 0xFF;

}  // namespace

int LoadHexFile(HexLineReader* reader, WORD wantedSegment, FirmwareImage* image,
                BOOL* wantedSegmentHeld) {
  WORD segment = 0;
  BOOL held = FALSE;
  char line[kHexLineSize];
  BYTE record[kHexRecordSize];
  for (;;) {
    SHORT length = ReadHexLine(reader, line, sizeof(line));
    if (length == -1) {
      if (wantedSegmentHeld) {
        *wantedSegmentHeld = held;
      }
      return 1;
    }
    if (length == -2) {
      return 0;
    }
    BYTE sum = 0;
    UINT count = DecodeHexLine(line, static_cast<UINT>(length), record, &sum);
    if (count == 0 && !IsHexRecordLine(line)) {
      continue;  // not a record: a comment, a blank line, a record with a blank behind it
    }
    // A record line that does not decode to a whole record with its checksum is damage (a file
    // cut short in the middle of a line shows so); nothing of such a file may reach a drive. The
    // sum of a record that is its bytes and no more came with the decoding.
    BOOL sound = count >= 5 && count == 5u + record[0] ? sum == 0 : IsSoundHexRecord(record, count);
    if (!sound) {
      ProgressEnd(IDS_ERR_DAMAGED_FILE, reader->openInfo.szPathName, reader->lineNumber);
      return 0;
    }
    BYTE dataLength = record[0];
    WORD address = static_cast<WORD>((record[1] << 8) | record[2]);
    BYTE type = record[3];
    if (address == 0 && dataLength == 2) {
      if (type == kSegmentSelectRecord) {
        segment = record[5];
      } else if (type == kSegmentAddressRecord) {
        segment = record[4] >> 4;  // only the 64 KB page of the segment base counts
      }
    }
    // Data above the first 64 KB by linear address has no place in the segments' image (its
    // address field says nothing: the upper address is the record's data).
    if (type == kLinearAddressRecord && dataLength == 2 && (record[4] | record[5]) != 0) {
      ProgressEnd(IDS_ERR_LINEAR_ADDRESS, reader->openInfo.szPathName, reader->lineNumber);
      return 0;
    }
    if (type != kDataRecord || segment < wantedSegment) {
      continue;
    }
    if (segment == wantedSegment && dataLength != 0) {
      held = TRUE;
    }
    DWORD offset = static_cast<DWORD>(segment - wantedSegment) * 65536u + address;
    if (!WriteImage(image, offset, dataLength, record + 4)) {
      return 0;
    }
  }
}
