// Loading HEX records into the image, its growth, and the finished image with header and code.
#include <gtest/gtest.h>

#include <utime.h>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frame/resources.h"
#include "image/firmware_build.h"
#include "image/firmware_image.h"
#include "image/load_hex_file.h"
#include "resources/resource_ids.h"
#include "tests/src/download/engine_test_support.h"
#include "win16/testing/platform_hooks.h"

namespace {

using engine_test::Progress;

// One Intel HEX record line with a correct checksum.
std::string Record(BYTE type, WORD address, const std::vector<BYTE>& data) {
  // The checksum covers everything from the count to the last data byte, with the address high
  // byte first.
  std::vector<BYTE> bytes = {static_cast<BYTE>(data.size()), static_cast<BYTE>(address >> 8),
                             static_cast<BYTE>(address), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  BYTE sum = 0;
  for (BYTE b : bytes) {
    sum = static_cast<BYTE>(sum + b);
  }
  // Makes all bytes of the record add up to 0 modulo 256. One data byte 0x01 at address 0 sums to
  // 0x02, so the checksum is 0xFE and the line is ":0100000001FE". A sum of 0 gives 0x100, which
  // the cast turns into 0.
  bytes.push_back(static_cast<BYTE>(0x100 - sum));
  std::string line = ":";
  char hex[3];
  for (BYTE b : bytes) {
    std::snprintf(hex, sizeof(hex), "%02X", b);
    line += hex;
  }
  return line + "\r\n";
}

std::string Data(WORD address, const std::vector<BYTE>& data) {
  return Record(0x00, address, data);
}
// Only the upper four bits of `high` choose the 64 KB segment. After Segment02(0x18, 0x00),
// address 0x0011 lands at 0x11 of segment 1; the remaining 0x8000 is not added.
std::string Segment02(BYTE high, BYTE low) {
  return Record(0x02, 0, {high, low});
}

class ImageLoad : public ::testing::Test {
 protected:
  // Loads the text as C:\FW\TEST.HEX for `wanted`; the image stays for inspection.
  int Load(const std::string& hex, WORD wanted) {
    box.WriteFile("FW/TEST.HEX", hex);
    // Starts a fresh record of progress and errors, so it has to come before the first call that
    // may report one.
    Progress().Begin();
    EXPECT_EQ(CreateImage(&image), 1);
    HexLineReader reader;
    EXPECT_EQ(OpenHexReader("C:\\FW\\TEST.HEX", &reader, 0), 1);
    int result = LoadHexFile(&reader, wanted, &image);
    CloseHexReader(&reader);
    return result;
  }
  // Copies straight from the image memory without a range check: the range must lie within the
  // capacity, but may reach beyond `used`.
  std::vector<BYTE> At(DWORD offset, DWORD count) const {
    return std::vector<BYTE>(image.data + offset, image.data + offset + count);
  }
  // Also runs after tests that never created an image; the handle is then 0 and is left alone.
  void TearDown() override { FreeGlobal(&image.handle); }

  engine_test::ProgramSandbox box;
  FirmwareImage image{};
};

using Bytes = std::vector<BYTE>;

TEST_F(ImageLoad, EmptyFileGivesAnEmptyImage) {
  EXPECT_EQ(Load("", 0), 1);
  EXPECT_EQ(image.used, 0u);
  // The first block is allocated before any data arrives.
  EXPECT_EQ(image.capacity, 16384u);
}

TEST_F(ImageLoad, SegmentRecordsPlaceTheData) {
  std::string hex = Data(0x0010, {0xA1}) +  // segment 0: below the wanted one
                    Segment02(0x10, 0x00) + Data(0x0010, {0xB1}) +  // segment 1: offset 0x10
                    Segment02(0x18, 0x00) + Data(0x0011, {0xB2}) +  // 0x18 is still page 1
                    Segment02(0x20, 0x00) + Data(0x0010, {0xC1}) +  // segment 2: 0x10010
                    Record(0xFF, 0, {0x00, 0x03}) + Data(0x0000, {0xD1}) +      // segment 3
                    Record(0xFF, 0x0100, {0x00, 0x01}) + Data(0x0001, {0xD2});  // no change
  EXPECT_EQ(Load(hex, 1), 1);
  EXPECT_EQ(At(0x10, 2), (Bytes{0xB1, 0xB2}));
  // Offsets count from the start of the wanted segment: segment 2 is one above segment 1, so
  // address 0x0010 becomes 0x10010.
  EXPECT_EQ(At(0x10010, 1), Bytes{0xC1});
  EXPECT_EQ(At(0x20000, 2), (Bytes{0xD1, 0xD2}));
  EXPECT_EQ(image.used, 0x20002u);
  // Capacity grows in steps of 0x4000: 0x20002 is rounded up to 0x24000.
  EXPECT_EQ(image.capacity, 0x24000u);
}

TEST_F(ImageLoad, RecordsThatAreLoadedAnyway) {
  std::string hex = Data(0x0000, {0x01, 0x02, 0x03}) + Record(0x01, 0, {}) +  // an end, not the end
                    Data(0x0004, {0x44, 0x55}) + Record(0x03, 0, {0, 0, 0, 0}) +
                    Record(0x05, 0, {0, 0, 0, 0}) + Record(0x04, 0, {0, 0}) +  // all ignored
                    Record(0x04, 0, {0, 0, 0, 1}) +  // not an upper address: ignored
                    // The last record has no line end, and there is no end record.
                    Data(0x0008, {0x66}).substr(0, 13);
  EXPECT_EQ(Load(Data(0x0000, {0x11, 0x22, 0x33, 0x44}) + hex, 0), 1);
  EXPECT_EQ(At(0, 9), (Bytes{0x01, 0x02, 0x03, 0x44, 0x44, 0x55, 0, 0, 0x66}));
  EXPECT_EQ(image.used, 9u);
  EXPECT_TRUE(Progress().Ends().empty());
}

TEST_F(ImageLoad, LinesThatAreNotRecordsAreSkipped) {
  std::string hex = "; firmware of the CDR-420\r\n\r\n" + Data(0x0000, {0x01}).substr(0, 13) +
                    " \r\n" +  // a blank before the end
                    ":0100000001\t\r\n" + ":0100Z00001\r\n" + ":01000000FE\xB0\r\n" +
                    " :0100000001FE\r\n" + Data(0x0030, {0x77});
  EXPECT_EQ(Load(hex, 0), 1);
  EXPECT_EQ(image.used, 0x31u);
  EXPECT_EQ(At(0, 0x30), Bytes(0x30, 0));
  EXPECT_TRUE(Progress().Ends().empty());
}

// Every record is checked before anything of the file is used: a damaged one refuses the whole
// file with its line, counted as an editor counts them.
TEST_F(ImageLoad, DamagedRecordsRefuseTheFile) {
  std::string good = Data(0x0000, {1, 2, 3, 4});
  std::string wrongSum = good;
  wrongSum[10] = '9';  // one data digit changed: 09 for 01, and the bytes no longer sum to 0
  std::string segment = Record(0xFF, 0, {0x00, 0x01});
  segment[segment.size() - 3] ^= 1;
  std::string longLine = Data(0x0100, std::vector<BYTE>(255, 7));
  longLine.insert(longLine.size() - 2, "0011");  // 525 characters: read as two pieces of one line
  struct Case {
    const char* name;
    std::string hex;
    int message;
    DWORD line;
  };
  const Case cases[] = {
      {"data checksum", good + wrongSum + good, IDS_ERR_DAMAGED_FILE, 2},
      {"segment checksum", good + segment + good, IDS_ERR_DAMAGED_FILE, 2},
      {"last record", good + good + wrongSum.substr(0, wrongSum.size() - 2), IDS_ERR_DAMAGED_FILE,
       3},
      {"cut at an odd digit", good + good.substr(0, 14), IDS_ERR_DAMAGED_FILE, 2},
      {"cut at an even digit", good + good.substr(0, 15), IDS_ERR_DAMAGED_FILE, 2},
      {"cut behind the colon", good + ":", IDS_ERR_DAMAGED_FILE, 2},
      {"checksum missing", good + good.substr(0, 17) + "\r\n", IDS_ERR_DAMAGED_FILE, 2},
      {"length too large", good + ":0400200011\r\n", IDS_ERR_DAMAGED_FILE, 2},
      // The bytes the line does hold sum to 0: only the length byte shows the damage.
      {"length too large, its bytes summing to 0", good + ":04002000DC\r\n", IDS_ERR_DAMAGED_FILE,
       2},
      {"four bytes", ":00000000\r\n", IDS_ERR_DAMAGED_FILE, 1},
      {"segment record short", ":020000FF00\r\n", IDS_ERR_DAMAGED_FILE, 1},
      {"after comments and CR ends", "; one\n\r; three\r\n" + wrongSum, IDS_ERR_DAMAGED_FILE, 4},
      {"after a long line", longLine + wrongSum, IDS_ERR_DAMAGED_FILE, 2},
      {"sound behind a damaged one", wrongSum + good, IDS_ERR_DAMAGED_FILE, 1},
      {"linear address", good + Record(0x04, 0, {0x00, 0x01}) + good, IDS_ERR_LINEAR_ADDRESS, 2},
      {"linear address far up", Record(0x04, 0, {0x80, 0x00}), IDS_ERR_LINEAR_ADDRESS, 1},
      {"linear address anywhere", Record(0x04, 0x0100, {0x00, 0x02}), IDS_ERR_LINEAR_ADDRESS, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.hex, 0), 0) << c.name;
    EXPECT_EQ(Progress().Ends(), std::vector<int>{c.message}) << c.name;
    const char* text = c.message == IDS_ERR_DAMAGED_FILE ? "Firmware file is damaged"
                                                         : "Firmware file uses linear addresses";
    EXPECT_EQ(Progress().EndText(),
              std::string(text) + " (C:\\FW\\TEST.HEX, line " + std::to_string(c.line) + ").")
        << c.name;
    FreeGlobal(&image.handle);
  }
}

TEST_F(ImageLoad, LaterRecordsOverwriteAndTheLengthIsTheLargestEnd) {
  std::string hex = Data(0x0100, {1, 2, 3, 4}) + Data(0x0101, {9, 9}) + Data(0x0000, {7});
  EXPECT_EQ(Load(hex, 0), 1);
  EXPECT_EQ(At(0x100, 4), (Bytes{1, 9, 9, 4}));
  // The three records end at 0x104, 0x103 and 1. The largest end wins, not the last one.
  EXPECT_EQ(image.used, 0x104u);
}

TEST_F(ImageLoad, ALineOf521CharactersIsOneRecord) {
  std::vector<BYTE> data(255);
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<BYTE>(i);
  }
  std::string line = Data(0x0000, data);
  ASSERT_EQ(line.size(), 521u + 2);
  EXPECT_EQ(Load(line + line, 0), 1);
  EXPECT_EQ(image.used, 255u);
  EXPECT_EQ(At(250, 5), (Bytes{250, 251, 252, 253, 254}));
}

TEST_F(ImageLoad, GrowthAtTheCapacityAndZerosBetween) {
  Progress().Begin();
  ASSERT_EQ(CreateImage(&image), 1);
  BYTE ones[16];
  std::memset(ones, 1, sizeof(ones));
  // Ends exactly at 16384, so it still fits; the next write ends one byte later and forces the
  // growth.
  ASSERT_EQ(WriteImage(&image, 16384 - 16, 16, ones), 1);
  EXPECT_EQ(image.capacity, 16384u);
  ASSERT_EQ(WriteImage(&image, 16384 - 15, 16, ones), 1);
  EXPECT_EQ(image.capacity, 32768u);
  EXPECT_EQ(image.used, 16385u);
  ASSERT_EQ(WriteImage(&image, 100000, 1, ones), 1);
  EXPECT_EQ(image.capacity, 114688u);  // 100001 rounded up to 16384
  EXPECT_EQ(At(16385, 100000 - 16385), Bytes(100000 - 16385, 0));
  // Growing must leave the block locked exactly once, since image.data points into it.
  EXPECT_EQ(GlobalFlags(image.handle) & GMEM_LOCKCOUNT, 1u);
  EXPECT_TRUE(Progress().Ends().empty());
}

TEST_F(ImageLoad, MemoryFailuresAreReportedWithTheSize) {
  Progress().Begin();
  win16::testing::FailGlobalAllocation(1);
  EXPECT_EQ(CreateImage(&image), 0);
  EXPECT_EQ(Progress().EndText(), "can't allocate memory (16384bytes).");

  Progress().Begin();
  // Succeeds without resetting the hook: the failure applied to a single allocation.
  ASSERT_EQ(CreateImage(&image), 1);
  BYTE one = 1;
  win16::testing::FailGlobalAllocation(1);
  EXPECT_EQ(WriteImage(&image, 40000, 1, &one), 0);
  // The text names the whole new size, not the missing part: 40001 bytes are rounded up to 49152,
  // three steps of 16384.
  EXPECT_EQ(Progress().EndText(), "can't allocate memory (49152bytes).");
  EXPECT_EQ(GlobalFlags(image.handle) & GMEM_LOCKCOUNT, 0u) << "left unlocked, to be freed";
}

// The finished image.
class ImageBuild : public ::testing::Test {
 protected:
  // Writes the text under `name` and builds from `path`. The defaults mean the same file; passing
  // a different path lets a test ask for a file that was never written.
  HGLOBAL Build(const std::string& hex, WORD wanted, const char* name = "FW/ABC.HEX",
                const char* path = "C:\\FW\\ABC.HEX") {
    box.WriteFile(name, hex);
    Progress().Begin();
    HGLOBAL handle = BuildFirmwareImage(path, wanted, &length);
    if (handle) {
      EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 0u) << "handed over unlocked";
      auto* p = static_cast<BYTE*>(GlobalLock(handle));
      // A copy, so that tests can read the bytes after the block is unlocked again.
      bytes.assign(p, p + length);
      GlobalUnlock(handle);
    }
    return handle;
  }
  DWORD Le32(size_t at) const {
    // The low byte comes first. The top byte is widened to DWORD before the shift, because
    // shifting an int by 24 could reach its sign bit.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (DWORD(bytes[at + 3]) << 24);
  }
  void TearDown() override { FreeGlobal(&handle); }

  engine_test::ProgramSandbox box;
  HGLOBAL handle;
  DWORD length = 0;
  std::vector<BYTE> bytes;
};

TEST_F(ImageBuild, NineDigitsGiveTheCheckBytes) {
  std::string hex = Data(0x0000, std::vector<BYTE>(46, 0xEE)) +  // under the header: never sent
                    Data(0x002E, {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
  handle = Build(hex, 0);
  ASSERT_TRUE(handle);
  // 46 header bytes, 9 data bytes and 4 code bytes. The header holds the name at 0, the time at
  // 13, the HEX file's size at 38 and the data length at 42.
  EXPECT_EQ(length, 59u);
  EXPECT_EQ(Le32(42), 9u);
  // The code for the nine digits is 0x6EC2EDC4, stored low byte first. It covers only the data
  // behind the header.
  EXPECT_EQ(Bytes(bytes.begin() + 55, bytes.end()), (Bytes{0xC4, 0xED, 0xC2, 0x6E}));
  // The explicit length is needed because the expected text contains zeros, which would end a
  // plain C string.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), std::string("ABC.HEX\0\0\0\0\0\0", 13));
  EXPECT_EQ(Le32(38), static_cast<DWORD>(hex.size())) << "the HEX file's size, not the image's";
  EXPECT_EQ(Progress().Stages(), (std::vector<int>{IDC_STAGE_READING, IDC_STAGE_EDC}));
  EXPECT_EQ(Progress().Percents().back(), 100);
  EXPECT_TRUE(Progress().Ends().empty());
}

TEST_F(ImageBuild, OneByteBehindTheHeader) {
  handle = Build(Data(0x002E, {0x42}), 0);
  ASSERT_TRUE(handle);
  EXPECT_EQ(Le32(42), 1u);
  // 46 header bytes, the one data byte and 4 code bytes.
  EXPECT_EQ(length, 51u);
}

TEST_F(ImageBuild, DataInTheSegmentAboveBehindTheWantedOne) {
  handle = Build(Segment02(0x20, 0x00) + Data(0x0030, {0x01}) + Segment02(0x30, 0x00) +
                     Data(0x0000, {0x5A, 0x5B}),
                 2);
  ASSERT_TRUE(handle);
  EXPECT_EQ(length, 65536u + 2 + 4);
  EXPECT_EQ(bytes[0x30], 0x01);
  EXPECT_EQ(Bytes(bytes.begin() + 0x31, bytes.begin() + 65536), Bytes(65536 - 0x31, 0));
  EXPECT_EQ(bytes[65536], 0x5A);
  EXPECT_EQ(Le32(42), 65536u + 2 - 46);
}

TEST_F(ImageBuild, TheFileTimeAsLocalTime) {
  std::tm when{};
  when.tm_year = 97;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 10;
  when.tm_min = 15;
  // Lets mktime work out daylight saving itself. The time is set and read back as local time, so
  // the expected text does not depend on the time zone.
  when.tm_isdst = -1;
  // Written here and not through Build, which would write the file again and lose the time set
  // below.
  box.WriteFile("FW/ABC.HEX", Data(0x002E, {1}));
  utimbuf times{std::mktime(&when), std::mktime(&when)};
  ASSERT_EQ(utime(box.HostPath("FW/ABC.HEX").c_str(), &times), 0);
  Progress().Begin();
  handle = BuildFirmwareImage("C:\\FW\\ABC.HEX", 0, &length);
  ASSERT_TRUE(handle);
  auto* p = static_cast<const char*>(GlobalLock(handle));
  // The time follows the 13-byte name: 24 characters and a terminating zero.
  EXPECT_EQ(std::string(p + 13, 25), std::string("Thu Jan 02 10:15:00 1997\0", 25));
  GlobalUnlock(handle);
}

TEST_F(ImageBuild, NoDataInOrAboveTheWantedSegment) {
  struct Case {
    std::string hex;
    WORD wanted;
  };
  const Case cases[] = {
      {Data(0x0100, {1, 2, 3}), 1},                 // all of it below
      {Data(0x0000, std::vector<BYTE>(46, 9)), 0},  // only under the header
      // The firmware of a model whose segment lies higher: nothing in the wanted one.
      {Segment02(0x30, 0x00) + Data(0x0000, {0x5A, 0x5B}), 2},
      {Segment02(0x20, 0x00) + Data(0x0030, {}) + Segment02(0x30, 0x00) + Data(0x0000, {1}), 2},
      {"", 4},
  };
  for (const Case& c : cases) {
    size_t live = win16::testing::LiveGlobalBlocks();
    EXPECT_FALSE(Build(c.hex, c.wanted));
    EXPECT_EQ(Progress().Ends(), std::vector<int>{IDS_ERR_NO_FIRMWARE_DATA});
    EXPECT_EQ(Progress().EndText(), "Firmware data not found in file (C:\\FW\\ABC.HEX, Segment:" +
                                        std::to_string(c.wanted) + ").");
    EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live) << "nothing left allocated";
  }
}

TEST_F(ImageBuild, FailuresFreeEverything) {
  size_t live = win16::testing::LiveGlobalBlocks();
  EXPECT_FALSE(Build(Data(0x002E, {1}), 0, "FW/ABC.HEX", "C:\\FW\\MISSING.HEX"));
  EXPECT_EQ(Progress().EndText(), "can't open file (C:\\FW\\MISSING.HEX).");
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live);

  // The image must grow for the code behind the data, and cannot.
  std::string hex;
  // Fills offsets 46 to 16381 with records of 64 bytes, the last one cut to 16. The 4 code bytes
  // then end at 16386, just past the first 16384, so adding them needs a larger block.
  for (WORD a = 0x2E; a < 16384 - 2; a += 0x40) {
    hex += Data(a, std::vector<BYTE>(a + 0x40 <= 16382 ? 0x40 : 16382 - a, 3));
  }
  box.WriteFile("FW/ABC.HEX", hex);
  Progress().Begin();
  win16::testing::FailGlobalAllocation(3);  // image, read buffer, then the growth
  EXPECT_FALSE(BuildFirmwareImage("C:\\FW\\ABC.HEX", 0, &length));
  EXPECT_EQ(Progress().EndText(), "can't allocate memory (32768bytes).");
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live);
  win16::testing::FailGlobalAllocation(0);
}

// Names that fit 8.3 are kept unchanged. Longer ones become six bytes in upper case, "~1" and
// three extension letters, with blanks and inner dots dropped: "a.b.c.d.e.f.g.hexfile" gives
// "ABCDEF~1.HEX". A double-byte character counts as two bytes, and its second byte is not taken
// for a path separator.
TEST(HeaderFileName, LastComponentAndShortAliases) {
  struct Case {
    const char* path;
    std::string name;
  };
  const Case cases[] = {
      {"C:\\FW\\ABC.HEX", "ABC.HEX"},
      {"ABC.HEX", "ABC.HEX"},
      {"C:\\FW\\12345678.HEX", "12345678.HEX"},
      {"C:\\FW\\FIRMWARE-UPDATE.HEX", "FIRMWA~1.HEX"},
      {"C:\\FW\\new firmware.hex", "NEWFIR~1.HEX"},
      {"C:\\FW\\LONGNAMEWITHOUTDOT", "LONGNA~1"},
      {"C:\\FW\\a.b.c.d.e.f.g.hexfile", "ABCDEF~1.HEX"},
      // 0x83 0x5C is one Shift-JIS character whose second byte is a backslash.
      {"C:\\FW\\\x83\x5C"
       "A.HEX",
       "\x83\x5C"
       "A.HEX"},
      {"C:\\FW\\\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C.HEX", "\x83\x5C\x83\x5C\x83\x5C~1.HEX"},
  };
  for (const Case& c : cases) {
    // Eight characters, a dot, three more and the terminator.
    char name[13];
    // A nonzero filling shows whether all 13 bytes are written; the loop below expects zeros up to
    // the end of the field.
    std::memset(name, 0x7F, sizeof(name));
    HeaderFileName(c.path, name);
    EXPECT_EQ(std::string(name), c.name) << c.path;
    for (size_t i = c.name.size(); i < sizeof(name); ++i) {
      EXPECT_EQ(name[i], 0) << c.path << " byte " << i;
    }
  }
}

}  // namespace
