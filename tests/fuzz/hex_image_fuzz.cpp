// The firmware file: any bytes as the HEX file of BuildFirmwareImage, for any unit type, under
// names long and short, with memory failures injected. Whether the file is built or refused, and
// the data bytes of a built image, must be what a plain model of the HEX rules gives; a built
// image must be what the drive expects (its length, the header's fields, the error detection code
// over the data); a failed build must leave no memory behind.
#include <cstring>
#include <string>
#include <vector>

#include "image/firmware_build.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/program_instance.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/kernel.h"
#include "win16/kernel/private/memory_testing.h"

namespace {

constexpr uint64_t kHeapLimit = 1 << 20;
constexpr size_t kLineCharacters = 521;  // what the reader takes of a line at a time

// File names as users have them: 8.3, long, with blanks, Shift-JIS with a '\' trail byte.
const char* const kNames[] = {
    "NEW.HEX",   "firmware-version-2.05.hex",
    "a b.hex",   "\x83\x5C\x83\x74\x83\x67.HEX",
    "NOEXT",     ".hex",
    "x.y.z.hex", "12345678.123",
};

// CRC-32/CD-ROM-EDC as ECMA-130 defines it, written out plainly to check the product's kernels.
FUZZ_UNINSTRUMENTED DWORD ReferenceEdc(const BYTE* data, size_t count) {
  static DWORD table[256];
  if (table[1] == 0) {
    for (DWORD i = 0; i < 256; ++i) {
      DWORD r = i;
      for (int b = 0; b < 8; ++b) r = (r & 1) ? (r >> 1) ^ 0xD8018001u : r >> 1;
      table[i] = r;
    }
  }
  DWORD r = 0;
  for (size_t i = 0; i < count; ++i) r = table[(r ^ data[i]) & 0xFF] ^ (r >> 8);
  return r;
}

// What the HEX rules make of a file for a wanted segment, written out plainly.
struct HexModel {
  bool built = false;       // false: refused (a damaged record, a linear address, no data)
  std::vector<BYTE> image;  // the loaded bytes, before the header goes over the first 46
};

FUZZ_UNINSTRUMENTED int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// The lines of a file as the reader hands them out: a CR ends a line, and so does an LF unless a
// CR came before it with no LF between (that LF is dropped); a longer line comes in pieces of 521
// characters. Empty lines are left out: they are no records.
FUZZ_UNINSTRUMENTED std::vector<std::string> ModelLines(const std::string& file) {
  std::vector<std::string> lines;
  std::string line;
  bool crSeen = false;
  for (char c : file) {
    if (c == '\r' || (c == '\n' && !crSeen)) {
      crSeen = c == '\r';
      if (!line.empty())
        lines.push_back(line);
      line.clear();
    } else if (c == '\n') {
      crSeen = false;
    } else {
      line += c;
      if (line.size() == kLineCharacters) {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

FUZZ_UNINSTRUMENTED HexModel ModelOf(const std::string& file, unsigned wanted) {
  HexModel model;
  unsigned segment = 0;
  bool wantedHeld = false;
  for (const std::string& piece : ModelLines(file)) {
    // A line ends at its first NUL. A record is ':' and hex digits alone; anything else on the
    // line makes it none.
    std::string line = piece.substr(0, piece.find('\0'));
    if (line.empty() || line[0] != ':')
      continue;
    bool digitsOnly = true;
    for (size_t i = 1; i < line.size(); ++i) digitsOnly = digitsOnly && HexDigit(line[i]) >= 0;
    if (!digitsOnly)
      continue;
    // A record must hold whole bytes, at least five, the data its length asks for, and a checksum
    // that makes them sum to 0.
    if ((line.size() - 1) % 2 != 0)
      return model;
    std::vector<unsigned> b;
    for (size_t i = 1; i < line.size(); i += 2)
      b.push_back(static_cast<unsigned>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1])));
    if (b.size() < 5 || b.size() < 5 + b[0])
      return model;
    unsigned sum = 0;
    for (size_t i = 0; i < 5 + b[0]; ++i) sum += b[i];
    if (sum % 256 != 0)
      return model;
    unsigned n = b[0], address = b[1] * 256 + b[2], type = b[3];
    if (n == 2 && address == 0) {
      if (type == 0xFF)
        segment = b[5];
      if (type == 0x02)
        segment = b[4] / 16;
    }
    if (type == 0x04 && n == 2 && (b[4] != 0 || b[5] != 0))
      return model;  // above 64 KB, whatever the address field says: refused
    if (type != 0x00 || segment < wanted)
      continue;
    size_t at = (segment - wanted) * size_t{65536} + address;
    if (model.image.size() < at + n)
      model.image.resize(at + n);
    for (unsigned i = 0; i < n; ++i) model.image[at + i] = static_cast<BYTE>(b[4 + i]);
    wantedHeld = wantedHeld || (segment == wanted && n > 0);
  }
  model.built = wantedHeld && model.image.size() > kImageHeaderSize;
  return model;
}

DWORD Read32(const BYTE* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24);
}

void CheckTimeText(const char* t) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  bool day = false, month = false;
  for (const char* d : kDays) day = day || std::memcmp(t, d, 3) == 0;
  for (const char* m : kMonths) month = month || std::memcmp(t + 4, m, 3) == 0;
  fuzz::Check(day && month && t[3] == ' ' && t[7] == ' ' && t[10] == ' ' && t[13] == ':' &&
                  t[16] == ':' && t[19] == ' ' && t[24] == '\0',
              "the header's time reads \"Www Mmm dd hh:mm:ss yyyy\"");
}

}  // namespace

// Input: the unit type, a name choice, an allocation to fail (0: none), then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ProgramInstance();
  fuzz::FuzzInput in(data, size);
  WORD segment = in.Byte();
  const std::string& name = kNames[in.Byte() % (sizeof kNames / sizeof kNames[0])];
  unsigned failAt = in.Byte() % 8;
  std::string file = in.Rest();
  fuzz::ClearScratch();
  fuzz::WriteScratchFile("FW/" + name, file);
  std::string path = "C:\\FW\\" + name;

  size_t blocksBefore = win16::testing::LiveGlobalBlocks();
  // Segment records can ask for images of up to 16 MB; a smaller heap keeps runs quick and sends
  // the larger ones down the road of an image that cannot grow.
  win16::testing::SetGlobalMemoryLimit(kHeapLimit);
  win16::testing::FailGlobalAllocation(failAt);
  DWORD length = 0;
  HGLOBAL image = BuildFirmwareImage(path.c_str(), segment, &length);
  win16::testing::FailGlobalAllocation(0);
  win16::testing::SetGlobalMemoryLimit(0);
  HexModel model = ModelOf(file, segment);
  if (!image) {
    fuzz::Check(win16::testing::LiveGlobalBlocks() == blocksBefore,
                "a failed build frees everything it allocated");
    // A file the rules accept fails only when it cannot be opened (some names do not make a
    // path of the scratch drive) or for memory: an injected failure, or an image (with the read
    // buffer, and room to move while it grows) beyond the heap.
    uint64_t grown = (model.image.size() + kEdcSize + 16383) / 16384 * 16384;
    OFSTRUCT opened;
    bool opens = OpenFile(path.c_str(), &opened, OF_EXIST) != HFILE_ERROR;
    fuzz::Check(!model.built || !opens || failAt != 0 || 2 * grown + 16384 > kHeapLimit,
                "a file the rules accept is built");
    return 0;
  }
  fuzz::Check(model.built, "a file the rules refuse is not built");
  // Never opened under one name and recorded under a cut one.
  fuzz::Check(path.size() <= 127, "a path longer than the open file's record is refused");
  fuzz::Check(length > kImageHeaderSize + kEdcSize, "an image holds data behind its header");
  fuzz::Check(GlobalSize(image) >= length, "the block holds the whole image");
  const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(image));
  fuzz::Check(bytes != nullptr, "the image can be locked");
  const auto* header = reinterpret_cast<const ImageHeader*>(bytes);
  DWORD dataLength = length - kImageHeaderSize - kEdcSize;
  fuzz::Check(Read32(header->dataLength) == dataLength, "the header's length is the data's");
  fuzz::Check(Read32(header->fileSize) == file.size(), "the header's size is the file's");
  fuzz::Check(std::memchr(header->fileName, '\0', sizeof header->fileName) != nullptr,
              "the header's name is terminated");
  size_t nameLength = std::strlen(header->fileName);
  for (size_t i = nameLength; i < sizeof header->fileName; ++i)
    fuzz::Check(header->fileName[i] == '\0', "the header's name is padded with zeros");
  if (name.size() <= 12)
    fuzz::Check(header->fileName == name, "a short name goes in as it is");
  else
    fuzz::Check(nameLength <= 12 && std::strstr(header->fileName, "~1"), "a long name is aliased");
  CheckTimeText(header->fileTime);
  fuzz::Check(dataLength + kImageHeaderSize == model.image.size() &&
                  std::memcmp(bytes + kImageHeaderSize, model.image.data() + kImageHeaderSize,
                              dataLength) == 0,
              "the data behind the header are the records' bytes where the rules place them");
  DWORD edc = ReferenceEdc(bytes + kImageHeaderSize, dataLength);
  fuzz::Check(Read32(bytes + kImageHeaderSize + dataLength) == edc,
              "the code behind the data is its CRC-32/CD-ROM-EDC");
  GlobalUnlock(image);
  GlobalFree(image);
  fuzz::Check(win16::testing::LiveGlobalBlocks() == blocksBefore, "the image was the only block");
  return 0;
}
