// The HEX line reader and the record decoder: line ends, long lines, blocks, failures, progress.
#include "image/hex_reader.h"

#include "frame/resources.h"

#include <gtest/gtest.h>

#include <random>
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

// The lines of `text` by the rule itself, one character at a time: each call takes characters
// until capacity - 1 are stored; CR ends the line and is remembered, an LF after a remembered CR
// is passed over, another LF ends the line; a call that finds no byte left is the end.
Strings ReferenceLines(const std::string& text, size_t capacity) {
  Strings lines;
  bool crSeen = false;
  size_t i = 0;
  while (i < text.size()) {
    std::string line;
    while (line.size() + 1 < capacity && i < text.size()) {
      char c = text[i++];
      if (c == '\r') {
        crSeen = true;
        break;
      }
      if (c == '\n') {
        if (crSeen) {
          crSeen = false;
          continue;
        }
        break;
      }
      line += c;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(HexLineReader, LongAndShortLinesOfEveryEndingAgreeWithTheRule) {
  // Lines around the 16-character steps of the copy and around the capacity, ended every way,
  // read through blocks that cut them anywhere.
  std::mt19937 gen(4);
  std::string text;
  const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  for (int i = 0; i < 300; ++i) {
    size_t length = gen() % 3 == 0 ? gen() % 40 : gen() % 600;
    for (size_t k = 0; k < length; ++k) {
      text += "0123456789ABCDEF:\t\x80 "[gen() % 20];
    }
    text += ends[gen() % 5];
  }
  text += ":0011";  // and a last line without an end
  engine_test::ProgramSandbox box;
  for (UINT bufferSize : {0u, 7u, 16u, 17u, 100u, 4096u}) {
    for (UINT capacity : {UINT{kHexLineSize}, UINT{17}, UINT{33}}) {
      SCOPED_TRACE(testing::Message() << "block " << bufferSize << " capacity " << capacity);
      EXPECT_EQ(Lines(box, text, bufferSize, capacity), ReferenceLines(text, capacity));
    }
  }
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

// The decoding by the rule itself, one character at a time.
std::vector<BYTE> ReferenceRecord(const std::string& line) {
  auto value = [](char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    return -1;
  };
  std::vector<BYTE> bytes;
  if (line.empty() || line[0] != ':') {
    return {};
  }
  size_t i = 1;
  for (;; i += 2) {
    char c = i < line.size() ? line[i] : '\0';
    if (value(c) < 0) {
      return c == '\0' ? bytes : std::vector<BYTE>{};
    }
    char d = i + 1 < line.size() ? line[i + 1] : '\0';
    if (value(d) < 0 || bytes.size() == kHexRecordSize) {
      return {};
    }
    bytes.push_back(static_cast<BYTE>(value(c) * 16 + value(d)));
  }
}

TEST(DecodeHexRecord, AgreesWithTheRuleWhereverTheDigitsStop) {
  // Records of every length up to the longest line, whole or with one character of another kind
  // (a NUL, a blank, a letter past F, a byte of 0x80 and above...) anywhere in them.
  std::mt19937 gen(9);
  const char kDigits[] = "0123456789ABCDEFabcdef";
  const char kOthers[] = {'\0', ' ', '\t',   'G',    'g',    '@',    '`',
                          '/',  ':', '\x7F', '\x80', '\xB0', '\xC1', '\xE6'};
  BYTE record[kHexRecordSize];
  for (size_t digits = 0; digits <= 530; ++digits) {
    for (int variant = 0; variant < 6; ++variant) {
      std::string line = ":";
      for (size_t k = 0; k < digits; ++k) {
        line += kDigits[gen() % 22];
      }
      if (variant > 0 && digits > 0) {
        line[1 + gen() % digits] = kOthers[gen() % sizeof(kOthers)];
      }
      std::vector<BYTE> want = ReferenceRecord(line);
      // As ReadHexLine hands it over (its length known, a NUL inside kept) and as a C string.
      std::vector<char> buffer(line.begin(), line.end());
      buffer.push_back('\0');
      BYTE sum = 0x5A;
      UINT n = DecodeHexLine(buffer.data(), static_cast<UINT>(line.size()), record, &sum);
      ASSERT_EQ(std::vector<BYTE>(record, record + n), want) << '"' << line << '"';
      // The sum that comes with the decoding is that of every byte decoded, once each.
      BYTE wantSum = 0;
      for (BYTE b : want) {
        wantSum = static_cast<BYTE>(wantSum + b);
      }
      if (n > 0) {
        ASSERT_EQ(sum, wantSum) << '"' << line << '"';
      }
      n = DecodeHexRecord(buffer.data(), record);
      ASSERT_EQ(std::vector<BYTE>(record, record + n), want) << '"' << line << '"';
    }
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
