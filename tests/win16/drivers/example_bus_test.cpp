// The embedded default install as the drivers see it: examples/virtual-bus.ini and ZELNORAK.INI
// agree, and the sample firmware is what the tool writes.
#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/win16/drivers/virtual_bus_fixture.h"
#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/common/ini_text.h"

namespace win16::drivers::testing {
namespace {

std::string Examples() {
  const char* root = std::getenv("WIN16_SOURCE_DIR");
  return std::string(root ? root : ".") + "/examples";
}

class ExampleBusTest : public VirtualBusTest {
 protected:
  void SetUp() override {
    // A copy, so that the state file lands in the test's folder and not in the sources.
    ASSERT_TRUE(ParseIniText(ReadText(Examples() + "/ZELNORAK.INI"), settings, error)) << error;
    ASSERT_TRUE(Start(ReadText(Examples() + "/virtual-bus.ini")));
  }

  struct Found {
    BYTE ha;
    BYTE target;
    std::array<BYTE, 58> inquiry;
  };

  // INQUIRY to every target but the adapter's own: the CD-ROM and write-once devices, and the
  // others.
  std::vector<Found> Scan(std::vector<Found>* others) {
    std::vector<Found> found;
    BYTE adapters = LOBYTE(aspi.supportInfo());
    for (BYTE ha = 0; ha < adapters; ++ha) {
      SrbHaInquiry inquiry{};
      inquiry.haId = ha;
      EXPECT_EQ(aspi.send(&inquiry), SS_COMP);
      for (BYTE t = 0; t < 8; ++t) {
        if (t == inquiry.haScsiId) {
          continue;
        }
        std::array<BYTE, 58> a{};
        SrbExec srb = MakeExec(ha, t, Inquiry(), SRB_DIR_IN, a.data(), 58);
        if (Run(srb) != SS_COMP) {
          continue;
        }
        (a[0] == 4 || a[0] == 5 ? found : *others).push_back({ha, t, a});
      }
    }
    return found;
  }

  IniText settings;
  std::string error;
};

// The drives themselves, with their models and firmware, are checked with the updater's own code
// (tests/src/download/example_install_test.cpp) and by the scenarios.
TEST_F(ExampleBusTest, TheBusHoldsDrivesADiskAndTwoAdapters) {
  std::vector<Found> others;
  std::vector<Found> drives = Scan(&others);
  EXPECT_EQ(LOBYTE(aspi.supportInfo()), 2);
  ASSERT_GE(drives.size(), 4u);

  SrbHaInquiry second{};
  second.haId = 1;
  aspi.send(&second);
  EXPECT_EQ(second.haScsiId, 3);

  // A device of another type answers too.
  ASSERT_FALSE(others.empty());
  EXPECT_NE(others[0].inquiry[0], 4);
  EXPECT_NE(others[0].inquiry[0], 5);

  // One drive without a disc and one with.
  int discs = 0;
  for (const Found& d : drives) {
    SrbExec tur = MakeExec(d.ha, d.target, TestUnitReady());
    discs += Run(tur) == SS_COMP;
  }
  EXPECT_GE(discs, 1);
  EXPECT_LT(discs, static_cast<int>(drives.size()));
}

TEST_F(ExampleBusTest, TheSettingsHaveTextsForTheCommonCodes) {
  struct Need {
    const char* section;
    std::vector<const char*> keys;
  };
  const Need needs[] = {
      {"ASPIErrors", {"E4", "04", "82"}},
      {"HostErrors", {"09", "11", "12"}},
      {"TargetErrors", {"08", "18"}},
      {"SCSIErrors", {"02", "05", "06"}},
  };
  for (const Need& n : needs) {
    const IniSection* s = settings.Find(n.section);
    ASSERT_NE(s, nullptr) << n.section;
    for (const char* key : n.keys) {
      const IniEntry* e = s->Find(key);
      ASSERT_NE(e, nullptr) << n.section << " " << key;
      EXPECT_FALSE(e->value.empty());
      EXPECT_LT(e->value.size(), 100u);  // the updater reads at most 99 characters
    }
  }
}

TEST(ExampleFirmwareTest, TheCommittedFilesAreWhatTheToolWrites) {
  for (const char* f : {"cdr420.hex", "cdr880.hex", "wr24.hex"}) {
    std::string built = ReadText(std::string(WIN16_EXAMPLE_FIRMWARE_BUILD_DIR) + "/" + f);
    ASSERT_FALSE(built.empty()) << f;
    EXPECT_EQ(ReadText(Examples() + "/firmware/" + f), built) << f;
  }
}

}  // namespace
}  // namespace win16::drivers::testing
