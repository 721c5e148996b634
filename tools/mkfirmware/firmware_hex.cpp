// The Intel HEX writer and the command line of win16_mkfirmware.
#include "tools/mkfirmware/firmware_hex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace mkfirmware {

namespace {

// Turns a firmware plan into Intel HEX text and fills such a plan from the command line. The
// arguments are parsed into a plan, the plan is checked against what its segment records can
// address, and a byte image is built in memory and cut into data records. A segment record goes
// out before the first data record and again at each 64 KB boundary, since a data record carries
// only a 16-bit address. Range checks are split: the parser caps values from above, the writer
// rejects sizes and record lengths that are too small.
constexpr uint32_t kHeaderArea = 46;

// The last byte makes all the record's bytes add up to 0 modulo 256. For the end record n and
// address are 0 and type is 1, so the sum is 1 and the line is :00000001FF. The length field has
// two digits, so n must not exceed 255.
std::string Record(uint8_t type, uint16_t address, const uint8_t* data, size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(n), address, type);
  std::string line = buf;
  unsigned sum = static_cast<unsigned>(n) + (address >> 8) + (address & 0xFF) + type;
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", data[i]);
    line += buf;
    sum += data[i];
  }
  std::snprintf(buf, sizeof buf, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + buf;
}

std::string SegmentRecordFor(const FirmwarePlan& plan, unsigned segment) {
  uint8_t data[2];
  if (plan.records == SegmentRecord::Extended02) {
    // Segment 1 gives the bytes 10 00, paragraph 0x1000, which is linear address 0x10000. Segment
    // 16 would shift out of the byte and become 0, so the caller stops at 15.
    data[0] = static_cast<uint8_t>(segment << 4);  // base paragraph segment * 0x1000
    data[1] = 0;
    return Record(0x02, 0, data, 2);
  }
  data[0] = 0;
  data[1] = static_cast<uint8_t>(segment);
  return Record(0xFF, 0, data, 2);
}

// The image bytes from address 0 of the first segment: header area, identity, filler.
std::vector<uint8_t> ImageBytes(const FirmwarePlan& plan) {
  // Needs a size of at least 7, or the two copies below would write past the end. The header area
  // stays 0xFF.
  std::vector<uint8_t> bytes(kHeaderArea + plan.size, 0xFF);
  std::string rev = plan.revision;
  // Cuts a longer revision as well as padding a shorter one, so exactly 4 bytes are there to copy.
  rev.resize(4, ' ');
  std::memcpy(&bytes[kHeaderArea], rev.data(), 4);
  std::memcpy(&bytes[kHeaderArea + 4], plan.date.data(), 3);
  // Xorshift never leaves 0, so seed 0 is replaced and gives the same filler as seed 1, whose
  // first byte is 0x21.
  uint32_t x = plan.seed ? plan.seed : 1;
  for (size_t i = kHeaderArea + 7; i < bytes.size(); ++i) {
    x ^= x << 13;  // xorshift: varied bytes, the same for the same seed
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<uint8_t>(x);
  }
  return bytes;
}

bool ParseNumber(const char* text, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  // Base 0 also takes 0x for hexadecimal and a leading 0 for octal, so 010 means 8.
  out = std::strtoul(text, &end, 0);
  return *text != '\0' && *end == '\0' && out <= max;
}

bool ParseDate(const char* text, std::array<uint8_t, 3>& out) {
  if (std::strlen(text) != 8 || text[2] != '/' || text[5] != '/') {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    char hi = text[i * 3];
    char lo = text[i * 3 + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') {
      return false;
    }
    // Packs two digits into one byte: 97/01/31 becomes 0x97, 0x01, 0x31.
    out[i] = static_cast<uint8_t>(((hi - '0') << 4) | (lo - '0'));
  }
  return true;
}

}  // namespace

std::string WriteFirmwareHex(const FirmwarePlan& plan, std::string& error) {
  if (plan.size < 7) {
    error = "the size must hold the 7-byte identity block";
    return "";
  }
  if (plan.recordLength < 1 || plan.recordLength > 255) {
    error = "records hold 1 to 255 data bytes";
    return "";
  }
  // Segment of the image's last byte, in 64 bits so that a huge size cannot wrap. From segment 1,
  // size 65490 still ends in segment 1 and 65491 reaches segment 2. This must come before
  // ImageBytes, which adds in 32 bits and allocates the whole image.
  uint64_t last = uint64_t{plan.segment} + (uint64_t{kHeaderArea} + plan.size - 1) / 65536;
  unsigned maxSegment = plan.records == SegmentRecord::Extended02 ? 15 : 255;
  if (last > maxSegment) {
    error = "the firmware runs past segment " + std::to_string(maxSegment) +
            ", the last these segment records can name";
    return "";
  }
  std::vector<uint8_t> bytes = ImageBytes(plan);
  std::string text;
  // No valid segment has this value, so the first pass always writes a segment record.
  unsigned current = ~0u;
  for (size_t pos = plan.fillHeader ? 0 : kHeaderArea; pos < bytes.size();) {
    unsigned segment = plan.segment + static_cast<unsigned>(pos / 65536);
    uint32_t address = static_cast<uint32_t>(pos % 65536);
    if (segment != current) {
      text += SegmentRecordFor(plan, segment);
      current = segment;
    }
    // At least 1 after the checks above, without which pos would stand still. With 32-byte records
    // starting at address 46, the last record of a full segment starts at 65518 and is cut to 18
    // bytes.
    size_t n = plan.recordLength;
    n = std::min<size_t>(n, bytes.size() - pos);
    n = std::min<size_t>(n, 65536 - address);  // a record never crosses into the next segment
    text += Record(0x00, static_cast<uint16_t>(address), &bytes[pos], n);
    pos += n;
  }
  text += Record(0x01, 0, nullptr, 0);
  return text;
}

bool ParseArguments(int argc, char** argv, FirmwarePlan& plan, std::string& out,
                    std::string& error) {
  out = "-";
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    // Handled before the check for a following value because this option takes none.
    if (opt == "--fill-header") {
      plan.fillHeader = true;
      continue;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + opt;
      return false;
    }
    const char* value = argv[++i];
    unsigned long n = 0;
    bool ok = true;
    if (opt == "-o" || opt == "--output") {
      out = value;
    } else if (opt == "--segment") {
      ok = ParseNumber(value, 255, n);
      // Stored before ok is tested, here and in the other branches, so the plan is not to be used
      // after a false return.
      plan.segment = static_cast<unsigned>(n);
    } else if (opt == "--records") {
      ok = std::strcmp(value, "02") == 0 || std::strcmp(value, "ff") == 0 ||
           std::strcmp(value, "FF") == 0;
      plan.records =
          std::strcmp(value, "02") == 0 ? SegmentRecord::Extended02 : SegmentRecord::Select0xFF;
    } else if (opt == "--revision") {
      ok = std::strlen(value) <= 4;
      plan.revision = value;
    } else if (opt == "--date") {
      ok = ParseDate(value, plan.date);
    } else if (opt == "--size") {
      ok = ParseNumber(value, 0xFFFFFF, n);
      plan.size = static_cast<uint32_t>(n);
    } else if (opt == "--record-length") {
      ok = ParseNumber(value, 255, n);
      plan.recordLength = static_cast<unsigned>(n);
    } else if (opt == "--seed") {
      ok = ParseNumber(value, 0xFFFFFFFF, n);
      plan.seed = static_cast<uint32_t>(n);
    } else {
      error = "unknown option " + opt;
      return false;
    }
    if (!ok) {
      error = "bad value for " + opt + ": " + value;
      return false;
    }
  }
  return true;
}

}  // namespace mkfirmware
