// The printf dialect on any format and arguments, into destinations of any size: the output is
// bounded and terminated, a small destination gets the start of what a large one gets, and where
// every conversion is one the host's snprintf formats alike, the text is the host's.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_input.h"
#include "win16/kernel.h"

namespace {

constexpr size_t kMaxArgs = 8;
constexpr size_t kRoomy = 1 << 16;

struct Arg {
  bool isText;
  int32_t number;
  const char* text;
};

// The text the host's snprintf makes of the format, one conversion at a time: a 16-bit
// conversion's number cut to 16 bits as the dialect reads it, an l one to 32. False for what the
// two do not share: unknown types, a format ending inside a conversion, an argument missing or
// of the other kind, a NUL character, widths and precisions of six digits or more, and the flags
// C leaves undefined for a type ('#' but on x and X, '0' on c and s, '+' and ' ' on s and c, a
// precision on c).
FUZZ_UNINSTRUMENTED bool HostFormat(const std::string& format, const std::vector<Arg>& args,
                                    std::string& out) {
  size_t next = 0;
  for (size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    std::string directive = "%";
    bool alternate = false, zero = false, sign = false, precision = false, isLong = false;
    size_t j = i + 1;
    for (; j < format.size() && std::strchr("-0+ #", format[j]); ++j) {
      directive += format[j];
      alternate |= format[j] == '#';
      zero |= format[j] == '0';
      sign |= format[j] == '+' || format[j] == ' ';
    }
    size_t digits = 0;
    for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j, ++digits)
      directive += format[j];
    if (digits > 5)
      return false;
    if (j < format.size() && format[j] == '.') {
      precision = true;
      directive += format[j++];
      for (digits = 0; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j, ++digits)
        directive += format[j];
      if (digits > 5)
        return false;
    }
    for (; j < format.size() && std::strchr("lLhFN", format[j]); ++j)
      isLong |= format[j] == 'l' || format[j] == 'L';
    if (j >= format.size() || next >= args.size())
      return false;
    char type = format[j];
    const Arg& arg = args[next++];
    char piece[kRoomy];
    if (std::strchr("diuxX", type)) {
      if (arg.isText || (alternate && type != 'x' && type != 'X'))
        return false;
      auto u = static_cast<uint32_t>(arg.number);
      std::string conversion = directive + type;
      if (type == 'd' || type == 'i') {
        int v = isLong ? static_cast<int32_t>(u) : static_cast<int16_t>(u);
        std::snprintf(piece, sizeof piece, conversion.c_str(), v);
      } else {
        unsigned v = isLong ? u : static_cast<uint16_t>(u);
        std::snprintf(piece, sizeof piece, conversion.c_str(), v);
      }
    } else if (type == 'c') {
      if (arg.isText || alternate || zero || sign || precision ||
          static_cast<char>(arg.number) == '\0')
        return false;
      std::snprintf(piece, sizeof piece, (directive + 'c').c_str(), static_cast<char>(arg.number));
    } else if (type == 's') {
      if (!arg.isText || alternate || zero || sign)
        return false;
      std::snprintf(piece, sizeof piece, (directive + 's').c_str(), arg.text);
    } else {
      return false;
    }
    out += piece;
    i = j + 1;
  }
  return true;
}

}  // namespace

// Input: the destination size (a word), the format up to a NUL, then up to eight arguments, each
// a kind byte (even: a 32-bit number; odd: a text up to the next NUL).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  size_t destSize = in.Word() % 1200;
  std::string format = in.Text();
  std::vector<std::string> texts;
  texts.reserve(kMaxArgs);
  std::vector<win16::PrintfArg> args;
  std::vector<Arg> model;
  while (!in.Empty() && args.size() < kMaxArgs) {
    if (in.Byte() % 2 == 0) {
      auto number = static_cast<int32_t>(in.Dword());
      args.emplace_back(number);
      model.push_back(Arg{false, number, nullptr});
    } else {
      texts.push_back(in.Text());
      args.emplace_back(texts.back().c_str());
      model.push_back(Arg{true, 0, texts.back().c_str()});
    }
  }
  win16::PrintfArgList list{args.data(), args.size()};

  // The destination is exactly as large as it claims, so a write past it is caught.
  std::unique_ptr<char[]> dest(new char[destSize == 0 ? 1 : destSize]);
  std::memset(dest.get(), 'X', destSize == 0 ? 1 : destSize);
  int n = win16::FormatTextV(destSize == 0 ? nullptr : dest.get(), destSize, format.c_str(), list);
  if (destSize == 0) {
    fuzz::Check(n == 0, "nothing is written to a destination of size 0");
    return 0;
  }
  fuzz::Check(n >= 0 && static_cast<size_t>(n) < destSize, "the length fits the destination");
  fuzz::Check(dest[n] == '\0', "the text is terminated where its length says");
  fuzz::Check(std::strlen(dest.get()) == static_cast<size_t>(n), "no NUL inside the text");

  std::unique_ptr<char[]> roomy(new char[kRoomy]);
  int full = win16::FormatTextV(roomy.get(), kRoomy, format.c_str(), list);
  fuzz::Check(full >= n, "a larger destination gets at least as much");
  fuzz::Check(std::memcmp(roomy.get(), dest.get(), static_cast<size_t>(n)) == 0,
              "a small destination holds the start of the whole text");
  if (static_cast<size_t>(full) < destSize - 1)
    fuzz::Check(full == n, "a text that fits is written whole");

  std::string host;
  if (HostFormat(format, model, host)) {
    if (host.size() > kRoomy - 1)
      host.resize(kRoomy - 1);
    fuzz::Check(std::string(roomy.get(), static_cast<size_t>(full)) == host,
                "the text is what the host's printf makes of it");
  }
  return 0;
}
