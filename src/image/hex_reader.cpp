// The HEX line reader: the open file, its read buffer, lines and the reading progress.
#include <bit>
#include <cstring>

#include "frame/resources.h"
#include "image/hex_reader.h"
#include "resources/resource_ids.h"
#include "ui/progress.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

// Copies the characters of [p, stop) to `out` up to the first CR or LF and returns how many it
// copied. Sixteen at a time are copied and looked at together; `out` has room for stop - p
// characters, so a whole 16 is only stored where they all lie before stop.
size_t CopyToLineEnd(const BYTE* p, const BYTE* stop, char* out) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  size_t n = 0;
  while (stop - (p + n) >= 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), c);
    unsigned ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(c, lf))));
    if (ends != 0) {
      return n + static_cast<size_t>(std::countr_zero(ends));
    }
    n += 16;
  }
  for (; p + n < stop; ++n) {
    if (p[n] == '\r' || p[n] == '\n') {
      break;
    }
    out[n] = static_cast<char>(p[n]);
  }
  return n;
}

#else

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

size_t CopyToLineEnd(const BYTE* p, const BYTE* stop, char* out) {
  const BYTE* end = FindLineEnd(p, stop);
  std::memcpy(out, p, static_cast<size_t>(end - p));
  return static_cast<size_t>(end - p);
}

#endif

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
  if (!reader->lineCut) {
    ++reader->lineNumber;
  }
  reader->lineCut = 1;  // until a line end or the end of the file is found
  UINT stored = 0;
  while (stored + 1 < capacity) {
    if (reader->next == reader->limit) {
      int got = Refill(reader);
      if (got < 0) {
        return -2;
      }
      if (got == 0) {
        reader->lineCut = 0;
        break;  // the last line has no line end; the next call finds the end of the file
      }
    }
    // Copy the run of ordinary characters up to a line end, the buffer's end or the capacity.
    const BYTE* start = reader->next;
    const BYTE* stop = reader->limit;
    if (static_cast<UINT>(stop - start) > capacity - 1 - stored) {
      stop = start + (capacity - 1 - stored);
    }
    size_t copied = CopyToLineEnd(start, stop, line + stored);
    const BYTE* p = start + copied;
    stored += static_cast<UINT>(copied);
    reader->next += copied;
    if (p == stop) {
      continue;
    }
    ++reader->next;
    if (*p == '\r') {
      reader->crSeen = 1;
      reader->lineCut = 0;
      break;
    }
    if (reader->crSeen) {
      reader->crSeen = 0;  // the LF of a CR LF pair; the line goes on
      continue;
    }
    reader->lineCut = 0;
    break;
  }
  line[stored] = '\0';
  return static_cast<SHORT>(stored);
}

void CloseHexReader(HexLineReader* reader) {
  _lclose(reader->file);
  FreeGlobal(&reader->bufferHandle);
}
