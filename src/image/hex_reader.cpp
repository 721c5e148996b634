// The HEX line reader: the open file, its read buffer, lines and the reading progress.
#include <cstring>

#include "frame/resources.h"
#include "image/hex_reader.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"

namespace {

// Fills the buffer with the next block: its byte count, 0 at the end of the file, -2 after a
// read failure (reported).
int Refill(HexLineReader* reader) {
  UINT count = _lread(reader->file, reader->buffer, reader->bufferSize);
  if (count == static_cast<UINT>(HFILE_ERROR)) {
    ProgressEnd(IDS_ERR_READ_FILE, reader->openInfo.szPathName);
    return -2;
  }
  if (count == 0) {
    return 0;
  }
  reader->bytesRead += count;
  reader->next = reader->buffer;
  reader->limit = reader->buffer + count;
  ProgressPercent(HexReadPercent(reader->bytesRead, reader->status.st_size));
  return static_cast<int>(count);
}

// The first CR or LF in [p, stop), or stop. HEX text is digits and ':', all above CR, so eight
// bytes at a time are passed over while none of them is below 14.
const BYTE* FindLineEnd(const BYTE* p, const BYTE* stop) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  for (;;) {
    while (stop - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if (((word - kOnes * 14) & ~word & kHighs) != 0) {
        break;
      }
      p += 8;
    }
    const BYTE* end = stop - p > 8 ? p + 8 : stop;
    for (; p < end; ++p) {
      if (*p == '\r' || *p == '\n') {
        return p;
      }
    }
    if (p == stop) {
      return stop;
    }
  }
}

}  // namespace

WORD HexReadPercent(DWORD bytesRead, DWORD fileSize) {
  if (fileSize == 0) {
    return 100;
  }
  uint64_t percent = static_cast<uint64_t>(bytesRead) * 100u / fileSize;
  return percent > 100 ? 100 : static_cast<WORD>(percent);  // a file that grew since it was opened
}

int OpenHexReader(LPCSTR path, HexLineReader* reader, UINT bufferSize) {
  *reader = HexLineReader{};
  if (_stat(path, &reader->status) == 0) {
    reader->file = OpenFile(path, &reader->openInfo, OF_READ | OF_SHARE_DENY_WRITE);
    if (reader->file != HFILE_ERROR) {
      reader->bufferSize = bufferSize != 0 ? bufferSize : kHexDefaultBufferSize;
      reader->bufferHandle = GlobalAlloc(GMEM_MOVEABLE, reader->bufferSize);
      if (!reader->bufferHandle) {
        _lclose(reader->file);
        ProgressEnd(IDS_ERR_ALLOC, static_cast<DWORD>(reader->bufferSize));
        return 0;
      }
      reader->buffer = static_cast<BYTE*>(GlobalLock(reader->bufferHandle));
      reader->next = reader->buffer;
      reader->limit = reader->buffer;
      return 1;
    }
  }
  ProgressEnd(IDS_ERR_OPEN_FILE, path);
  return 0;
}

SHORT ReadHexLine(HexLineReader* reader, char* line, UINT capacity) {
  if (reader->next == reader->limit) {
    int got = Refill(reader);
    if (got < 0) {
      return -2;
    }
    if (got == 0) {
      return -1;
    }
  }
  UINT stored = 0;
  while (stored + 1 < capacity) {
    if (reader->next == reader->limit) {
      int got = Refill(reader);
      if (got < 0) {
        return -2;
      }
      if (got == 0) {
        break;  // the last line has no line end; the next call finds the end of the file
      }
    }
    // Copy the run of ordinary characters up to a line end, the buffer's end or the capacity.
    const BYTE* start = reader->next;
    const BYTE* stop = reader->limit;
    if (static_cast<UINT>(stop - start) > capacity - 1 - stored) {
      stop = start + (capacity - 1 - stored);
    }
    const BYTE* p = FindLineEnd(start, stop);
    std::memcpy(line + stored, start, static_cast<size_t>(p - start));
    stored += static_cast<UINT>(p - start);
    reader->next = reader->next + (p - start);
    if (p == stop) {
      continue;
    }
    ++reader->next;
    if (*p == '\r') {
      reader->crSeen = 1;
      break;
    }
    if (reader->crSeen) {
      reader->crSeen = 0;  // the LF of a CR LF pair; the line goes on
      continue;
    }
    break;
  }
  line[stored] = '\0';
  return static_cast<SHORT>(stored);
}

void CloseHexReader(HexLineReader* reader) {
  _lclose(reader->file);
  FreeGlobal(&reader->bufferHandle);
}
