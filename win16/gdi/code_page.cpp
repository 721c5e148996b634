// Texts of the system code page (1252 or 932) into Unicode for drawing, and back, through iconv.
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/private/real_font.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/text.h"

namespace win16::gdi {
namespace {

// Turns bytes of the system code page into code points one character at a time and builds UTF-8
// from them. DecodeSystemText asks the profile which page is in force, then reads a 256-entry
// table for 1252 or steps through one- and two-byte characters for 932. Both paths take non-ASCII
// values from ConvertOne and keep them in function-local statics, so a character goes through
// iconv once and is looked up afterwards. Utf8ToSystemText goes the other way and hands iconv the
// whole string.
bool Is932() {
  return GetSystemProfile().codePage == 932;
}

// Converts one byte sequence with iconv; 0 when iconv does not know it.
uint32_t ConvertOne(const char* encoding, const char* bytes, size_t length) {
  // Naming the byte order keeps iconv from writing a byte order mark, so one character comes out
  // as exactly four bytes.
  iconv_t cd = iconv_open("UTF-32LE", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return 0;
  char in[4] = {};
  std::memcpy(in, bytes, length);
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = length;
  size_t outLeft = sizeof(out);
  size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Success means that the input was used up and one code point was written, which takes outLeft
  // from 8 to 4. A sequence that is cut short or yields two code points gives 0.
  if (rc == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 4)
    return 0;
  uint32_t cp = 0;
  std::memcpy(&cp, out, 4);
  return cp;
}

const std::array<uint32_t, 256>& Table1252() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      uint32_t cp = b < 0x80 ? static_cast<uint32_t>(b) : ConvertOne("CP1252", &c, 1);
      // The five holes of 1252 show as their byte values, as the platform did.
      t[b] = cp ? cp : static_cast<uint32_t>(b);
    }
    return t;
  }();
  return table;
}

uint32_t Decode932(BYTE lead, BYTE trail, int length) {
  static std::unordered_map<uint16_t, uint32_t> cache;
  // A two-byte character puts its lead in the high byte and a single byte leaves that zero: 0x82
  // 0xA0 is kept under 0x82A0, "A" under 0x0041.
  uint16_t key = length == 2 ? static_cast<uint16_t>((lead << 8) | trail) : lead;
  auto it = cache.find(key);
  if (it != cache.end())
    return it->second;
  char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  uint32_t cp;
  if (length == 1 && lead < 0x80) {
    cp = lead;
  } else {
    cp = ConvertOne("CP932", bytes, static_cast<size_t>(length));
    if (cp == 0)
      cp = 0x30FB;  // a middle dot marks bytes the code page does not define
  }
  // The middle dot is cached too, so undefined bytes do not go back to iconv.
  cache.emplace(key, cp);
  return cp;
}

}  // namespace

// Each entry carries its code point, byte offset and byte length, so a caller can get from a
// character back to its bytes. `count` is in bytes, and a zero byte within it is decoded like the
// rest.
std::vector<TextChar> DecodeSystemText(const char* text, int count) {
  std::vector<TextChar> chars;
  if (!text || count <= 0)
    return chars;
  chars.reserve(static_cast<size_t>(count));
  const bool dbcs = Is932();
  for (int i = 0; i < count;) {
    BYTE b = static_cast<BYTE>(text[i]);
    if (dbcs) {
      // A lead byte at the very end has no trail: it shows as the unknown mark.
      int length = IsShiftJisLead(b) && i + 1 < count ? 2 : 1;
      BYTE trail = length == 2 ? static_cast<BYTE>(text[i + 1]) : 0;
      chars.push_back({Decode932(b, trail, length), i, length});
      i += length;
    } else {
      chars.push_back({Table1252()[b], i, 1});
      ++i;
    }
  }
  return chars;
}

namespace {
// Splits the code point into six-bit groups behind a length-marking first byte: 0x3042 gives 0xE3
// 0x81 0x82.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// Reads the bytes as 932 whatever the system code page is.
std::string Cp932ToUtf8(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    BYTE b = static_cast<BYTE>(bytes[i]);
    int length = IsShiftJisLead(b) && i + 1 < bytes.size() ? 2 : 1;
    BYTE trail = length == 2 ? static_cast<BYTE>(bytes[i + 1]) : 0;
    AppendUtf8(out, Decode932(b, trail, length));
    i += static_cast<size_t>(length);
  }
  return out;
}

// A negative count means that the text ends at its zero byte; null text gives an empty string.
std::string SystemTextToUtf8(const char* text, int count) {
  if (text && count < 0)
    count = static_cast<int>(std::strlen(text));
  std::string out;
  for (const TextChar& c : DecodeSystemText(text, count)) AppendUtf8(out, c.codePoint);
  return out;
}

std::string Utf8ToSystemText(const std::string& utf8, char replacement) {
  const char* encoding = Is932() ? "CP932" : "CP1252";
  iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return utf8;
  std::string out;
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, sizeof(buffer) - outLeft);
    // E2BIG only says that the buffer is full: its bytes are already in `out`, and the next round
    // goes on from `in`.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // An unmappable or broken character: one replacement and on past its UTF-8 bytes.
      if (replacement != '\0')
        out += replacement;
      // iconv leaves `in` at the character it stopped on. Stepping over its first byte and the
      // 10xxxxxx bytes behind it guarantees progress and yields one replacement per character, not
      // one per byte.
      ++in;
      --inLeft;
      while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --inLeft;
      }
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace win16::gdi
