// The HEX line reader and the record decoder: line ends, long lines, blocks, failures, progress.
#include "image/hex_reader.h"

#include "frame/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/src/download/engine_test_support.h"

namespace {

using engine_test::Progress;

// Every line of the file, as ReadHexLine gives them, with its buffer and capacity.
std::vector<std::string> Lines(engine_test::ProgramSandbox& box, const std::string& content,
                               UINT bufferSize, UINT capacity = kHexLineSize) {
  box.WriteFile("FW/LINES.HEX", content);
  HexLineReader reader;
  EXPECT_EQ(OpenHexReader("C:\\FW\\LINES.HEX", &reader, bufferSize), 1);
  std::vector<std::string> lines;
  std::vector<char> line(capacity);
  SHORT n;
  while ((n = ReadHexLine(&reader, line.data(), capacity)) >= 0) {
    EXPECT_EQ(static_cast<size_t>(n), std::string(line.data()).size());
    lines.push_back(line.data());
  }
  EXPECT_EQ(n, -1);
  EXPECT_EQ(ReadHexLine(&reader, line.data(), capacity), -1) << "the end stays the end";
  CloseHexReader(&reader);
  return lines;
}

using Strings = std::vector<std::string>;

TEST(HexLineReader, LineEndsGiveTheSameLinesWhateverTheBlockSize) {
  engine_test::ProgramSandbox box;
  const Strings want = {":00", "", ":0102", "last"};
  for (UINT bufferSize : {0u, 1u, 2u, 3u, 5u, 64u}) {
    SCOPED_TRACE(bufferSize);
    EXPECT_EQ(Lines(box, ":00\r\n\r\n:0102\r\nlast", bufferSize), want);
    EXPECT_EQ(Lines(box, ":00\n\n:0102\nlast", bufferSize), want);
    EXPECT_EQ(Lines(box, ":00\r\r:0102\rlast", bufferSize), want);
    // After a last CR LF the end of the file comes as one more, empty, line.
    EXPECT_EQ(Lines(box, ":00\r\n\r\n:0102\r\nlast\r\n", bufferSize),
              (Strings{":00", "", ":0102", "last", ""}));
    EXPECT_EQ(Lines(box, ":00\n\n:0102\nlast\n", bufferSize), want);
  }
}

TEST(HexLineReader, OtherControlAndHighBytesAreOrdinaryCharacters) {
  engine_test::ProgramSandbox box;
  const std::string text =
      "ab\tcd\x01\x0B\x0C\x0E\xFF\x83\x5C"
      "efghijklmnopqrstuvwxyz";
  for (UINT bufferSize : {0u, 3u, 9u}) {
    EXPECT_EQ(Lines(box, text + "\r\n" + text + "\n:", bufferSize), (Strings{text, text, ":"}));
  }
}

TEST(HexLineReader, EmptyFileEndsAtOnce) {
  engine_test::ProgramSandbox box;
  EXPECT_EQ(Lines(box, "", 0), Strings{});
}

TEST(HexLineReader, LongLinesAreSplitAt521Characters) {
  engine_test::ProgramSandbox box;
  std::string full = ":" + std::string(520, 'A');
  EXPECT_EQ(Lines(box, full + "\r\n:00\n", 0), (Strings{full, "", ":00"}));
  std::string longer = full + "BCD";
  EXPECT_EQ(Lines(box, longer + "\n", 100), (Strings{full, "BCD"}));
  EXPECT_EQ(Lines(box, "abcdef\n", 0, 4), (Strings{"abc", "def", ""}));
}

TEST(HexLineReader, ProgressOncePerBlock) {
  engine_test::ProgramSandbox box;
  Progress().Begin();
  Lines(box, std::string(25, 'x'), 10);
  EXPECT_EQ(Progress().Percents(), (std::vector<int>{40, 80, 100}));
}

TEST(HexLineReader, PercentageInSixtyFourBitsAndForEmptySizes) {
  struct Case {
    DWORD read;
    DWORD size;
    WORD percent;
  };
  const Case cases[] = {
      {0, 0, 100},      // the file was empty when it was looked at
      {10240, 0, 100},  // and has grown since
      {5, 10, 50},
      {43000000, 86000000, 50},  // 43000000 x 100 does not fit 32 bits
      {45000000, 45000000, 100},
      {20000, 10000, 100},  // more than the size that was seen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexReadPercent(c.read, c.size), c.percent) << c.read << "/" << c.size;
  }
}

TEST(HexLineReader, MissingFileOrFolderIsReportedWithTheCallersPath) {
  engine_test::ProgramSandbox box;
  box.WriteFile("FW/SUB/X.HEX", ":00");
  for (const char* path : {"C:\\FW\\NONE.HEX", "C:\\FW\\SUB"}) {
    Progress().Begin();
    HexLineReader reader;
    EXPECT_EQ(OpenHexReader(path, &reader, 0), 0);
    EXPECT_EQ(Progress().Ends(), std::vector<int>{IDS_ERR_OPEN_FILE});
    EXPECT_EQ(Progress().EndText(), std::string("can't open file (") + path + ").");
  }
}

TEST(HexLineReader, ReadFailureIsReportedWithTheFullPath) {
  engine_test::ProgramSandbox box;
  box.WriteFile("FW/A.HEX", ":00\n");
  HexLineReader reader;
  ASSERT_EQ(OpenHexReader("C:\\fw\\a.hex", &reader, 0), 1);
  _lclose(reader.file);  // the handle goes bad underneath the reader
  Progress().Begin();
  char line[kHexLineSize];
  EXPECT_EQ(ReadHexLine(&reader, line, sizeof(line)), -2);
  EXPECT_EQ(Progress().Ends(), std::vector<int>{IDS_ERR_READ_FILE});
  EXPECT_EQ(Progress().EndText(),
            std::string("can't read file (") + reader.openInfo.szPathName + ").");
  EXPECT_STREQ(reader.openInfo.szPathName, "C:\\fw\\a.hex");
  FreeGlobal(&reader.bufferHandle);
}

TEST(DecodeHexRecord, WhatCountsAsARecord) {
  struct Case {
    const char* line;
    std::vector<BYTE> bytes;  // empty: not a record
  };
  const Case cases[] = {
      {":0400100001020304E2", {0x04, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0xE2}},
      {":0400100001020304e2", {0x04, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0xE2}},
      {":aBcDeF", {0xAB, 0xCD, 0xEF}},
      {":0400100001020304E2 ", {}},
      {":0400100001020304E2\t", {}},
      {":040010000102030", {}},  // an odd number of digits
      {":04001G00", {}},
      {"0400100001020304E2", {}},
      {" :00", {}},
      {":", {}},
      {"", {}},
      {":00\xC1\xC2", {}},  // bytes of 0x80 and above are no digits
  };
  for (const Case& c : cases) {
    BYTE record[kHexRecordSize];
    UINT n = DecodeHexRecord(c.line, record);
    EXPECT_EQ(std::vector<BYTE>(record, record + n), c.bytes) << '"' << c.line << '"';
  }
}

TEST(DecodeHexRecord, TheLongestLineFitsTheRecordBuffer) {
  std::string line = ":FF";
  for (int i = 0; i < 259; ++i) {
    line += "5A";
  }
  ASSERT_EQ(line.size(), 521u);
  BYTE record[kHexRecordSize];
  EXPECT_EQ(DecodeHexRecord(line.c_str(), record), 260u);
  EXPECT_EQ(record[259], 0x5A);
}

}  // namespace
