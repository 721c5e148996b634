// ValidUnits values against unit types 1 and 2, the calendar, and the settings' number rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/unit_tables.h"

namespace {

// Feeds single values straight to ParseValidUnit, without a settings file, and checks the two
// helpers DaysInMonth and DecimalValue on their own. The parser looks up type numbers in the
// global unit type table, so the fixture fills that table by hand before each test and sets the
// count back to 0 afterwards. The rows in kRows carry the value together with the expected entry,
// and one test walks through them all.
class ValidUnitParse : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is shared by the whole test program, so entries left behind the count by another
    // test are wiped first.
    std::memset(unitTypeTable, 0, sizeof(unitTypeTable));
    unitTypeTable[0] = {1, "Model A"};
    unitTypeTable[1] = {2, "Model B"};
    unitTypeCount = 2;
  }
  void TearDown() override { unitTypeCount = 0; }

  // Parses a copy, as the load hands over its own modifiable buffer.
  static bool Parse(const std::string& value, ValidUnitEntry* entry) {
    char buffer[128];
    std::strncpy(buffer, value.c_str(), sizeof(buffer) - 1);
    // strncpy writes no terminator when the value fills the room it is given.
    buffer[sizeof(buffer) - 1] = '\0';
    std::memset(entry, 0xAA, sizeof(*entry));  // the parse must clear what it does not fill
    return ParseValidUnit(buffer, entry);
  }
};

// The year sits in the upper 16 bits, the month in the next byte and the day in the lowest: 0x07CD
// = 1997, 0x06 = June, 0x1E = 30.
constexpr PackedDate k19970630 = (0x07CDu << 16) | 0x061E;

// The defaults let a rejected row consist of just the value and false; the other fields are
// compared only for accepted rows.
struct Row {
  const char* value;
  bool accepted;
  const char* vendor = "";
  const char* product = "";
  BYTE unitType = 0;
  BYTE flag = 0;
  PackedDate date = 0;
};

// Years below 100 get a century: 90 to 99 become 1990 to 1999, anything lower gets 2000 added, so
// 89 is 2089 and -5 is 1995. The result must lie in 1990 to 2089. A flag without digits counts as
// 0 and a nonzero one as 1, but text behind its digits ("1x") rejects the value. An empty date is
// stored as 0. Vendors are cut to 8 characters and products to 16.
const Row kRows[] = {
    {"VENDOR,MODEL,1", true, "VENDOR", "MODEL", 1, 0, 0},
    {"VENDOR,MODEL,1,1,97/06/30", true, "VENDOR", "MODEL", 1, 1, k19970630},
    {"VENDOR,MODEL,1,1,1997/6/30", true, "VENDOR", "MODEL", 1, 1, k19970630},
    {"VENDOR,MODEL,1,,97/06/30", true, "VENDOR", "MODEL", 1, 0, k19970630},
    {"VENDOR,MODEL,1,x", true, "VENDOR", "MODEL", 1, 0, 0},
    {"VENDOR,MODEL,1,1x", false},
    {"VENDOR,MODEL,1,1,", true, "VENDOR", "MODEL", 1, 1, 0},
    {"VENDOR,MODEL,1,1,97/06", false},
    {"VENDOR,MODEL,1,1,97/06/30,more", true, "VENDOR", "MODEL", 1, 1, k19970630},
    {"VENDOR,MODEL,1,1,89/12/31", true, "VENDOR", "MODEL", 1, 1, MakePackedDate(2089, 12, 31)},
    {"VENDOR,MODEL,1,1,2089/12/31", true, "VENDOR", "MODEL", 1, 1, MakePackedDate(2089, 12, 31)},
    {"VENDOR,MODEL,1,1,2090/01/01", false},
    {"VENDOR,MODEL,1,1,1989/12/31", false},
    {"VENDOR,MODEL,1,1,100/01/01", false},
    {"VENDOR,MODEL,1,1,97/02/29", false},
    {"VENDOR,MODEL,1,1,00/02/29", true, "VENDOR", "MODEL", 1, 1, MakePackedDate(2000, 2, 29)},
    {"VENDOR,MODEL,1,1,1990/04/31", false},
    {"VENDOR", false},
    {"VENDOR,MODEL", false},
    {"VENDOR,MODEL,3", false},
    {"VENDOR,MODEL,1 ,1", false},
    {"VENDOR,MODEL, 1", true, "VENDOR", "MODEL", 1, 0, 0},
    {"ABCDEFGHIJ,MODEL,1", true, "ABCDEFGH", "MODEL", 1, 0, 0},
    {"VENDOR, MODEL,1", true, "VENDOR", " MODEL", 1, 0, 0},
    {"", false},
    // Further cases of the same rules.
    {"VENDOR,ABCDEFGHIJKLMNOPQRST,2", true, "VENDOR", "ABCDEFGHIJKLMNOP", 2, 0, 0},
    {"VENDOR,MODEL,2,7", true, "VENDOR", "MODEL", 2, 1, 0},
    {"VENDOR,MODEL,-1", false},
    {",,1", true, "", "", 1, 0, 0},
    // A negative year is below 100 too, but only -10..-1 land in 1990-2089; an over-long year
    // wraps to a 32-bit number, here a negative one.
    {"VENDOR,MODEL,1,1,-5/06/30", true, "VENDOR", "MODEL", 1, 1, MakePackedDate(1995, 6, 30)},
    {"VENDOR,MODEL,1,1,-1950/06/30", false},
    {"VENDOR,MODEL,1,1,-3000/06/30", false},
    {"VENDOR,MODEL,1,1,97111111111111111111/06/30", false},
    {"VENDOR,MODEL,1,1,97/13/01", false},
    {"VENDOR,MODEL,1,1,97/00/01", false},
    {"VENDOR,MODEL,1,1,97/06/00", false},
    {"VENDOR,MODEL,1,1,97/06/30x", false},
    {"VENDOR,MODEL,1,1,1900/02/29", false},
    {"VENDOR,MODEL,1,1,1996/02/29", true, "VENDOR", "MODEL", 1, 1, MakePackedDate(1996, 2, 29)},
};

TEST_F(ValidUnitParse, EveryRowOfTheTable) {
  for (const Row& row : kRows) {
    ValidUnitEntry entry;
    bool accepted = Parse(row.value, &entry);
    ASSERT_EQ(accepted, row.accepted) << '"' << row.value << '"';
    if (!accepted) {
      // After a rejection the entry's contents carry no meaning, so they are not compared.
      continue;
    }
    EXPECT_STREQ(entry.vendor, row.vendor) << row.value;
    EXPECT_STREQ(entry.product, row.product) << row.value;
    EXPECT_EQ(entry.unitType, row.unitType) << row.value;
    EXPECT_EQ(entry.extendedDownload, row.flag) << row.value;
    EXPECT_EQ(entry.firmwareDate, row.date) << row.value;
  }
}

TEST_F(ValidUnitParse, TheFirstMatchingUnitTypeCountsAndOnlyUpToTheCount) {
  // Slot 2 is filled while the count stays 2, so type 3 must not be found. Raising the count to 3
  // makes the same text pass.
  unitTypeTable[2] = {3, "Beyond the count"};
  ValidUnitEntry entry;
  EXPECT_FALSE(Parse("VENDOR,MODEL,3", &entry));
  unitTypeCount = 3;
  EXPECT_TRUE(Parse("VENDOR,MODEL,3", &entry));
}

TEST(DaysInMonth, LeapYearsAndMonthLengths) {
  struct Case {
    SHORT year;
    WORD month;
    WORD days;
  };
  // 1900 and 2100 divide by 100 but not by 400 and so have no leap day; 2000 divides by 400 and
  // has one.
  const Case cases[] = {{1997, 1, 31},  {1997, 2, 28}, {1996, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                        {2100, 2, 28},  {1997, 4, 30}, {1997, 6, 30}, {1997, 9, 30}, {1997, 11, 30},
                        {1997, 12, 31}, {1997, 8, 31}, {1997, 7, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

TEST(DecimalValue, BlanksSignsAndTheStop) {
  struct Case {
    const char* text;
    LONG value;
    bool digits;
    size_t stop;
  };
  // The stop is the index of the first character not used: "  +42z" uses two blanks, the sign and
  // two digits, hence 5. A sign without digits is not consumed, so "-" stops at 0.
  const Case cases[] = {{"300", 300, true, 3},   {"0x10", 0, true, 1}, {"-1", -1, true, 2},
                        {"  +42z", 42, true, 5}, {"x", 0, false, 0},   {"-", 0, false, 0},
                        {"", 0, false, 0}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the check passes only if the call sets it.
    bool digits = !c.digits;
    const char* end = nullptr;
    EXPECT_EQ(DecimalValue(c.text, &digits, &end), c.value) << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.stop) << c.text;
  }
}

}  // namespace
