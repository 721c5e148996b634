// The main dialog's and the Update command's rules that need no window: the extended-download
// decision, the header placement, and the texts the command hands to the progress dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/path_name.h"
#include "frame/windows_version.h"
#include "scsi/bus_scan.h"
#include "ui/main_dialog.h"
#include "ui/update_command.h"

namespace {

// A drive whose INQUIRY answer carries the BCD date yy/mm/dd in bytes 38-40 (or none).
DeviceRecord Drive(ValidUnitEntry* entry, int yy, int mm, int dd) {
  DeviceRecord record{};
  record.entry = entry;
  auto bcd = [](int v) { return static_cast<BYTE>((v / 10) << 4 | (v % 10)); };
  if (yy >= 0) {
    record.inquiry[38] = bcd(yy);
    record.inquiry[39] = bcd(mm);
    record.inquiry[40] = bcd(dd);
  }
  return record;
}

TEST(ExtendedWriteSupported, AutomaticFlagComparesTheDriveDateWithTheEntryDate) {
  ValidUnitEntry entry{};
  entry.extendedDownload = 1;
  entry.firmwareDate = MakePackedDate(1997, 6, 1);
  struct Case {
    int yy, mm, dd;
    bool expected;
  } cases[] = {
      {97, 5, 31, false},                     // a day early
      {97, 6, 1, true},                       // the date itself
      {98, 1, 10, true},  {-1, 0, 0, false},  // no valid date reads as 0, older than any entry date
      {97, 13, 1, false},                     // month 13 is no date either
  };
  for (const Case& c : cases) {
    DeviceRecord drive = Drive(&entry, c.yy, c.mm, c.dd);
    EXPECT_EQ(ExtendedWriteSupported(&drive), c.expected) << c.yy << "/" << c.mm << "/" << c.dd;
  }
  // Without an entry date the automatic flag takes every drive.
  entry.firmwareDate = 0;
  DeviceRecord undated = Drive(&entry, -1, 0, 0);
  EXPECT_TRUE(ExtendedWriteSupported(&undated));
}

TEST(ExtendedWriteSupported, ChosenFlagAndPrecedence) {
  ValidUnitEntry entry{};
  entry.firmwareDate = MakePackedDate(1997, 6, 1);
  DeviceRecord old = Drive(&entry, 96, 11, 15);
  entry.extendedDownload = 0;
  EXPECT_FALSE(ExtendedWriteSupported(&old));
  entry.extendedDownload = 2;
  EXPECT_TRUE(ExtendedWriteSupported(&old));
  // Bit 0 decides when both are set: the old drive stays on the whole download.
  entry.extendedDownload = 3;
  EXPECT_FALSE(ExtendedWriteSupported(&old));
}

TEST(AlignHeaderToList, BorderAllowanceByVersion) {
  HeaderPlacement older = AlignHeaderToList(15, 345, kVersion310);
  EXPECT_EQ(older.left, 18);
  EXPECT_EQ(older.width, 339);
  HeaderPlacement lastOlder = AlignHeaderToList(15, 345, kVersion395 - 1);
  EXPECT_EQ(lastOlder.left, 18);
  HeaderPlacement newer = AlignHeaderToList(15, 345, kVersion395);
  EXPECT_EQ(newer.left, 19);
  EXPECT_EQ(newer.width, 337);
}

TEST(PackBlanks, RunsBecomeOneBlank) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[0:4:0] KETRA    CDR-420          1.21 1997/08/20",
       "[0:4:0] KETRA CDR-420 1.21 1997/08/20"},
      {"   leading", "leading"},
      {"trailing   ", "trailing "},
      {"   ", ""},
      {"", ""},
      {"a b", "a b"},
  };
  for (const Case& c : cases) {
    char text[64];
    std::strcpy(text, c.in);
    PackBlanks(text);
    EXPECT_STREQ(text, c.out) << "'" << c.in << "'";
  }
}

TEST(UpperCasePath, OnlyAsciiLettersChange) {
  char path[] = "c:\\fw\\new.hex \x82\xa0\xe9";
  UpperCasePath(path);
  EXPECT_STREQ(path, "C:\\FW\\NEW.HEX \x82\xa0\xe9");
}

TEST(PathFileName, LastComponentSteppingOverDoubleByteCharacters) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\FW\\NEW.HEX", "NEW.HEX"},
      {"NEW.HEX", "NEW.HEX"},
      {"C:\\FW\\", ""},
      // 0x95 0x5C is one character whose trail byte is no separator.
      {"C:\\FW\\\x95\x5C.HEX", "\x95\x5C.HEX"},
      {"C:\\\x95\x5C\\A.HEX", "A.HEX"},
      // 0xE0-0xFC lead bytes too; 0xA0-0xDF are single-byte characters.
      {"C:\\\xE0\x5C\xFC\x5CX.HEX", "\xE0\x5C\xFC\x5CX.HEX"},
      {"C:\\\xB1\\B.HEX", "B.HEX"},
      // A lead byte at the very end has no trail byte to take.
      {"C:\\A\\\x81", "\x81"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(PathFileName(c.path), c.name) << c.path;
  }
}

}  // namespace
