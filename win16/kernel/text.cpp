// Text calls: lstrlen and friends, and upper/lower casing in the system's code page.
#include <cstring>

#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"
#include "win16/kernel/text.h"

bool win16::IsShiftJisLead(BYTE c) {
  // The gap 0xA0-0xDF holds single-byte characters such as half-width katakana. The code page is
  // not looked at here; callers test it first.
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

namespace {

bool Is932() {
  return win16::GetSystemProfile().codePage == 932;
}

// Code page 1252: ASCII letters, the accented letters 0xE0-0xFE (not 0xF7, the division sign)
// against 0xC0-0xDE, and the pairs š/Š, œ/Œ, ž/Ž, ÿ/Ÿ.
BYTE Upper1252(BYTE c) {
  if (c >= 'a' && c <= 'z') {
    return static_cast<BYTE>(c - 0x20);
  }
  // 0xFF is left to the switch: minus 0x20 it would become 0xDF, which is ß and not Ÿ.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return static_cast<BYTE>(c - 0x20);
  }
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

BYTE Lower1252(BYTE c) {
  if (c >= 'A' && c <= 'Z') {
    return static_cast<BYTE>(c + 0x20);
  }
  // 0xD7 is the multiplication sign; plus 0x20 it would turn into the division sign 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return static_cast<BYTE>(c + 0x20);
  }
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

// Code page 932 cases only the ASCII letters; double-byte characters are stepped over whole.
BYTE Convert(BYTE c, bool upper) {
  if (Is932()) {
    if (upper && c >= 'a' && c <= 'z') {
      return static_cast<BYTE>(c - 0x20);
    }
    if (!upper && c >= 'A' && c <= 'Z') {
      return static_cast<BYTE>(c + 0x20);
    }
    return c;
  }
  return upper ? Upper1252(c) : Lower1252(c);
}

LPSTR ConvertText(LPSTR s, bool upper) {
  if (s == nullptr) {
    return nullptr;
  }
  // A single character may come in place of a pointer and goes back in the same form, 'a' as 'A'.
  // This must be settled before s is dereferenced.
  if (IS_INTRESOURCE(s)) {
    auto c = static_cast<BYTE>(RESOURCE_ID(s));
    return const_cast<LPSTR>(MAKEINTRESOURCE(Convert(c, upper)));
  }
  bool dbcs = Is932();
  for (auto* p = reinterpret_cast<BYTE*>(s); *p != 0; ++p) {
    // A trail byte can have the value of an ASCII letter: in 0x83 0x61, changing the 0x61 would
    // give another character.
    if (dbcs && win16::IsShiftJisLead(*p)) {
      // A lead byte right before the NUL ends the text; stepping over the pair would carry p past
      // the terminator.
      if (p[1] == 0) {
        break;
      }
      ++p;
      continue;
    }
    *p = Convert(*p, upper);
  }
  return s;
}

int Compare(LPCSTR a, LPCSTR b, bool noCase) {
  if (a == nullptr || b == nullptr) {
    // Null sorts below every string, even an empty one, and two nulls are equal.
    return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  }
  auto* x = reinterpret_cast<const BYTE*>(a);
  auto* y = reinterpret_cast<const BYTE*>(b);
  bool dbcs = Is932();
  bool trail = false;  // the bytes just compared were equal lead bytes: these are trail bytes
  for (;; ++x, ++y) {
    // Trail bytes are compared exactly; folded, the different characters 0x83 0x41 and 0x83 0x61
    // would count as equal.
    bool fold = noCase && !trail;
    // Folding to lower case also decides the order: '_' (0x5F) sorts before "A" here, but after it
    // in lstrcmp.
    BYTE cx = fold ? Convert(*x, false) : *x;
    BYTE cy = fold ? Convert(*y, false) : *y;
    if (cx != cy || cx == 0) {
      return static_cast<int>(cx) - static_cast<int>(cy);
    }
    // Only equal bytes get this far, so one flag serves both strings. A trail byte that lies in
    // the lead range does not start a new pair.
    trail = !trail && dbcs && win16::IsShiftJisLead(cx);
  }
}

}  // namespace

int lstrlen(LPCSTR s) {
  return s == nullptr ? 0 : static_cast<int>(std::strlen(s));
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
  if (dest == nullptr || src == nullptr) {
    return nullptr;
  }
  // memmove allows the two texts to overlap. The caller must provide room for the text and its
  // NUL.
  std::memmove(dest, src, std::strlen(src) + 1);
  return dest;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size) {
  if (dest == nullptr || src == nullptr || size <= 0) {
    return nullptr;
  }
  // At most size - 1 bytes are read, so src needs no NUL within them: size 4 turns "abcdef" into
  // "abc".
  size_t n = strnlen(src, static_cast<size_t>(size - 1));
  std::memmove(dest, src, n);
  dest[n] = '\0';
  return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
  if (dest == nullptr || src == nullptr) {
    return nullptr;
  }
  // Both lengths are taken before anything moves, so appending a string to itself doubles it.
  std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
  return dest;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
  return Compare(a, b, false);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  return Compare(a, b, true);
}

LPSTR AnsiUpper(LPSTR s) {
  return ConvertText(s, true);
}

LPSTR AnsiLower(LPSTR s) {
  return ConvertText(s, false);
}

BOOL IsDBCSLeadByte(BYTE c) {
  return Is932() && win16::IsShiftJisLead(c) ? TRUE : FALSE;
}
