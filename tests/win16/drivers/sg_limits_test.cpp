// The sg driver's transfer limit, computed from sysfs trees recorded in a Debian 6.1 guest on
// QEMU's attachments (sysfs/NAME: the files the driver reads, as the guest showed them).
#include "win16/drivers/aspi_sg/sg_limits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace win16::drivers::testing {
namespace {

struct LimitCase {
  const char* name;  // the recorded tree
  const char* node;
  long blkSectGet;  // what BLKSECTGET said on the node in the guest
  long tableSize;   // SG_GET_SG_TABLESIZE
  DWORD expected;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Tree(const char* name) {
  return std::string(WIN16_SG_SYSFS_DIR) + "/" + name;
}

class SgLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SgLimitTest, TheRecordedTreeGivesTheLimitThatSgIoEnforces) {
  const LimitCase& c = GetParam();
  SgQueueLimits limits = ReadSgQueueLimits(Tree(c.name), c.node);
  EXPECT_EQ(SgTransferLimit(limits, c.blkSectGet, c.tableSize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Attachments, SgLimitTest,
    ::testing::Values(
        // usb-storage on EHCI (high speed): max_hw_sectors_kb 120.
        LimitCase{"usb2-bot", "sg5", 122880, 2048, 120 * 1024},
        // libata ATAPI on AHCI: 128 KiB, below its 167 segments of 32 KiB.
        LimitCase{"ahci-atapi", "sg3", 131072, 167, 128 * 1024},
        LimitCase{"uas", "sg2", 524288, 2048, 512 * 1024},
        // usb-storage on xHCI (super speed).
        LimitCase{"usb3-bot", "sg4", 1048576, 2048, 1024 * 1024},
        // virtio-scsi: the hardware limit is 32766 KiB, but sg builds the buffer of at most
        // 254 pieces of 32 KiB; max_sectors_kb (1280) is no bound on a pass-through request.
        LimitCase{"virtio-scsi", "sg1", 1310720, 254, 254 * 32 * 1024},
        // sym53c8xx (QEMU's LSI 53C895A): 96 pieces of 32 KiB.
        LimitCase{"lsi53c895a", "sg4", 1310720, 96, 3 * 1024 * 1024},
        // A disk without sd bound: no queue in sysfs, so BLKSECTGET and the table size speak.
        LimitCase{"virtio-disk-no-sd", "sg0", 1310720, 254, 1310720}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == '-')
          ch = '_';
      }
      return name;
    });

TEST(SgLimit, TheSmallestKnownBoundWinsAndNothingKnownIsNoLimit) {
  // sg rounds its element size up to a power of two pages; a host's segment size can cut it.
  SgQueueLimits odd = ReadSgQueueLimits(Tree("lsi53c895a"), "sg4");
  odd.scatterElemSize = 40000;
  EXPECT_EQ(SgTransferLimit(odd, -1, -1), 96u * 65536);
  odd.maxSegmentSize = 4096;
  EXPECT_EQ(SgTransferLimit(odd, -1, -1), 96u * 4096);

  // Only max_sectors_kb: it stands for the hardware limit.
  SgQueueLimits soft;
  soft.maxSectorsKb = 64;
  EXPECT_EQ(SgTransferLimit(soft, 1 << 20, -1), 64u * 1024);

  EXPECT_EQ(SgTransferLimit(SgQueueLimits{}, 0, 0), 0u);
  EXPECT_EQ(SgTransferLimit(ReadSgQueueLimits(Tree("no-such-tree"), "sg0"), 0, 0), 0u);
}

TEST(SgLimit, SizesAreWordedInTheirLargestWholeUnit) {
  EXPECT_EQ(DescribeBytes(120 * 1024), "120 KiB");
  EXPECT_EQ(DescribeBytes(3 * 1024 * 1024), "3 MiB");
  EXPECT_EQ(DescribeBytes(254 * 32 * 1024), "8128 KiB");
  EXPECT_EQ(DescribeBytes(1000), "1000 bytes");
}

}  // namespace
}  // namespace win16::drivers::testing
