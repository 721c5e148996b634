// Text calls: bounds and null pointers of lstr*, casing in code pages 1252 and 932.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/kernel.h"
#include "win16/kernel/system_profile.h"

namespace {

// Checks the string calls by both their return value and what they leave in the buffer. The casing
// test switches the code page in the system profile, which is shared state, so it saves the old
// value first and puts it back last.
TEST(Text, CopiesAreBoundedAndNullsRefused) {
  char buffer[8];
  // The limit of 8 counts the terminator, so seven characters fit and the text is cut before "K".
  EXPECT_EQ(lstrcpyn(buffer, "ZELNORAK.INI", 8), buffer);
  EXPECT_STREQ(buffer, "ZELNORA");
  EXPECT_EQ(lstrcpyn(buffer, "AB", 8), buffer);
  EXPECT_STREQ(buffer, "AB");
  EXPECT_EQ(lstrcat(buffer, "CD"), buffer);
  EXPECT_STREQ(buffer, "ABCD");
  EXPECT_EQ(lstrlen(buffer), 4);
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcpy(buffer, nullptr), nullptr);
  EXPECT_STREQ(buffer, "ABCD");
  EXPECT_EQ(lstrcpyn(buffer, "x", 0), nullptr);
  EXPECT_EQ(lstrcat(buffer, nullptr), nullptr);
}

TEST(Text, Comparisons) {
  EXPECT_EQ(lstrcmp("ABC", "ABC"), 0);
  EXPECT_LT(lstrcmp("ABC", "ABD"), 0);
  EXPECT_GT(lstrcmp("ABCD", "ABC"), 0);
  EXPECT_NE(lstrcmp("abc", "ABC"), 0);
  EXPECT_EQ(lstrcmpi("ketra", "KETRA"), 0);
  // Compared as bytes, 'a' (0x61) would come after 'B' (0x42); folding case reverses that.
  EXPECT_LT(lstrcmpi("apple", "BANANA"), 0);
  EXPECT_LT(lstrcmp(nullptr, "a"), 0);
  EXPECT_EQ(lstrcmp(nullptr, nullptr), 0);
}

TEST(Text, CasingFollowsTheCodePage) {
  win16::SystemProfile& profile = win16::MutableSystemProfile();
  int saved = profile.codePage;

  profile.codePage = 1252;
  char western[] = "c:\\fw\\\xe9t\xe9.hex \xf7\xff";
  EXPECT_EQ(AnsiUpper(western), western);
  // 0xFF becomes 0x9F, so subtracting 0x20 is not enough for every letter.
  EXPECT_STREQ(western, "C:\\FW\\\xc9T\xc9.HEX \xf7\x9f");  // the division sign has no case
  AnsiLower(western);
  EXPECT_STREQ(western, "c:\\fw\\\xe9t\xe9.hex \xf7\xff");
  // Here the pointer value itself carries one character, and the result returns the same way.
  EXPECT_EQ(RESOURCE_ID(AnsiUpper(const_cast<LPSTR>(MAKEINTRESOURCE('q')))), 'Q');
  EXPECT_EQ(AnsiUpper(nullptr), nullptr);

  // In 932 the second byte of a double-byte character may look like an ASCII letter.
  profile.codePage = 932;
  char japanese[] = "\x83\x61x\x82\x6c";
  AnsiUpper(japanese);
  EXPECT_STREQ(japanese, "\x83\x61X\x82\x6c");
  EXPECT_NE(lstrcmpi("\x83\x61", "\x83\x41"), 0);  // two different characters
  EXPECT_EQ(lstrcmpi("\x83\x61x", "\x83\x61X"), 0);
  EXPECT_TRUE(IsDBCSLeadByte(0x83));
  EXPECT_FALSE(IsDBCSLeadByte('a'));
  profile.codePage = 1252;
  EXPECT_FALSE(IsDBCSLeadByte(0x83));
  // EXPECT_ checks continue after failing, so this is still reached; an ASSERT_ above could skip
  // it.
  profile.codePage = saved;
}

}  // namespace
