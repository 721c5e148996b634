// win16_mkfirmware's HEX output: segment records, the identity block, record limits, options.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tools/mkfirmware/firmware_hex.h"

namespace mkfirmware {
namespace {

// Runs WriteFirmwareHex on a FirmwarePlan and reads the text back with a small Intel HEX reader,
// so the writer is judged by the record format and not by its own code. Parse turns the text into
// Line records and checks form, length and checksum on the way; the tests then compare record
// types, addresses and summed data lengths. ParseArguments is checked apart, with arrays standing
// in for a command line.
struct Line {
  unsigned length;
  unsigned address;
  unsigned type;
  std::vector<uint8_t> data;
};

// Parses the HEX text, checking every record's checksum and line form on the way.
std::vector<Line> Parse(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string s;
  while (std::getline(in, s)) {
    EXPECT_FALSE(s.empty());
    // getline takes the line feed away, so a carriage return left at the end proves the CR LF
    // ending.
    EXPECT_EQ(s.back(), '\r');
    s.pop_back();
    EXPECT_EQ(s[0], ':');
    std::vector<uint8_t> b;
    for (size_t i = 1; i + 1 < s.size(); i += 2) {
      b.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
    }
    unsigned sum = 0;
    for (uint8_t v : b) {
      sum += v;
    }
    // The checksum byte is part of the sum, which makes a valid record add up to 0 modulo 256: 00
    // 00 00 01 FF gives 0x100.
    EXPECT_EQ(sum & 0xFF, 0u) << s;
    // The five bytes besides the data are the length, two for the address, the type and the
    // checksum.
    EXPECT_EQ(b.size(), b[0] + 5u) << s;
    lines.push_back(
        {b[0], b[1] * 256u + b[2], b[3], std::vector<uint8_t>(b.begin() + 4, b.end() - 1)});
  }
  return lines;
}

TEST(MkFirmwareTest, TheIdentityBlockSitsAtAddress46OfTheSegment) {
  FirmwarePlan plan;
  plan.segment = 5;
  plan.revision = "1.3";
  plan.date = {0x97, 0x09, 0x15};
  plan.size = 100;
  std::string error;
  std::vector<Line> lines = Parse(WriteFirmwareHex(plan, error));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].type, 0x02);
  EXPECT_EQ(lines[0].data, (std::vector<uint8_t>{0x50, 0x00}));  // segment 5's base, 0x5000
  EXPECT_EQ(lines[1].type, 0x00);
  EXPECT_EQ(lines[1].address, 46u);
  EXPECT_EQ(std::vector<uint8_t>(lines[1].data.begin(), lines[1].data.begin() + 7),
            (std::vector<uint8_t>{'1', '.', '3', ' ', 0x97, 0x09, 0x15}));
  EXPECT_EQ(lines.back().type, 0x01);
  unsigned total = 0;
  for (const Line& l : lines) {
    // The plan's size includes the identity block but not the 46 bytes before it, so the data
    // records add up to exactly 100.
    total += l.type == 0 ? l.length : 0;
  }
  EXPECT_EQ(total, 100u);
}

TEST(MkFirmwareTest, LargeFirmwareCrossesSegmentsWithoutSplittingARecordAcrossThem) {
  FirmwarePlan plan;
  plan.segment = 2;
  plan.records = SegmentRecord::Select0xFF;
  plan.size = 70000;
  plan.recordLength = 255;
  plan.fillHeader = true;
  std::string error;
  std::vector<Line> lines = Parse(WriteFirmwareHex(plan, error));
  std::vector<std::vector<uint8_t>> segments;
  unsigned long covered = 0;
  for (const Line& l : lines) {
    if (l.type == 0xFF) {
      segments.push_back(l.data);
    } else if (l.type == 0) {
      // 257 full records of 255 bytes from address 0 end at 65535, and one more would cross the
      // segment's end, so the writer has to cut a record short there.
      EXPECT_LE(l.address + l.length, 65536u);
      covered += l.length;
    }
  }
  // The 70046 bytes fill segment 2 and leave 4510 for segment 3; this record type carries the
  // segment number itself, high byte first.
  EXPECT_EQ(segments, (std::vector<std::vector<uint8_t>>{{0, 2}, {0, 3}}));
  EXPECT_EQ(lines[1].address, 0u);  // the header area is written too
  EXPECT_EQ(covered, 46u + 70000u);
}

TEST(MkFirmwareTest, RefusesWhatItCannotWrite) {
  std::string error;
  FirmwarePlan plan;
  // One byte short of the identity block, which takes four for the revision and three for the
  // date.
  plan.size = 6;
  EXPECT_EQ(WriteFirmwareHex(plan, error), "");
  EXPECT_NE(error.find("identity"), std::string::npos);
  plan = FirmwarePlan{};
  plan.segment = 15;
  plan.size = 70000;  // would need segment 16, which a type 02 record cannot name
  EXPECT_EQ(WriteFirmwareHex(plan, error), "");
  // The same plan now works, because the two data bytes of this record can hold segment 16.
  plan.records = SegmentRecord::Select0xFF;
  EXPECT_NE(WriteFirmwareHex(plan, error), "");
}

TEST(MkFirmwareTest, ParsesItsOptions) {
  const char* good[] = {"mkfirmware", "-o",     "x.hex",      "--segment",    "3",
                        "--records",  "ff",     "--revision", "2.05",         "--date",
                        "98/03/02",   "--size", "0x100",      "--fill-header"};
  FirmwarePlan plan;
  std::string out;
  std::string error;
  // The count must match the array above: the program name and 13 arguments.
  ASSERT_TRUE(ParseArguments(14, const_cast<char**>(good), plan, out, error)) << error;
  EXPECT_EQ(out, "x.hex");
  EXPECT_EQ(plan.segment, 3u);
  EXPECT_EQ(plan.records, SegmentRecord::Select0xFF);
  EXPECT_EQ(plan.revision, "2.05");
  EXPECT_EQ(plan.date, (std::array<uint8_t, 3>{0x98, 0x03, 0x02}));
  EXPECT_EQ(plan.size, 256u);
  EXPECT_TRUE(plan.fillHeader);

  // Among the refusals are a revision longer than four characters, a month of one digit and an
  // option whose value is missing.
  const std::vector<std::vector<const char*>> bad = {
      {"m", "--revision", "12345"},
      {"m", "--date", "98/3/02"},
      {"m", "--records", "04"},
      {"m", "--segment", "256"},
      {"m", "--size"},
      {"m", "--colour", "red"},
  };
  for (const auto& args : bad) {
    FirmwarePlan s;
    EXPECT_FALSE(ParseArguments(static_cast<int>(args.size()), const_cast<char**>(args.data()), s,
                                out, error))
        << args[1];
  }
}

}  // namespace
}  // namespace mkfirmware
