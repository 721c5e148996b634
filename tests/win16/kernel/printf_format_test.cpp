// The printf dialect: every format text the program uses, widths, 16/32-bit values, bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win16/kernel.h"

namespace {

// Formats into a 256-byte buffer and returns the text. The check inside compares the returned
// count with strlen, so a row that uses this helper tests the return value as well as the text.
// Keep expected texts under 256 characters, or they come back cut.
template <class... A>
std::string Format(const char* fmt, const A&... a) {
  char out[256];
  int n = win16::FormatText(out, sizeof(out), fmt, a...);
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
  return out;
}

TEST(PrintfFormat, ProgramFormatTexts) {
  const char* name = "#6001";
  char shiftJis[] = "\x82\x6c\x82\x72";  // bytes pass through untouched
  EXPECT_EQ(Format("can't load icon (ID:%Fs).", "#15000"), "can't load icon (ID:#15000).");
  EXPECT_EQ(Format("can't load string (ID:%d).", 11001), "can't load string (ID:11001).");
  EXPECT_EQ(Format("can't load resource (type:%Fs,ID:%Fs).", "#5", name),
            "can't load resource (type:#5,ID:#6001).");
  EXPECT_EQ(Format("can't allocate memory (%ldbytes).", DWORD{16384}),
            "can't allocate memory (16384bytes).");
  // 0x12345678 has a nonzero high word, so this shows that the l prefix reads 32 bits; the low
  // word alone, 0x5678, would print 22136.
  EXPECT_EQ(Format("can't allocate memory (%ldbytes).", LONG{0x12345678}),
            "can't allocate memory (305419896bytes).");
  EXPECT_EQ(Format("Firmware data not found in file (%Fs, Segment:%u).", "C:\\FW\\NEW.HEX", 3),
            "Firmware data not found in file (C:\\FW\\NEW.HEX, Segment:3).");
  EXPECT_EQ(Format("code:%02Xh", 0x0B), "code:0Bh");
  // The width is a minimum: 0x0B is padded to two digits, while 0x9004 keeps its four.
  EXPECT_EQ(Format("code:%02Xh", 0x9004), "code:9004h");
  EXPECT_EQ(Format("%d%%", 40), "40%");
  EXPECT_EQ(Format("%lu Sec.", DWORD{125}), "125 Sec.");
  // Precision cuts fixed-width fields that have no terminator of their own: %.8s takes "KETRA"
  // with its three blanks and leaves the x, and %.4s stops before "more".
  EXPECT_EQ(Format("[%1d:%1d:%1d] %.8s %.16s %.4s %04u/%02u/%02u", 0, 2, 0, "KETRA   x",
                   "CDR-2000        tail", "1.02more", 1997, 3, 7),
            "[0:2:0] KETRA    CDR-2000         1.02 1997/03/07");
  EXPECT_EQ(Format(", %s", "HOST"), ", HOST");
  EXPECT_EQ(Format("#%d", 6001), "#6001");
  EXPECT_EQ(Format("Error: #%d", 11005), "Error: #11005");
  EXPECT_EQ(Format("%s", shiftJis), shiftJis);
}

TEST(PrintfFormat, IntegerWidthsAndSigns) {
  // 16-bit conversions see only the low word, as a 16-bit stack slot would hold it.
  EXPECT_EQ(Format("%d", 70000), "4464");
  // -5 is 0xFFFB in the low word, which reads as 65531 without a sign.
  EXPECT_EQ(Format("%u", -5), "65531");
  EXPECT_EQ(Format("%d", 0xFFFF), "-1");
  EXPECT_EQ(Format("%x", 0x12345), "2345");
  EXPECT_EQ(Format("%ld", 70000), "70000");
  EXPECT_EQ(Format("%ld", -70000), "-70000");
  EXPECT_EQ(Format("%lu", -1), "4294967295");
  EXPECT_EQ(Format("%lX", 0xDEADBEEFu), "DEADBEEF");
  EXPECT_EQ(Format("%lx", 0x1ABCDEF0), "1abcdef0");
  // The conversion decides the sign, not the argument's type: an unsigned 0x80000000 prints as
  // negative under %li.
  EXPECT_EQ(Format("%li", 0x80000000u), "-2147483648");
  EXPECT_EQ(Format("%d", -32768), "-32768");
  EXPECT_EQ(Format("%i", 12), "12");
}

TEST(PrintfFormat, FlagsWidthAndPrecision) {
  // The less obvious rules in these rows: the sign counts toward the width (-0042 fills five
  // places), a precision switches off zero padding, '-' overrides '0', '+' has no effect on %u,
  // %#x gives zero no prefix, and %.0d prints nothing for zero.
  struct Row {
    const char* fmt;
    int value;
    const char* expected;
  } rows[] = {
      {"[%5d]", 42, "[   42]"},   {"[%-5d]", 42, "[42   ]"},
      {"[%05d]", -42, "[-0042]"}, {"[%+d]", 42, "[+42]"},
      {"[% d]", 42, "[ 42]"},     {"[%+d]", -42, "[-42]"},
      {"[%#x]", 255, "[0xff]"},   {"[%#X]", 255, "[0XFF]"},
      {"[%#x]", 0, "[0]"},        {"[%.3d]", 7, "[007]"},
      {"[%6.3d]", 7, "[   007]"}, {"[%06.3d]", 7, "[   007]"},
      {"[%.0d]", 0, "[]"},        {"[%-05d]", 3, "[3    ]"},
      {"[%+u]", 3, "[3]"},        {"[%08lX]", 0x1F, "[0000001F]"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Format(row.fmt, row.value), row.expected) << row.fmt;
  }
}

TEST(PrintfFormat, TextsAndCharacters) {
  EXPECT_EQ(Format("[%6s]", "ab"), "[    ab]");
  EXPECT_EQ(Format("[%-6s]", "ab"), "[ab    ]");
  EXPECT_EQ(Format("[%.2s]", "abcdef"), "[ab]");
  // Precision is applied before width: "abcdef" is cut to "ab", then padded with three blanks to
  // five.
  EXPECT_EQ(Format("[%5.2s]", "abcdef"), "[   ab]");
  EXPECT_EQ(Format("[%Ns|%hs]", "near", "short"), "[near|short]");
  EXPECT_EQ(Format("[%c%c]", 'O', 'K'), "[OK]");
  EXPECT_EQ(Format("[%3c]", 'x'), "[  x]");
  unsigned char bytes[] = "raw";
  EXPECT_EQ(Format("%s", bytes), "raw");
  // A null text prints as an empty one.
  EXPECT_EQ(Format("[%s]", static_cast<const char*>(nullptr)), "[]");
}

TEST(PrintfFormat, MissingAndMismatchedArgumentsAreZeroOrEmpty) {
  // The missing text prints nothing, which leaves the two slashes side by side.
  EXPECT_EQ(Format("%d/%s/%ld"), "0//0");
  EXPECT_EQ(Format("%d and %d", 5), "5 and 0");
  EXPECT_EQ(Format("[%s]", 12), "[]");       // an integer where a text belongs
  EXPECT_EQ(Format("[%d]", "text"), "[0]");  // a text where an integer belongs
  HWND window = 0x1234;
  EXPECT_EQ(Format("%X", window), "1234");  // handles format as their value
  // A scoped enum has no implicit conversion to int, so the argument capture has to accept enums
  // itself.
  enum class Stage { kDownload = 107 };
  EXPECT_EQ(Format("%u", Stage::kDownload), "107");
}

TEST(PrintfFormat, OddConversionsStayVisible) {
  EXPECT_EQ(Format("100%"), "100%");
  // An unknown conversion is copied as it stands and uses up no argument, so the 1 is still there
  // for %d.
  EXPECT_EQ(Format("%q%d", 1), "%q1");
  EXPECT_EQ(Format("a%%b"), "a%b");
}

TEST(PrintfFormat, OutputIsBoundedAndTerminated) {
  char out[8];
  // The fill makes a missing terminator show up in the comparison below.
  std::memset(out, 'X', sizeof(out));
  // The whole text would be 12 characters. The result is the 7 that were stored, not the length
  // that was needed, which is where this differs from snprintf.
  EXPECT_EQ(win16::FormatText(out, sizeof(out), "%s-%d", "abcdef", 12345), 7);
  EXPECT_STREQ(out, "abcdef-");

  char small[4] = {'X', 'X', 'X', 'X'};
  EXPECT_EQ(win16::FormatText(small, 0, "abc"), 0);
  EXPECT_EQ(small[0], 'X');  // size 0 writes nothing at all
  EXPECT_EQ(win16::FormatText(small, 1, "abc"), 0);
  EXPECT_EQ(small[0], '\0');
  // The padded text "[    1]" is cut inside its blanks: three characters and the terminator fill
  // the four bytes.
  EXPECT_EQ(win16::FormatText(small, 4, "[%5d]", 1), 3);
  EXPECT_STREQ(small, "[  ");

  char dest[12];
  // No size is passed, yet the output stops at 11 characters and a NUL, so the bound comes from
  // the array's type. A plain pointer carries no such bound.
  EXPECT_EQ(wsprintf(dest, "%s:%s", "0123456789", "more"), 11);
  EXPECT_STREQ(dest, "0123456789:");
  EXPECT_EQ(win16::FormatText(nullptr, 10, "abc"), 0);
  // A null format still empties the buffer, which held text from the call before.
  EXPECT_EQ(win16::FormatText(dest, sizeof(dest), nullptr), 0);
  EXPECT_STREQ(dest, "");
}

// The pattern of the message operations: a variadic front end and non-template code behind it.
int FormatLine(char* dest, size_t size, const char* fmt, win16::PrintfArgList args) {
  return wvsprintf(dest, size, fmt, args);
}

// The captured arguments are a temporary that lives until the return statement ends, so the code
// behind this front end must finish with the list before it returns and must not keep it.
template <class... A>
int Front(char* dest, size_t size, const char* fmt, const A&... a) {
  return FormatLine(dest, size, fmt, win16::PrintfArgs<A...>(a...));
}

TEST(PrintfFormat, CapturedArgumentsPassThroughNonTemplateCode) {
  char out[64];
  std::string owned = "owned text";
  // 4000000000 is above the largest signed 32-bit value, so it prints correctly only if it is read
  // as unsigned. The count is 10 + 1 + 2 + 1 + 10 = 24.
  EXPECT_EQ(Front(out, sizeof(out), "%s %d %lu", owned.c_str(), short{-3}, 4000000000u), 24);
  EXPECT_STREQ(out, "owned text -3 4000000000");
  // With no arguments the pack is empty, and the capture must still compile and yield a usable
  // list.
  EXPECT_EQ(Front(out, sizeof(out), "none"), 4);
  EXPECT_STREQ(out, "none");
}

}  // namespace
