// The profile reader: key lists and values, their cutting, case, blanks, comments, duplicates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel.h"

namespace {

using win16::test::TempDrive;

const char kSettings[] =
    "; settings of the updater\n"
    "[SegmentNames]\n"
    "  CDR-2000 = 1  \r\n"
    "CDR-4000=2\n"
    "cdr-2000=9\n"  // a duplicate: the first one wins
    "   ; an indented comment\n"
    "NoEquals\n"
    "Empty=\n"
    "\n"
    "[ ValidUnits ]\n"
    "KETRA=CDR-2000,0,1,97/03/01\n"
    "[segmentnames]\n"
    "Later=3\n";

std::string List(const char* buffer, int count) {
  return std::string(buffer, count);
}

class PrivateProfile : public ::testing::Test {
 protected:
  void SetUp() override { drive_.Write("APP/ZELNORAK.INI", kSettings); }
  TempDrive drive_;
};

TEST_F(PrivateProfile, KeyListInFileOrderEndedByTwoNuls) {
  char buffer[256];
  std::memset(buffer, 'X', sizeof(buffer));
  int count = GetPrivateProfileString("segmentNAMES", nullptr, "", buffer, sizeof(buffer),
                                      "C:\\APP\\ZELNORAK.INI");
  std::string expected("CDR-2000\0CDR-4000\0Empty\0Later\0", 30);
  EXPECT_EQ(count, 30);
  EXPECT_EQ(List(buffer, count), expected);
  EXPECT_EQ(buffer[30], '\0');
}

TEST_F(PrivateProfile, KeyListThatDoesNotFitIsCutToSizeMinusTwo) {
  struct Row {
    int size;
    int count;
    std::string content;  // the first count+2 bytes
  } rows[] = {
      {12, 10, std::string("CDR-2000\0C\0\0", 12)},  // cut inside a name
      {10, 8, std::string("CDR-2000\0\0", 10)},
      {2, 0, std::string("\0\0", 2)},
      {30, 28, std::string("CDR-2000\0CDR-4000\0Empty\0Late\0\0", 30)},   // one short of fitting
      {31, 30, std::string("CDR-2000\0CDR-4000\0Empty\0Later\0\0", 31)},  // fits exactly
  };
  for (const Row& row : rows) {
    char buffer[64];
    std::memset(buffer, 'X', sizeof(buffer));
    int count = GetPrivateProfileString("SegmentNames", nullptr, "", buffer, row.size,
                                        "C:\\APP\\ZELNORAK.INI");
    EXPECT_EQ(count, row.count) << row.size;
    EXPECT_EQ(std::string(buffer, row.size), row.content) << row.size;
    EXPECT_EQ(buffer[row.size], 'X') << "wrote past the buffer of " << row.size;
  }
}

TEST_F(PrivateProfile, ValuesDefaultsAndCutting) {
  struct Row {
    const char* section;
    const char* key;
    const char* defaultText;
    int size;
    const char* value;
  } rows[] = {
      {"SegmentNames", "CDR-2000", "", 64, "1"},  // blanks around key and value dropped
      {"SEGMENTNAMES", "cdr-4000", "", 64, "2"},  // names compared without case
      {"ValidUnits", "ketra", "", 64, "CDR-2000,0,1,97/03/01"},  // "[ ValidUnits ]" too
      {"ValidUnits", "KETRA", "", 9, "CDR-2000"},                // cut to size-1
      {"SegmentNames", "Empty", "dflt", 64, ""},                 // an empty value is a value
      {"SegmentNames", "Later", "", 64, "3"},                    // a repeated section continues
      {"SegmentNames", "Missing", "dflt", 64, "dflt"},
      {"SegmentNames", "Missing", nullptr, 64, ""},
      {"NoSection", "CDR-2000", "default text", 8, "default"},
      {"SegmentNames", "NoEquals", "", 64, ""},
  };
  for (const Row& row : rows) {
    char buffer[64];
    std::memset(buffer, 'X', sizeof(buffer));
    int count = GetPrivateProfileString(row.section, row.key, row.defaultText, buffer, row.size,
                                        "C:\\APP\\ZELNORAK.INI");
    EXPECT_STREQ(buffer, row.value) << row.section << "/" << row.key;
    EXPECT_EQ(count, static_cast<int>(std::strlen(row.value))) << row.key;
  }
}

TEST_F(PrivateProfile, FileNamesAndMissingFiles) {
  char buffer[32];
  // A name without a folder is in the Windows directory, the executable's folder.
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", "CDR-4000", "", buffer, 32, "zelnorak.ini"), 1);
  EXPECT_STREQ(buffer, "2");
  ASSERT_TRUE(win16::SetCurrentDosDirectory("C:\\"));
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", "CDR-4000", "", buffer, 32, "ZELNORAK.INI"), 1);
  // A missing file is no error: the default, or the empty list.
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", "CDR-4000", "none", buffer, 32, "C:\\NO.INI"),
            4);
  EXPECT_STREQ(buffer, "none");
  std::memset(buffer, 'X', sizeof(buffer));
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", nullptr, "", buffer, 32, "Q:\\NO.INI"), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", "CDR-4000", "", buffer, 32, nullptr), 0);
  // Null buffers and sizes are refused.
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", "CDR-4000", "", nullptr, 32, "zelnorak.ini"),
            0);
  buffer[0] = 'X';
  EXPECT_EQ(GetPrivateProfileString("SegmentNames", "CDR-4000", "", buffer, 0, "zelnorak.ini"), 0);
  EXPECT_EQ(buffer[0], 'X');
}

TEST_F(PrivateProfile, IntegerValues) {
  drive_.Write("APP/N.INI", "[N]\nPlain=42\nBlank=  7 apples\nNeg=-3\nWord=abc\n");
  EXPECT_EQ(GetPrivateProfileInt("N", "Plain", 5, "N.INI"), 42);
  EXPECT_EQ(GetPrivateProfileInt("N", "Blank", 5, "N.INI"), 7);
  EXPECT_EQ(GetPrivateProfileInt("N", "Neg", 5, "N.INI"), 65533);
  EXPECT_EQ(GetPrivateProfileInt("N", "Word", 5, "N.INI"), 0);
  EXPECT_EQ(GetPrivateProfileInt("N", "Missing", 5, "N.INI"), 5);
  EXPECT_EQ(GetPrivateProfileInt("N", "Plain", 5, "NONE.INI"), 5);
}

// The reader keeps the files it parsed, but a file rewritten right after a read, even to the
// same size within the same clock tick, is read anew; a folder or a device named as the file
// reads as a missing one.
TEST_F(PrivateProfile, AChangedFileIsReadAgainAndOnlyFilesAreRead) {
  char buffer[32];
  for (const char* value : {"1", "2", "3"}) {
    drive_.Write("APP/C.INI", std::string("[S]\nK=") + value + "\n");
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 32, "C.INI"), 1);
    EXPECT_STREQ(buffer, value);
  }
  drive_.Folder("APP/DIR.INI");
  drive_.AddDrive('Z', "/");
  EXPECT_EQ(GetPrivateProfileString("S", "K", "none", buffer, 32, "DIR.INI"), 4);
  EXPECT_EQ(GetPrivateProfileString("S", "K", "none", buffer, 32, "Z:\\dev\\zero"), 4);
  EXPECT_STREQ(buffer, "none");
}

}  // namespace
