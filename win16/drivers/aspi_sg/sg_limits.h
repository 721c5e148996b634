// The largest transfer a SCSI host takes in one SG_IO request, from what sysfs and the node say.
#pragma once

#include <string>

#include "win16/types.h"

namespace win16::drivers {

// The numbers that bound one pass-through request; -1 where the host does not tell.
struct SgQueueLimits {
  long maxHwSectorsKb = -1;   // the block queue's max_hw_sectors_kb: what the host adapter takes
  long maxSectorsKb = -1;     // max_sectors_kb: the file systems' own, lower, bound
  long maxSegments = -1;      // max_segments: scatter-gather entries per request
  long maxSegmentSize = -1;   // max_segment_size: bytes per entry
  long scatterElemSize = -1;  // sg's scatter_elem_sz: the size of the pieces sg builds a buffer of
};

// Reads the limits of SCSI generic node `nodeName` ("sg3") from a sysfs tree rooted at
// `sysfsRoot` ("/sys"): its device's block queue (device/block/*/queue) and sg's module
// parameters. A node whose device has no block driver bound (no sr or sd) has no queue there.
SgQueueLimits ReadSgQueueLimits(const std::string& sysfsRoot, const std::string& nodeName);

// The largest data length in bytes that one SG_IO request through the node may carry, 0 when
// nothing is known. The kernel maps a pass-through buffer against the queue's hardware limit
// (not max_sectors_kb) and builds it of at most max_segments pieces of sg's element size, so the
// smaller of the two is the limit. `blkSectGet` (the node's BLKSECTGET, in bytes) and
// `tableSize` (SG_GET_SG_TABLESIZE) stand in where sysfs has no queue, <= 0 when unknown;
// BLKSECTGET gives max_sectors_kb, lower than the hardware limit, which errs on the safe side.
DWORD SgTransferLimit(const SgQueueLimits& limits, long blkSectGet, long tableSize);

// "120 KiB", "8128 KiB", "3 MiB": a limit in the words a user reads.
std::string DescribeBytes(DWORD bytes);

}  // namespace win16::drivers
