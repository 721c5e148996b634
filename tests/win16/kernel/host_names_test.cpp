// Host names in the system's code page: conversion both ways, short aliases for what the code
// page lacks, and the DOS paths built on them.
#include "win16/kernel/host_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/system_profile.h"

namespace {

using win16::test::TempDrive;

class ScopedCodePage {
 public:
  explicit ScopedCodePage(int codePage) : saved_(win16::MutableSystemProfile().codePage) {
    win16::MutableSystemProfile().codePage = codePage;
  }
  ~ScopedCodePage() { win16::MutableSystemProfile().codePage = saved_; }

 private:
  int saved_;
};

struct ShownCase {
  const char* label;
  int codePage;
  const char* host;             // a file of folder "F" (UTF-8 but the last rows)
  const char* shown;            // in the code page
  const char* typed = nullptr;  // another spelling that finds it (in the code page's own case)
};

void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.label;
}

class ShownNameTest : public ::testing::TestWithParam<ShownCase> {};

// Each host file shows under its name in the code page or under its alias, which lists, opens
// and leads back to it, and typed in another case finds it too.
TEST_P(ShownNameTest, ListsOpensAndLeadsBack) {
  const ShownCase& c = GetParam();
  ScopedCodePage codePage(c.codePage);
  TempDrive drive;
  drive.Write(std::string("F/") + c.host, c.label);

  auto listing = win16::ListDosDirectory("C:\\F");
  ASSERT_TRUE(listing);
  ASSERT_EQ(listing->size(), 1u);
  EXPECT_EQ((*listing)[0].name, c.shown);
  std::string dos = std::string("C:\\F\\") + c.shown;
  EXPECT_EQ(win16::HostToDos(drive.Host(std::string("F/") + c.host)), dos);
  EXPECT_EQ(win16::DosToHost(dos), drive.Host(std::string("F/") + c.host));
  std::string lower = dos;  // a double-byte character's trail byte keeps its case
  for (size_t i = 0; i < lower.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(lower[i])))
      ++i;
    else if (lower[i] >= 'A' && lower[i] <= 'Z')
      lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
  }
  EXPECT_EQ(win16::DosToHost(lower), drive.Host(std::string("F/") + c.host));
  if (c.typed != nullptr) {
    EXPECT_EQ(win16::DosToHost(std::string("C:\\F\\") + c.typed),
              drive.Host(std::string("F/") + c.host));
  }

  OFSTRUCT info;
  HFILE file = OpenFile(dos.c_str(), &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char text[32] = {};
  EXPECT_EQ(_lread(file, text, sizeof text), std::string(c.label).size());
  EXPECT_STREQ(text, c.label);
  _lclose(file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    ::testing::Values(ShownCase{"ascii_1252", 1252, "New.hex", "New.hex"},
                      ShownCase{"latin_1252", 1252, "Téléchargements.hex",
                                "T\xE9l\xE9"
                                "chargements.hex"},
                      ShownCase{"mixed_1252", 1252, "ünï ファーム.hex", "\xDCN\xCF___~1.HEX"},
                      ShownCase{"cyrillic_1252", 1252, "Документы", "______~1"},
                      ShownCase{"broken_utf8_1252", 1252, "fw\xFF.hex", "FW_~1.HEX"},
                      ShownCase{"backslash_1252", 1252, "a\\b.txt", "A_B~1.TXT"},
                      ShownCase{"colon_1252", 1252, "a:b.hex", "A_B~1.HEX"},
                      ShownCase{"question_1252", 1252, "what?.hex", "WHAT_~1.HEX"},
                      ShownCase{"star_1252", 1252, "x*y.hex", "X_Y~1.HEX"},
                      ShownCase{"quote_angle_pipe_1252", 1252, "\"<a|b>\"", "__A_B_~1"},
                      ShownCase{"upper_latin_1252", 1252, "Téléchargements",
                                "T\xE9l\xE9"
                                "chargements",
                                "T\xC9L\xC9"
                                "CHARGEMENTS"},
                      ShownCase{"upper_pairs_1252", 1252, "œuvre žŸ", "\x9Cuvre \x9E\x9F",
                                "\x8CUVRE \x8E\xFF"},
                      ShownCase{"hidden_1252", 1252, ".Документы", ".______~1"},
                      ShownCase{"kana_932", 932, "ファーム.hex", "\x83t\x83@\x81[\x83\x80.hex",
                                "\x83t\x83@\x81[\x83\x80.HEX"},
                      ShownCase{"cyrillic_932", 932, "Документы",
                                "\x84"
                                "D\x84\x80\x84{\x84\x85\x84}\x84u\x84~\x84\x84\x84\x8D"},
                      ShownCase{"mixed_932", 932, "ünï ファーム.hex", "_N_\x83t~1.HEX"},
                      ShownCase{"latin_932", 932, "Téléchargements", "T_L_CH~1"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.label; });

// In code page 932 a double-byte character is matched whole: its second byte keeps its case, since
// "\x83T" is another character than "\x83t".
TEST(HostNames, CaseBlindMatchKeepsDoubleByteCharactersWhole) {
  ScopedCodePage codePage(932);
  TempDrive drive;
  drive.Write("F/ファーム.hex", "");
  EXPECT_EQ(win16::FindHostName(drive.Host("F"), "\x83t\x83@\x81[\x83\x80.HEX"), "ファーム.hex");
  EXPECT_EQ(win16::FindHostName(drive.Host("F"), "\x83T\x83@\x81[\x83\x80.hex"), std::nullopt);
  EXPECT_FALSE(win16::SameShownNameNoCase("\x83\x61", "\x83\x41"));
  EXPECT_TRUE(win16::SameShownNameNoCase("\x83\x61x", "\x83\x61X"));
}

// Aliases skip a name another entry is shown under (in any case), come out the same on every
// listing and every single look-up, and are numbered in the order the entries were made: a new
// entry, whatever its name, leaves the older ones their aliases.
TEST(HostNames, AliasesAreUniqueAndStable) {
  ScopedCodePage codePage(1252);
  TempDrive drive;
  drive.Write("F/Документы.hex", "1");
  drive.Write("F/______~2.hex", "real");  // a real file named like an alias
  drive.Write("F/Фото.hex", "2");
  auto shownIn = [&](const std::vector<win16::HostName>& names, const std::string& host) {
    for (const win16::HostName& n : names)
      if (n.host == host)
        return n.shown;
    return std::string("(none)");
  };

  auto first = win16::ListHostNames(drive.Host("F"));
  auto second = win16::ListHostNames(drive.Host("F"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(shownIn(*first, "Документы.hex"), "______~1.HEX");
  EXPECT_EQ(shownIn(*first, "______~2.hex"), "______~2.hex");
  EXPECT_EQ(shownIn(*first, "Фото.hex"), "____~1.HEX");  // another stem, numbered on its own
  for (size_t i = 0; i < first->size(); ++i) {
    EXPECT_EQ((*first)[i].shown, (*second)[i].shown);
    EXPECT_EQ(win16::ShownHostName(drive.Host("F"), (*first)[i].host), (*first)[i].shown);
  }
  EXPECT_EQ(win16::DosToHost("C:\\F\\______~2.HEX"), drive.Host("F/______~2.hex"));
  EXPECT_EQ(win16::DosToHost("C:\\F\\______~1.HEX"), drive.Host("F/Документы.hex"));

  // A newer entry whose name comes first in byte order gets the next free number.
  struct statx st;
  if (statx(AT_FDCWD, drive.Host("F/Фото.hex").c_str(), 0, STATX_BTIME, &st) != 0 ||
      !(st.stx_mask & STATX_BTIME))
    GTEST_SKIP() << "this file system keeps no birth times";
  drive.Write("F/Документ.hex", "3");
  auto third = win16::ListHostNames(drive.Host("F"));
  ASSERT_TRUE(third);
  EXPECT_EQ(shownIn(*third, "Документы.hex"), "______~1.HEX");
  EXPECT_EQ(shownIn(*third, "Документ.hex"), "______~3.HEX");
  EXPECT_EQ(win16::DosToHost("C:\\F\\______~3.HEX"), drive.Host("F/Документ.hex"));
}

// A name typed in the code page is made under its UTF-8 name, folders on the way included, and
// lists back as it was typed.
TEST(HostNames, NewNamesAreMadeInUtf8) {
  TempDrive drive;
  {
    ScopedCodePage codePage(1252);
    HFILE file = _lcreat(
        "C:\\T\xE9l\xE9"
        "chargements.bin",
        0);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    EXPECT_EQ(drive.Read("Téléchargements.bin"), "");
    EXPECT_EQ(win16::DosToHost("C:\\\xC9t\xE9\\x.bin"), drive.Host("Été/x.bin"));
  }
  {
    ScopedCodePage codePage(932);
    HFILE file = _lcreat("C:\\\x83t\x83@\x81[\x83\x80.bin", 0);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    EXPECT_EQ(drive.Read("ファーム.bin"), "");
    auto listing = win16::ListDosDirectory("C:\\");
    ASSERT_TRUE(listing);
    bool found = false;
    for (const win16::DosDirEntry& e : *listing) found |= e.name == "\x83t\x83@\x81[\x83\x80.bin";
    EXPECT_TRUE(found);
  }
}

}  // namespace
