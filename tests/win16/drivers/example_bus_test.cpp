// The embedded default install: examples/virtual-bus.ini, ZELNORAK.INI and firmware/*.hex agree.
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

struct ValidUnit {
  std::string vendor;
  std::string product;
  int unitType;
  bool extended;
  std::array<BYTE, 3> from{};  // BCD, zero for none
};

// The ValidUnits entries, read the simple way: every example value is well formed.
std::vector<ValidUnit> ValidUnits(const IniText& ini) {
  std::vector<ValidUnit> units;
  for (const IniEntry& e : ini.Find("ValidUnits")->entries) {
    std::vector<std::string> f;
    std::stringstream s(e.value);
    std::string part;
    while (std::getline(s, part, ',')) {
      f.push_back(part);
    }
    ValidUnit u{f.at(0), f.at(1), std::stoi(f.at(2)), f.size() > 3 && f[3] == "1", {}};
    if (f.size() > 4) {
      EXPECT_TRUE(ParseBcdDate(f[4], u.from)) << e.value;
    }
    units.push_back(u);
  }
  return units;
}

unsigned long DateOrder(const BYTE* bcd) {
  return BcdDateOrder({bcd[0], bcd[1], bcd[2]});
}

// The data of one HEX file from the wanted segment on, as the updater loads it.
std::vector<BYTE> LoadHex(const std::string& path, unsigned wanted) {
  std::vector<BYTE> image;
  std::istringstream in(ReadText(path));
  std::string line;
  unsigned segment = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::vector<BYTE> r;
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
      r.push_back(static_cast<BYTE>(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    if (r.size() < 5) {
      continue;
    }
    unsigned n = r[0];
    unsigned address = r[1] * 256u + r[2];
    if (address == 0 && n == 2 && r[3] == 0xFF) {
      segment = r[5];
    } else if (address == 0 && n == 2 && r[3] == 0x02) {
      segment = r[4] >> 4;
    }
    if (r[3] != 0 || segment < wanted) {
      continue;
    }
    size_t offset = (segment - wanted) * 65536u + address;
    if (image.size() < offset + n) {
      image.resize(offset + n);
    }
    std::memcpy(&image[offset], &r[4], n);
  }
  return image;
}

// The segment of a HEX file's first data record.
int FirstDataSegment(const std::string& path) {
  for (unsigned segment = 0; segment < 256; ++segment) {
    if (LoadHex(path, segment + 1).size() + 65536 != LoadHex(path, segment).size()) {
      return static_cast<int>(segment);
    }
  }
  return -1;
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
    const ValidUnit* unit;
  };

  // The bus scan as the updater makes it: INQUIRY to every target but the adapter's own.
  std::vector<Found> Scan(const std::vector<ValidUnit>& units, std::vector<Found>* others) {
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
        const ValidUnit* match = nullptr;
        for (const ValidUnit& u : units) {
          if ((a[0] == 4 || a[0] == 5) &&
              std::memcmp(&a[8], u.vendor.data(), u.vendor.size()) == 0 &&
              std::memcmp(&a[16], u.product.data(), u.product.size()) == 0) {
            match = &u;
            break;
          }
        }
        (match ? found : *others).push_back({ha, t, a, match});
      }
    }
    return found;
  }

  IniText settings;
  std::string error;
};

TEST_F(ExampleBusTest, TheBusHoldsTheDrivesTheSettingsDescribe) {
  std::vector<ValidUnit> units = ValidUnits(settings);
  std::vector<Found> others;
  std::vector<Found> drives = Scan(units, &others);
  EXPECT_EQ(LOBYTE(aspi.supportInfo()), 2);
  ASSERT_GE(drives.size(), 4u);

  SrbHaInquiry second{};
  second.haId = 1;
  aspi.send(&second);
  EXPECT_EQ(second.haScsiId, 3);

  // A device of another type answers, but matches nothing.
  ASSERT_FALSE(others.empty());
  EXPECT_NE(others[0].inquiry[0], 4);
  EXPECT_NE(others[0].inquiry[0], 5);

  // Two drives of the model whose extended download starts at a firmware date, on either side.
  const ValidUnit* dated = nullptr;
  for (const ValidUnit& u : units) {
    if (u.extended && u.from[0] != 0) {
      dated = &u;
    }
  }
  ASSERT_NE(dated, nullptr);
  int before = 0;
  int after = 0;
  for (const Found& d : drives) {
    if (d.unit == dated) {
      (DateOrder(&d.inquiry[38]) < DateOrder(dated->from.data()) ? before : after)++;
    }
  }
  EXPECT_GE(before, 1);
  EXPECT_GE(after, 1);

  // One drive without a disc and one with, and every unit type has a segment name.
  int discs = 0;
  for (const Found& d : drives) {
    SrbExec tur = MakeExec(d.ha, d.target, TestUnitReady());
    discs += Run(tur) == SS_COMP;
    EXPECT_NE(settings.Find("SegmentNames")->Find(std::to_string(d.unit->unitType)), nullptr);
  }
  EXPECT_GE(discs, 1);
  EXPECT_LT(discs, static_cast<int>(drives.size()));
}

TEST_F(ExampleBusTest, EveryListedDriveTakesItsModelsFirmware) {
  std::vector<ValidUnit> units = ValidUnits(settings);
  std::vector<Found> others;
  std::vector<Found> drives = Scan(units, &others);
  const char* files[] = {"cdr420.hex", "cdr880.hex", "wr24.hex"};
  int refusedPieces = 0;
  for (const Found& d : drives) {
    SCOPED_TRACE(std::to_string(d.ha) + ":" + std::to_string(d.target));
    // The firmware file whose data begins in the drive's segment.
    std::vector<BYTE> data;
    for (const char* f : files) {
      if (FirstDataSegment(Examples() + "/firmware/" + f) == d.unit->unitType) {
        data = LoadHex(Examples() + "/firmware/" + f, d.unit->unitType);
      }
    }
    ASSERT_GT(data.size(), 53u);
    std::vector<BYTE> image = Image(std::string(reinterpret_cast<char*>(&data[46]), 4),
                                    {data[50], data[51], data[52]}, data.size() - 46);
    std::memcpy(&image[46], &data[46], data.size() - 46);
    DWORD edc = CdRomEdc(&image[46], data.size() - 46);
    for (int i = 0; i < 4; ++i) {
      image[data.size() + i] = static_cast<BYTE>(edc >> (8 * i));
    }
    // The download the updater offers: in pieces when the entry allows it for this firmware.
    bool extended =
        d.unit->extended &&
        (d.unit->from[0] == 0 || DateOrder(&d.inquiry[38]) >= DateOrder(d.unit->from.data()));
    SrbExec last;
    EXPECT_EQ(Download(d.ha, d.target, image, extended ? 8192 : 0, &last), SS_COMP);
    if (!extended) {
      // The extended download would have been refused.
      std::vector<BYTE> copy = image;
      SrbExec piece =
          MakeExec(d.ha, d.target, WriteBuffer(0, 8192, 0xC0), SRB_DIR_OUT, copy.data(), 8192);
      // The drive is rewriting its ROM now; wait for it first.
      do {
        piece = MakeExec(d.ha, d.target, TestUnitReady());
        Run(piece);
      } while (piece.targetStatus == STATUS_BUSY || SenseKey(piece) == SENSE_UNIT_ATTENTION);
      piece = MakeExec(d.ha, d.target, WriteBuffer(0, 8192, 0xC0), SRB_DIR_OUT, copy.data(), 8192);
      Run(piece);
      refusedPieces += SenseKey(piece) == SENSE_ILLEGAL_REQUEST;
    }
    SrbExec tur;
    do {
      tur = MakeExec(d.ha, d.target, TestUnitReady());
      Run(tur);
    } while (tur.targetStatus == STATUS_BUSY || SenseKey(tur) == SENSE_UNIT_ATTENTION);
    std::array<BYTE, 58> a = InquiryOf(d.ha, d.target);
    EXPECT_EQ(std::memcmp(&a[32], &data[46], 4), 0);
    EXPECT_EQ(std::memcmp(&a[38], &data[50], 3), 0);
  }
  EXPECT_GE(refusedPieces, 1);  // a drive without the chunked download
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
