// The engine over the example install: its settings, its emulated bus and a sample firmware file,
// from the tables through the scan, the image and the download to the drive's new identity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/unit_tables.h"
#include "download/firmware_download.h"
#include "frame/resources.h"
#include "image/firmware_build.h"
#include "resources/resource_ids.h"
#include "scsi/bus_scan.h"
#include "tests/src/download/engine_test_support.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"

namespace {

std::string Example(const std::string& name) {
  const char* source = std::getenv("WIN16_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ENGINE_SOURCE_DIR) + "/examples/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example bus at the tests' own pace: its drives go at the speed of their time (several
// seconds of ROM rewriting each), which only a person watching needs.
std::string FastExampleBus() {
  std::istringstream in(Example("virtual-bus.ini"));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("TransferKBps=", 0) == 0)
      line = "TransferKBps=0";
    else if (line.rfind("RomWriteMs=", 0) == 0)
      line = "RomWriteMs=200";
    out += line + "\n";
  }
  return out;
}

TEST(ExampleInstall, TablesScanBuildAndDownload) {
  win16::testing::TestDesktop desktop;
  win16::UseVirtualClock(false);  // the drives rewrite their ROM on the host's clock
  engine_test::ProgramSandbox sandbox;
  std::string firmware = Example("firmware/cdr880.hex");
  ASSERT_FALSE(firmware.empty());
  sandbox.WriteSettings(Example("ZELNORAK.INI"));
  sandbox.WriteFile("FW/CDR880.HEX", firmware);
  sandbox.UseVirtualBus(FastExampleBus());
  ASSERT_TRUE(AspiLoad());

  ASSERT_TRUE(LoadUnitTypes());
  ASSERT_TRUE(LoadValidUnits());
  EXPECT_EQ(unitTypeCount, 3);
  EXPECT_EQ(validUnitCount, 3);
  ASSERT_TRUE(ScanForUnits());
  // Four CD-R drives; the disk on the bus is not listed.
  EXPECT_EQ(deviceCount, 4);
  const DeviceRecord* drive = nullptr;
  for (WORD i = 0; i < deviceCount; ++i) {
    EXPECT_NE(deviceTable[i].inquiry[0], 0) << "no direct-access device";
    if (std::string(reinterpret_cast<const char*>(deviceTable[i].inquiry + 16), 7) == "CDR-880") {
      drive = &deviceTable[i];
    }
  }
  ASSERT_NE(drive, nullptr);
  DeviceAddress address = drive->address;
  WORD segment = drive->entry->unitType;

  engine_test::Progress().Begin();
  DWORD length = 0;
  HGLOBAL image = BuildFirmwareImage("C:\\FW\\CDR880.HEX", segment, &length);
  ASSERT_TRUE(image) << engine_test::Progress().EndText();
  const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(image));
  std::string revision(reinterpret_cast<const char*>(bytes + 46), 4);
  BYTE date[58] = {};
  date[38] = bytes[50];
  date[39] = bytes[51];
  date[40] = bytes[52];
  GlobalUnlock(image);

  EXPECT_EQ(DownloadFirmware(address, drive->entry->extendedDownload, image, length, nullptr), 1)
      << engine_test::Progress().EndText();
  FreeGlobal(&image);
  EXPECT_TRUE(engine_test::Progress().Ends().empty());

  // The rescan shows what the image carried.
  ASSERT_TRUE(ScanForUnits());
  bool found = false;
  for (WORD i = 0; i < deviceCount; ++i) {
    if (deviceTable[i].address == address) {
      found = true;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(deviceTable[i].inquiry + 32), 4),
                revision);
      EXPECT_EQ(InquiryFirmwareDate(deviceTable[i].inquiry), InquiryFirmwareDate(date));
      EXPECT_NE(InquiryFirmwareDate(date), 0u);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(desktop.Boxes().empty());
  AspiUnload();
}

// The revision (bytes 32-35) and firmware date of the drive at `address` as the scan reads them.
std::string RevisionAt(DeviceAddress address, PackedDate* date) {
  for (WORD i = 0; i < deviceCount; ++i) {
    if (deviceTable[i].address == address) {
      *date = InquiryFirmwareDate(deviceTable[i].inquiry);
      return std::string(reinterpret_cast<const char*>(deviceTable[i].inquiry + 32), 4);
    }
  }
  return {};
}

// Every drive the example settings list takes its model's sample firmware, and a drive whose
// entry allows no pieces refuses them: the example bus and the example settings agree.
TEST(ExampleInstall, EveryListedDriveTakesItsModelsFirmware) {
  win16::testing::TestDesktop desktop;
  win16::UseVirtualClock(false);
  engine_test::ProgramSandbox sandbox;
  sandbox.WriteSettings(Example("ZELNORAK.INI"));
  for (const char* file : {"cdr420.hex", "cdr880.hex", "wr24.hex"}) {
    std::string hex = Example(std::string("firmware/") + file);
    ASSERT_FALSE(hex.empty()) << file;
    sandbox.WriteFile(std::string("FW/") + file, hex);
  }
  sandbox.UseVirtualBus(FastExampleBus());
  ASSERT_TRUE(AspiLoad());
  ASSERT_TRUE(LoadUnitTypes());
  ASSERT_TRUE(LoadValidUnits());
  ASSERT_TRUE(ScanForUnits());
  std::vector<DeviceRecord> drives(deviceTable, deviceTable + deviceCount);
  ASSERT_GE(drives.size(), 4u);

  // The model whose pieces start at a firmware date has a drive on either side of it.
  int datedBefore = 0;
  int datedAfter = 0;
  for (const DeviceRecord& d : drives) {
    if (d.entry->firmwareDate != 0) {
      (InquiryFirmwareDate(d.inquiry) >= d.entry->firmwareDate ? datedAfter : datedBefore)++;
    }
  }
  EXPECT_GE(datedBefore, 1);
  EXPECT_GE(datedAfter, 1);

  int refused = 0;
  for (const DeviceRecord& d : drives) {
    // The sample file of a model is named after its product: CDR-420 -> CDR420.HEX.
    std::string name;
    for (const char* p = d.entry->product; *p; ++p) {
      if (*p != '-')
        name += *p;
    }
    std::string path = "C:\\FW\\" + name + ".HEX";
    SCOPED_TRACE(path);
    engine_test::Progress().Begin();
    DWORD length = 0;
    HGLOBAL image = BuildFirmwareImage(path.c_str(), d.entry->unitType, &length);
    ASSERT_TRUE(image) << engine_test::Progress().EndText();
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(image));
    std::string revision(reinterpret_cast<const char*>(bytes + 46), 4);
    BYTE inquiryDate[kInquiryLength] = {};
    std::memcpy(inquiryDate + 38, bytes + 50, 3);
    GlobalUnlock(image);

    if (d.entry->extendedDownload == 0) {
      // Pieces are refused (ILLEGAL REQUEST), and the drive keeps its firmware.
      engine_test::Progress().Begin();
      EXPECT_EQ(DownloadFirmware(d.address, 1, image, length, nullptr), 0);
      EXPECT_EQ(engine_test::Progress().Ends(), std::vector<int>{IDS_ERR_SCSI});
      refused += engine_test::Progress().Ends() == std::vector<int>{IDS_ERR_SCSI};
    }
    engine_test::Progress().Begin();
    EXPECT_EQ(DownloadFirmware(d.address, 0, image, length, nullptr), 1)
        << engine_test::Progress().EndText();
    FreeGlobal(&image);

    ASSERT_TRUE(ScanForUnits());
    PackedDate date = 0;
    EXPECT_EQ(RevisionAt(d.address, &date), revision);
    EXPECT_EQ(date, InquiryFirmwareDate(inquiryDate));
  }
  EXPECT_GE(refused, 1);
  EXPECT_TRUE(desktop.Boxes().empty());
  AspiUnload();
}

}  // namespace
