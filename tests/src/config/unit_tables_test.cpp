// Loading the unit-type and valid-unit tables from the settings file.
#include "config/unit_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/src/download/engine_test_support.h"
#include "win16/testing/test_desktop.h"

namespace {

// Writes a settings file into the sandbox, runs the loads and checks the global tables and their
// counts. The tables outlive a test, so what they hold is judged only after a load in the same
// test. LoadUnitTypes has to run before LoadValidUnits, because a valid unit is kept only if its
// type number is among the loaded unit types. The desktop collects the message boxes, which is how
// a reported failure is told from a quiet one.
class UnitTables : public ::testing::Test {
 protected:
  win16::testing::TestDesktop desktop;
  engine_test::ProgramSandbox sandbox;
};

TEST_F(UnitTables, UnitTypesTakeOnlyKeysWithAValue) {
  // Keys are read as decimal numbers and kept in a byte: "0x10" stops at the x and gives 0, 300
  // wraps to 300 - 256 = 44, and -1 becomes 255. Key 2 has no value and takes no slot.
  sandbox.WriteSettings("[SegmentNames]\n1=Model A\n2=\n0x10=Hex key\n300=Wraps\n-1=Minus one\n");
  ASSERT_TRUE(LoadUnitTypes());
  ASSERT_EQ(unitTypeCount, 4);
  EXPECT_EQ(unitTypeTable[0].number, 1);
  EXPECT_STREQ(unitTypeTable[0].name, "Model A");
  EXPECT_EQ(unitTypeTable[1].number, 0);
  EXPECT_STREQ(unitTypeTable[1].name, "Hex key");
  EXPECT_EQ(unitTypeTable[2].number, 44);
  EXPECT_EQ(unitTypeTable[3].number, 255);
  EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(UnitTables, UnitTypeNamesAreCutTo63Characters) {
  sandbox.WriteSettings("[SegmentNames]\n7=" + std::string(80, 'n') + "\n");
  ASSERT_TRUE(LoadUnitTypes());
  EXPECT_EQ(std::string(unitTypeTable[0].name), std::string(63, 'n'));
}

TEST_F(UnitTables, NoUsableUnitTypeIsReported) {
  // Three ways to end up with nothing: an empty file, a key without a value, and a file without
  // the section.
  for (const char* settings : {"", "[SegmentNames]\n1=\n", "[Other]\n1=Model A\n"}) {
    // The desktop lives for the whole test, so the box of the previous round would spoil the
    // count.
    desktop.ClearBoxes();
    sandbox.WriteSettings(settings);
    EXPECT_FALSE(LoadUnitTypes()) << settings;
    EXPECT_EQ(unitTypeCount, 0);
    ASSERT_EQ(desktop.Boxes().size(), 1u) << settings;
    EXPECT_EQ(desktop.Boxes()[0].text, "[Segments] table not specified.");
  }
}

TEST_F(UnitTables, ValidUnitsInOrderSkippingRejectedValues) {
  // Entry b names type 3, which is not loaded, and c is empty. Neither leaves a gap, so d lands in
  // slot 1 right behind a.
  sandbox.WriteSettings(
      "[SegmentNames]\n1=Model A\n2=Model B\n"
      "[ValidUnits]\na=KETRA,CDR-420,1,1,97/06/01\nb=KETRA,CDR-420,3\nc=\nd=KETRA,CDR-840,2\n");
  ASSERT_TRUE(LoadUnitTypes());
  ASSERT_TRUE(LoadValidUnits());
  ASSERT_EQ(validUnitCount, 2);
  EXPECT_STREQ(validUnitTable[0].product, "CDR-420");
  EXPECT_EQ(validUnitTable[0].extendedDownload, 1);
  EXPECT_EQ(validUnitTable[0].firmwareDate, MakePackedDate(1997, 6, 1));
  EXPECT_STREQ(validUnitTable[1].product, "CDR-840");
  EXPECT_EQ(validUnitTable[1].unitType, 2);
  EXPECT_STREQ(validUnitTable[2].vendor, "") << "no half-parsed entry behind the count";
}

TEST_F(UnitTables, EveryValueRejectedIsReportedAlthoughThereAreKeys) {
  // Entry a ends before its product and type, and b names type 9, which is not loaded.
  sandbox.WriteSettings("[SegmentNames]\n1=Model A\n[ValidUnits]\na=KETRA\nb=KETRA,X,9\n");
  ASSERT_TRUE(LoadUnitTypes());
  EXPECT_FALSE(LoadValidUnits());
  EXPECT_EQ(validUnitCount, 0);
  ASSERT_EQ(desktop.Boxes().size(), 1u);
  EXPECT_EQ(desktop.Boxes()[0].text, "[ValidUnits] table not specified.");
}

TEST_F(UnitTables, TablesStopAtTheirRoom) {
  std::string settings = "[SegmentNames]\n";
  // 40 entries meet room for 32, so the last one kept has index 31. The units below all use type
  // 1, which is among the 32 types that fit.
  for (int i = 0; i < 40; ++i) {
    settings += std::to_string(i) + "=Type " + std::to_string(i) + "\n";
  }
  settings += "[ValidUnits]\n";
  for (int i = 0; i < 40; ++i) {
    settings += "u" + std::to_string(i) + "=V" + std::to_string(i) + ",P,1\n";
  }
  sandbox.WriteSettings(settings);
  ASSERT_TRUE(LoadUnitTypes());
  EXPECT_EQ(unitTypeCount, 32);
  EXPECT_STREQ(unitTypeTable[31].name, "Type 31");
  ASSERT_TRUE(LoadValidUnits());
  EXPECT_EQ(validUnitCount, 32);
  EXPECT_STREQ(validUnitTable[31].vendor, "V31");
}

TEST_F(UnitTables, EachLoadReplacesTheWholeTable) {
  sandbox.WriteSettings("[SegmentNames]\n1=A\n2=B\n3=C\n");
  ASSERT_TRUE(LoadUnitTypes());
  // The second file fills only slot 0, so slot 1 shows whether the "B" entry of the first load was
  // wiped.
  sandbox.WriteSettings("[SegmentNames]\n5=E\n");
  ASSERT_TRUE(LoadUnitTypes());
  EXPECT_EQ(unitTypeCount, 1);
  EXPECT_EQ(unitTypeTable[1].number, 0);
  EXPECT_STREQ(unitTypeTable[1].name, "");
}

}  // namespace
