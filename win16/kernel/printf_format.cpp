// The platform's printf dialect over type-safe argument lists (FormatTextV, wvsprintf).
#include <cstring>
#include <string_view>

#include "win16/kernel.h"

namespace win16 {
namespace {

// Writes into a bounded destination, keeping room for the NUL; further output is dropped.
class BoundedWriter {
 public:
  BoundedWriter(char* dest, size_t size)
      : dest_(size == 0 ? nullptr : dest), room_(size == 0 ? 0 : size - 1) {}

  void Put(char c) {
    if (length_ < room_) {
      dest_[length_++] = c;
    }
  }
  void Put(std::string_view s) {
    for (char c : s) {
      Put(c);
    }
  }
  // A width may ask for far more than the destination holds; only what fits is written, so a
  // "%999999d" costs no more than the room left.
  void Pad(char c, size_t count) {
    size_t fits = room_ - length_;
    for (size_t i = 0; i < count && i < fits; ++i) {
      dest_[length_++] = c;
    }
  }
  // Terminates the text (unless the destination has no room at all) and returns its length.
  int Finish() {
    if (dest_ != nullptr) {
      dest_[length_] = '\0';
    }
    return static_cast<int>(length_);
  }

 private:
  char* dest_;
  size_t room_;
  size_t length_ = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  bool isLong = false;
  char type = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t ReadNumber(const char*& p) {
  size_t n = 0;
  while (IsDigit(*p)) {
    // Widths beyond any destination are clamped rather than overflowing.
    if (n < 100000) {
      n = n * 10 + static_cast<size_t>(*p - '0');
    }
    ++p;
  }
  return n;
}

// Parses a conversion after a '%'; p is left behind it. False when the text ends first.
bool ParseConversion(const char*& p, Conversion& conv) {
  for (;; ++p) {
    if (*p == '-') {
      conv.left = true;
    } else if (*p == '0') {
      conv.zero = true;
    } else if (*p == '+') {
      conv.plus = true;
    } else if (*p == ' ') {
      conv.space = true;
    } else if (*p == '#') {
      conv.alternate = true;
    } else {
      break;
    }
  }
  conv.width = ReadNumber(p);
  if (*p == '.') {
    ++p;
    conv.hasPrecision = true;
    conv.precision = ReadNumber(p);
  }
  // Size and pointer-distance modifiers: l makes integers 32-bit, h keeps them 16-bit, F and N
  // (far and near text pointers) mean nothing on this host.
  for (;; ++p) {
    if (*p == 'l' || *p == 'L') {
      conv.isLong = true;
    } else if (*p != 'h' && *p != 'F' && *p != 'N') {
      break;
    }
  }
  if (*p == '\0') {
    return false;
  }
  conv.type = *p++;
  return true;
}

void EmitPadded(BoundedWriter& out, const Conversion& conv, std::string_view prefix, size_t zeros,
                std::string_view body) {
  size_t length = prefix.size() + zeros + body.size();
  size_t fill = conv.width > length ? conv.width - length : 0;
  if (!conv.left && conv.zero && !conv.hasPrecision) {
    // Zero padding goes between the sign or prefix and the digits.
    zeros += fill;
    fill = 0;
  }
  if (!conv.left) {
    out.Pad(' ', fill);
  }
  out.Put(prefix);
  out.Pad('0', zeros);
  out.Put(body);
  if (conv.left) {
    out.Pad(' ', fill);
  }
}

void EmitInteger(BoundedWriter& out, const Conversion& conv, const PrintfArg* arg) {
  int64_t raw = arg ? arg->integer() : 0;
  bool isSigned = conv.type == 'd' || conv.type == 'i';
  bool negative = false;
  uint32_t magnitude;
  // The value is cut to the conversion's width first, as a 16- or 32-bit stack slot would hold it.
  if (conv.isLong) {
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(raw));
    negative = isSigned && v < 0;
    magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  } else {
    int16_t v = static_cast<int16_t>(static_cast<uint16_t>(raw));
    negative = isSigned && v < 0;
    magnitude =
        negative ? static_cast<uint32_t>(-static_cast<int32_t>(v)) : static_cast<uint16_t>(v);
  }

  unsigned base = (conv.type == 'x' || conv.type == 'X') ? 16 : 10;
  const char* digits = conv.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char buffer[16];
  size_t n = 0;
  if (magnitude != 0 || !conv.hasPrecision || conv.precision != 0) {
    do {
      buffer[n++] = digits[magnitude % base];
      magnitude /= base;
    } while (magnitude != 0);
  }
  char body[16];
  for (size_t i = 0; i < n; ++i) {
    body[i] = buffer[n - 1 - i];
  }

  std::string_view prefix;
  if (isSigned) {
    prefix = negative ? "-" : conv.plus ? "+" : conv.space ? " " : "";
  } else if (base == 16 && conv.alternate && n > 0 && !(n == 1 && body[0] == '0')) {
    prefix = conv.type == 'X' ? "0X" : "0x";
  }
  size_t zeros = conv.hasPrecision && conv.precision > n ? conv.precision - n : 0;
  EmitPadded(out, conv, prefix, zeros, std::string_view(body, n));
}

void EmitText(BoundedWriter& out, const Conversion& conv, const PrintfArg* arg) {
  const char* text = arg ? arg->text() : "";
  size_t length = conv.hasPrecision ? strnlen(text, conv.precision) : strlen(text);
  Conversion textConv = conv;
  textConv.zero = false;
  textConv.hasPrecision = false;
  EmitPadded(out, textConv, {}, 0, std::string_view(text, length));
}

}  // namespace

int FormatTextV(char* dest, size_t size, const char* fmt, PrintfArgList args) {
  if (dest == nullptr) {
    size = 0;
  }
  BoundedWriter out(dest, size);
  if (fmt == nullptr) {
    return out.Finish();
  }
  size_t next = 0;
  auto take = [&]() -> const PrintfArg* {
    if (args.args == nullptr || next >= args.count) {
      ++next;
      return nullptr;
    }
    return &args.args[next++];
  };

  for (const char* p = fmt; *p != '\0';) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.Put('%');
      ++p;
      continue;
    }
    Conversion conv;
    if (!ParseConversion(p, conv)) {
      out.Put(std::string_view(start, static_cast<size_t>(p - start)));
      break;
    }
    switch (conv.type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        EmitInteger(out, conv, take());
        break;
      case 'c': {
        const PrintfArg* arg = take();
        char c = static_cast<char>(arg ? arg->integer() : 0);
        Conversion charConv = conv;
        charConv.zero = false;
        charConv.hasPrecision = false;
        // A NUL character would end the text early; it is left out, as the width still applies.
        EmitPadded(out, charConv, {}, 0, c ? std::string_view(&c, 1) : std::string_view());
        break;
      }
      case 's':
        EmitText(out, conv, take());
        break;
      default:
        // An unknown type is copied as it stands, so the mistake shows in the text.
        out.Put(std::string_view(start, static_cast<size_t>(p - start)));
        break;
    }
  }
  return out.Finish();
}

}  // namespace win16

int wvsprintf(LPSTR dest, size_t size, LPCSTR fmt, win16::PrintfArgList args) {
  return win16::FormatTextV(dest, size, fmt, args);
}
