// Reading an Intel HEX firmware file line by line, and decoding one line into its record bytes.
#pragma once

#include "win16/crt.h"
#include "win16/kernel.h"
#include "win16/types.h"

// A line of 521 characters is ':' and 520 digits: 260 bytes, the longest record (255 data bytes).
constexpr UINT kHexLineSize = 522;
constexpr UINT kHexRecordSize = 260;
constexpr UINT kHexDefaultBufferSize = 10240;

// One open firmware file, read in blocks of bufferSize bytes.
struct HexLineReader {
  OFSTRUCT openInfo;    // szPathName: the full path of the opened file
  struct _stat status;  // its size and last modification
  HFILE file;
  HGLOBAL bufferHandle;
  UINT bufferSize;
  BYTE* buffer;
  BYTE* next;   // the next unread byte
  BYTE* limit;  // behind the last valid byte; next == limit: the buffer is empty
  WORD crSeen;  // a CR ended the last line; an LF right behind it is skipped
  DWORD bytesRead;
  DWORD lineNumber;  // the file's line (from 1) that the last line read belongs to
  WORD lineCut;      // the last line read stopped at the capacity; the next goes on with it
};

// 1, or 0 after a failure already reported. A bufferSize of 0 selects 10240.
int OpenHexReader(LPCSTR path, HexLineReader* reader, UINT bufferSize);
// The length of the line stored (at most capacity - 1 characters and a NUL), -1 at the end of the
// file, -2 after a read failure (reported). A line longer than capacity - 1 comes back in pieces,
// which all carry its lineNumber.
SHORT ReadHexLine(HexLineReader* reader, char* line, UINT capacity);
void CloseHexReader(HexLineReader* reader);

// The bytes of a record line (':' and pairs of hex digits, nothing else) appended to `record`
// (room for kHexRecordSize bytes); 0 when the line is not a record.
UINT DecodeHexRecord(const char* line, BYTE* record);
// The same for a line whose length is known, as ReadHexLine gives it: the line still ends at its
// first NUL, and nothing behind line[length] is read. For a record, *sum (when given) receives
// the sum of all its decoded bytes modulo 256.
UINT DecodeHexLine(const char* line, UINT length, BYTE* record, BYTE* sum = nullptr);
// Whether a line is ':' and nothing but hex digits (any number of them, none included): a record,
// whatever the digits decode to.
BOOL IsHexRecordLine(const char* line);
// Whether the decoded bytes of a record line are a whole, sound record: at least 5 bytes, room for
// the data that its length byte asks for and the checksum behind it, and the bytes up to that
// checksum summing to 0 modulo 256. Bytes behind the checksum are not looked at.
BOOL IsSoundHexRecord(const BYTE* record, UINT count);

// The percentage read so far, in 64 bits so that large files do not overflow; 100 for a file that
// was empty when it was opened.
WORD HexReadPercent(DWORD bytesRead, DWORD fileSize);
