// The CDBs, flags and lengths that the three device commands hand to the driver.
#include "scsi/device_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/src/scsi/scripted_aspi.h"

namespace {

// Sends each device command through the scripted driver and compares the raw request block it
// received with the expected bytes. The fixture installs the driver before AspiLoad and removes it
// after AspiUnload. The Last helpers read the newest record, so a command must have been sent
// before they are called.
class DeviceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted_aspi::Install();
    ASSERT_TRUE(AspiLoad());
  }
  void TearDown() override {
    AspiUnload();
    scripted_aspi::Uninstall();
  }
  // The last block sent: its CDB (n bytes from offset 64), request flags, data length, buffer.
  std::vector<BYTE> LastCdb() const {
    // Byte 23 of the block is the CDB length, so a CDB of the wrong size fails the comparison too.
    const auto& b = scripted_aspi::Get().blocks.back();
    return std::vector<BYTE>(b.begin() + 64, b.begin() + 64 + b[23]);
  }
  BYTE LastFlags() const { return scripted_aspi::Get().blocks.back()[3]; }
  DWORD LastLength() const {
    DWORD v;
    // Offset 10 is not aligned for a DWORD, hence the copy.
    std::memcpy(&v, scripted_aspi::Get().blocks.back().data() + 10, 4);
    return v;
  }
  BYTE* LastBuffer() const { return scripted_aspi::Get().buffers.back(); }
};

using Bytes = std::vector<BYTE>;

TEST_F(DeviceCommands, TestUnitReadyCarriesTheLunAndNoData) {
  EXPECT_EQ(TestUnitReady(MakeDeviceAddress(0, 3, 0)), 0);
  EXPECT_EQ(LastCdb(), (Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LastFlags(), 0);
  EXPECT_EQ(LastLength(), 0u);
  EXPECT_EQ(LastBuffer(), nullptr);
  TestUnitReady(MakeDeviceAddress(0, 3, 5));
  // The LUN goes into the top three bits of byte 1: 5 << 5 = 0xA0.
  EXPECT_EQ(LastCdb(), (Bytes{0, 0xA0, 0, 0, 0, 0}));
}

TEST_F(DeviceCommands, InquiryAsksForTheLengthGiven) {
  BYTE reply[58];
  EXPECT_EQ(InquiryDevice(MakeDeviceAddress(1, 4, 0), reply, 58), 0);
  EXPECT_EQ(LastCdb(), (Bytes{0x12, 0, 0, 0, 0x3A, 0}));
  EXPECT_EQ(LastFlags(), SRB_DIR_IN);
  EXPECT_EQ(LastLength(), 58u);
  EXPECT_EQ(LastBuffer(), reply);
}

TEST_F(DeviceCommands, WriteBufferFields) {
  struct Case {
    DWORD offset;
    DWORD length;
    BOOL flag7;
    BOOL flag6;
    Bytes cdb;
  };
  // Offset and length are three bytes each, high byte first: 20000 is 0x4E20 and becomes 00 4E 20.
  // In the last byte flag7 is 0x80 and flag6 is 0x40.
  const Case cases[] = {
      {0x2000, 0x2000, 1, 1, {0x3B, 5, 0, 0x00, 0x20, 0x00, 0x00, 0x20, 0x00, 0xC0}},
      {0x2000, 0x2000, 1, 0, {0x3B, 5, 0, 0x00, 0x20, 0x00, 0x00, 0x20, 0x00, 0x80}},
      {0x123456, 0x10, 1, 1, {0x3B, 5, 0, 0x12, 0x34, 0x56, 0x00, 0x00, 0x10, 0xC0}},
      // Both flags clear right after both set: nothing survives from the call before.
      {0, 20000, 0, 0, {0x3B, 5, 0, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x20, 0x00}},
      {0, 1, 0, 1, {0x3B, 5, 0, 0, 0, 0, 0, 0, 1, 0x40}},
      // Past 24 bits only the low 24 go into the CDB; the block carries the whole length.
      {0x01ABCDEF, 0x01000010, 1, 0, {0x3B, 5, 0, 0xAB, 0xCD, 0xEF, 0x00, 0x00, 0x10, 0x80}},
  };
  // Far smaller than most lengths claimed below; this works because the scripted driver records
  // the pointer and never reads the data.
  BYTE data[16];
  for (const Case& c : cases) {
    EXPECT_EQ(WriteBufferCommand(0, 5, 0, c.offset, c.length, data, c.flag7, c.flag6), 0);
    EXPECT_EQ(LastCdb(), c.cdb) << std::hex << c.offset << " " << c.length;
    EXPECT_EQ(LastFlags(), SRB_DIR_OUT);
    EXPECT_EQ(LastLength(), c.length);
    EXPECT_EQ(LastBuffer(), data);
  }
  WriteBufferCommand(MakeDeviceAddress(0, 1, 2), 0x07, 0x33, 0, 4, data, 1, 1);
  // LUN 2 gives 2 << 5 = 0x40, which shares byte 1 with the mode 0x07.
  EXPECT_EQ(LastCdb(), (Bytes{0x3B, 0x07 | 0x40, 0x33, 0, 0, 0, 0, 0, 4, 0xC0}));
}

TEST_F(DeviceCommands, ResultsComeBackUnchanged) {
  // Each assignment replaces the list, and one command uses up one answer. The sense key, here 2,
  // is what the command returns.
  scripted_aspi::Get().answers = {scripted_aspi::CheckCondition(2)};
  EXPECT_EQ(TestUnitReady(0), 2);
  scripted_aspi::Get().answers = {scripted_aspi::CheckCondition(5)};
  BYTE data[4];
  EXPECT_EQ(WriteBufferCommand(0, 5, 0, 0, 4, data, 1, 0), 5);
}

}  // namespace
