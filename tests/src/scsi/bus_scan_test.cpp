// The bus scan against the emulated bus, unit matching, and the firmware date of the answer.
#include "scsi/bus_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_values.h"
#include "tests/src/download/engine_test_support.h"
#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"

namespace {

using engine_test::SentCommands;

// Checks unit matching, firmware date decoding and the bus scan in turn. The matching and date
// tests pass hand-built INQUIRY answers straight to the functions; the scan tests run ScanForUnits
// against an emulated bus, then read deviceTable, deviceCount and the log of sent commands. The
// valid unit table, its count and VendorOnlySwitch are globals shared by the tests, so each test
// that matches or scans fills the table first, and the fixtures put the switch back.
void SetEntries(std::initializer_list<std::pair<const char*, const char*>> entries) {
  std::memset(validUnitTable, 0, sizeof(validUnitTable));
  validUnitCount = 0;
  for (const auto& [vendor, product] : entries) {
    std::strcpy(validUnitTable[validUnitCount].vendor, vendor);
    std::strcpy(validUnitTable[validUnitCount].product, product);
    ++validUnitCount;
  }
}

// An INQUIRY answer with blank-padded identification fields.
std::vector<BYTE> Answer(BYTE type, const char* vendor, const char* product) {
  // Bytes 8 to 15 hold the vendor and 16 to 31 the product; both are blank-padded and have no
  // terminating NUL. The rest stays zero, including the date bytes.
  std::vector<BYTE> a(58, 0);
  a[0] = type;
  std::memset(&a[8], ' ', 24);
  std::memcpy(&a[8], vendor, std::strlen(vendor));
  std::memcpy(&a[16], product, std::strlen(product));
  return a;
}

class Matching : public ::testing::Test {
 protected:
  // The table and the switch outlive a test, so a switch left at 1 would make later tests ignore
  // products.
  void TearDown() override {
    VendorOnlySwitch = 0;
    validUnitCount = 0;
  }
};

TEST_F(Matching, DeviceTypeQualifierVendorAndProduct) {
  SetEntries({{"VENDOR", "MODEL"}});
  struct Case {
    BYTE type;
    const char* vendor;
    const char* product;
    bool match;
  };
  // The low five bits of the first byte are the device type and the top three the qualifier: 0x25
  // is type 5 with qualifier 1, so it fails although type 5 alone passes. An entry's text has to
  // be a prefix of the answer's field: MODEL accepts MODEL-X, but MODE is too short.
  const Case cases[] = {
      {0x05, "VENDOR", "MODEL", true},   {0x04, "VENDOR", "MODEL-X", true},
      {0x25, "VENDOR", "MODEL", false},  {0x00, "VENDOR", "MODEL", false},
      {0x85, "VENDOR", "MODEL", false},  {0x05, "vendor", "MODEL", false},
      {0x05, "VENDO", "MODEL", false},   {0x05, "VENDOR", "MODE", false},
      {0x05, "VENDORXY", "MODEL", true},  // only the entry's text is compared
  };
  for (const Case& c : cases) {
    auto answer = Answer(c.type, c.vendor, c.product);
    EXPECT_EQ(MatchValidUnit(answer.data()) != nullptr, c.match)
        << std::hex << int(c.type) << " " << c.vendor << " " << c.product;
  }
}

TEST_F(Matching, TheFirstMatchingEntryWinsAndTheSwitchDropsTheProduct) {
  // Entry 0 fails on its product, so the search stops at entry 1 and never reaches the exact match
  // in entry 2. With products ignored, entry 0 already matches.
  SetEntries({{"VENDOR", "OTHER"}, {"", "MODEL"}, {"VENDOR", "MODEL"}});
  auto answer = Answer(0x05, "VENDOR", "MODEL");
  EXPECT_EQ(MatchValidUnit(answer.data()), &validUnitTable[1]);  // an empty vendor matches all
  VendorOnlySwitch = 1;
  EXPECT_EQ(MatchValidUnit(answer.data()), &validUnitTable[0]);
  // The entries' text is still in the table here; the count alone must bound the search.
  validUnitCount = 0;
  EXPECT_EQ(MatchValidUnit(answer.data()), nullptr);
}

TEST(FirmwareDate, BcdBytes38To40) {
  struct Case {
    BYTE year, month, day;
    PackedDate date;
  };
  // Two-digit years turn at 90: 0x90 gives 1990, while 0x89 gives 2089. A day the month lacks, or
  // a digit above 9 as in 0x9A, gives 0, which stands for no date.
  const Case cases[] = {
      {0x97, 0x06, 0x30, MakePackedDate(1997, 6, 30)},
      {0x89, 0x12, 0x31, MakePackedDate(2089, 12, 31)},
      {0x90, 0x01, 0x01, MakePackedDate(1990, 1, 1)},
      {0x00, 0x02, 0x29, MakePackedDate(2000, 2, 29)},
      {0x97, 0x02, 0x29, 0},
      {0x96, 0x02, 0x29, MakePackedDate(1996, 2, 29)},
      {0x97, 0x04, 0x31, 0},
      {0x97, 0x13, 0x01, 0},
      {0x97, 0x00, 0x01, 0},
      {0x97, 0x06, 0x00, 0},
      {0x9A, 0x06, 0x01, 0},
      {0x97, 0x0A, 0x01, 0},
      {0x97, 0x06, 0xA1, 0},
  };
  for (const Case& c : cases) {
    BYTE answer[58] = {};
    answer[38] = c.year;
    answer[39] = c.month;
    answer[40] = c.day;
    EXPECT_EQ(InquiryFirmwareDate(answer), c.date)
        << std::hex << int(c.year) << " " << int(c.month) << " " << int(c.day);
  }
  EXPECT_EQ(BcdToNumber(0x99), 99);
  EXPECT_EQ(BcdToNumber(0x00), 0);
  EXPECT_EQ(BcdToNumber(0x1F), -1);
  EXPECT_EQ(BcdToNumber(0xF1), -1);
}

// Only 0.2, 0.4 and 1.7 can pass with the fixture's entries: 0.0 has the wrong type, 0.6 a nonzero
// qualifier, 1.0 another vendor, and 1.5 fails its INQUIRY. Target 7 is free for a drive on
// adapter 1 because that adapter's own ID is 3.
const char kBus[] =
    "[Bus]\nAdapters=2\n"
    "[Adapter0]\nHostId=7\n"
    "[Adapter1]\nHostId=3\n"
    "[Device0.0]\nType=disk\nVendor=KETRA\nProduct=HD-540\n"
    "[Device0.2]\nType=cdrom\nVendor=KETRA\nProduct=CDR-420\nRevision=1.02\nDate=97/06/30\n"
    "[Device0.4]\nType=worm\nVendor=KETRA\nProduct=CDR-840\nDate=96/02/29\n"
    "[Device0.6]\nType=0x25\nVendor=KETRA\nProduct=CDR-420\n"
    "[Device1.0]\nType=cdrom\nVendor=OTHERCO\nProduct=CDR-420\n"
    "[Device1.5]\nType=cdrom\nVendor=KETRA\nProduct=CDR-420\nFault=INQUIRY every sense=02/3A/00\n"
    "[Device1.7]\nType=cdrom\nVendor=KETRA\nProduct=CDR-420\nDate=98/01/01\nInquiryLength=36\n";

class BusScan : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEntries({{"KETRA", "CDR-420"}, {"KETRA", "CDR-840"}});
    sandbox.UseVirtualBus(kBus);
    ASSERT_TRUE(AspiLoad());
  }
  void TearDown() override {
    AspiUnload();
    VendorOnlySwitch = 0;
  }
  // Targets are listed in sending order with repeats kept, so a comparison with a plain list also
  // shows that each was asked once.
  static std::vector<int> ProbedTargets(BYTE adapter) {
    std::vector<int> targets;
    for (const auto& c : SentCommands()) {
      if (c.adapter == adapter && c.cdb[0] == 0x12) {
        targets.push_back(c.target);
      }
    }
    return targets;
  }

  win16::testing::TestDesktop desktop;
  engine_test::ProgramSandbox sandbox;
};

TEST_F(BusScan, EveryTargetButTheAdaptersOwnAndOnlyMatchingDrivesKept) {
  ASSERT_TRUE(ScanForUnits());
  EXPECT_EQ(ProbedTargets(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // Target 5 appears once: its failed INQUIRY is not repeated.
  EXPECT_EQ(ProbedTargets(1), (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
  for (const auto& c : SentCommands()) {
    EXPECT_EQ(c.cdb[1] >> 5, 0) << "LUN 0 only";
  }
  ASSERT_EQ(deviceCount, 3);
  // The address holds the adapter in its high byte and the target in bits 4 to 7, so adapter 0,
  // target 2 is 0x0020 and adapter 1, target 7 is 0x0170.
  EXPECT_EQ(deviceTable[0].address, 0x0020);
  EXPECT_EQ(deviceTable[0].entry, &validUnitTable[0]);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(deviceTable[0].inquiry + 32), 4), "1.02");
  EXPECT_EQ(InquiryFirmwareDate(deviceTable[0].inquiry), MakePackedDate(1997, 6, 30));
  EXPECT_EQ(deviceTable[1].address, 0x0040);
  EXPECT_EQ(deviceTable[1].entry, &validUnitTable[1]);
  EXPECT_EQ(InquiryFirmwareDate(deviceTable[1].inquiry), MakePackedDate(1996, 2, 29));
  // A drive that sends 36 bytes: what it did not send reads as zero, so it has no date.
  EXPECT_EQ(deviceTable[2].address, 0x0170);
  EXPECT_EQ(InquiryFirmwareDate(deviceTable[2].inquiry), 0u);
  EXPECT_EQ(std::vector<BYTE>(deviceTable[2].inquiry + 36, deviceTable[2].inquiry + 58),
            std::vector<BYTE>(22, 0));
  EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(BusScan, VendorOnlyMatchingWithTheSwitch) {
  // No product on the bus begins with either text, so the first scan must fail; only the switch
  // lets these entries match.
  SetEntries({{"KETRA", "SOMETHING ELSE"}, {"OTHERCO", "NONE"}});
  EXPECT_FALSE(ScanForUnits());
  desktop.ClearBoxes();
  VendorOnlySwitch = 1;
  ASSERT_TRUE(ScanForUnits());
  // The drives are 0.2, 0.4, 1.0 and 1.7. The switch drops only the product check: 0.0 and 0.6
  // have the right vendor but are still refused for type and qualifier.
  EXPECT_EQ(deviceCount, 4);
  EXPECT_EQ(deviceTable[2].address, 0x0100);
  EXPECT_EQ(deviceTable[2].entry, &validUnitTable[1]);
}

TEST_F(BusScan, NothingFoundIsReportedAndEmptiesTheTable) {
  // This scan fills three slots, so the next one has something to clear.
  ASSERT_TRUE(ScanForUnits());
  SetEntries({{"NOBODY", ""}});
  EXPECT_FALSE(ScanForUnits());
  EXPECT_EQ(deviceCount, 0);
  EXPECT_EQ(deviceTable[0].entry, nullptr);
  // One box in all: the successful scan before it showed none.
  ASSERT_EQ(desktop.Boxes().size(), 1u);
  EXPECT_EQ(desktop.Boxes()[0].text, "CD-R unit not found.");
}

// A drive that never stops answering BUSY holds the scan (which handles no messages) for ten
// seconds at most, then it is skipped; one that is busy for a moment is waited for and listed.
TEST(BusScanOfBusyDrives, ABusyDriveIsGivenTenSecondsThenSkipped) {
  win16::testing::TestDesktop desktop;
  engine_test::ProgramSandbox sandbox;
  sandbox.UseVirtualBus(
      "[Bus]\nAdapters=1\n[Adapter0]\nHostId=7\n"
      "[Device0.1]\nType=cdrom\nVendor=KETRA\nProduct=CDR-420\nFault=INQUIRY every target=08\n"
      "[Device0.3]\nType=cdrom\nVendor=KETRA\nProduct=CDR-420\nFault=INQUIRY nth=1 busy=5\n");
  ASSERT_TRUE(AspiLoad());
  SetEntries({{"KETRA", "CDR-420"}});
  DWORD start = GetTickCount();
  ASSERT_TRUE(ScanForUnits());
  DWORD took = GetTickCount() - start;
  std::vector<int> asked(8, 0);
  for (const auto& c : SentCommands()) {
    if (c.cdb[0] == 0x12)
      ++asked[c.target];
  }
  // The first answer at once, then one every 200 ms for ten seconds.
  EXPECT_EQ(asked[1], 51);
  // Five BUSY answers, then the one that succeeds.
  EXPECT_EQ(asked[3], 6);
  // The limit is the sum of both waits: ten seconds for target 1 and five pauses of 200 ms for
  // target 3, 11000 ms in all.
  EXPECT_LE(took, 10000u + 5 * 200u);
  ASSERT_EQ(deviceCount, 1);
  EXPECT_EQ(deviceTable[0].address, 0x0030);
  EXPECT_TRUE(desktop.Boxes().empty());
  AspiUnload();
}

TEST(BusScanWithoutDriver, FindsNothing) {
  win16::testing::TestDesktop desktop;
  engine_test::ProgramSandbox sandbox;
  // With the module gone AspiLoad fails, and the scan must still end with the usual message.
  win16::UnregisterBuiltinModule("winaspi.dll");
  EXPECT_FALSE(AspiLoad());
  SetEntries({{"KETRA", ""}});
  EXPECT_FALSE(ScanForUnits());
  ASSERT_EQ(desktop.Boxes().size(), 1u);
  EXPECT_EQ(desktop.Boxes()[0].text, "CD-R unit not found.");
  AspiUnload();
}

}  // namespace
