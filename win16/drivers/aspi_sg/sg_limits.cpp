// The sg driver's transfer limit per node, from the block queue's sysfs files and sg's parameters.
#include "win16/drivers/aspi_sg/sg_limits.h"

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace win16::drivers {

namespace {

// sg's default scatter element size (SG_SCATTER_SZ) when its parameter cannot be read.
constexpr long kDefaultScatterElem = 32 * 1024;
constexpr long kPageSize = 4096;

// A non-negative decimal number on the first line of a sysfs file, or -1.
long ReadNumber(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line))
    return -1;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  if (line.empty() || line.size() > 12 || line.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stol(line);
}

// The first block device under a SCSI device's sysfs folder ("sr0"), or "".
std::string BlockName(const std::string& deviceDir) {
  std::string name;
  if (DIR* dir = ::opendir((deviceDir + "/block").c_str())) {
    while (dirent* e = ::readdir(dir)) {
      if (e->d_name[0] != '.') {
        name = e->d_name;
        break;
      }
    }
    ::closedir(dir);
  }
  return name;
}

}  // namespace

SgQueueLimits ReadSgQueueLimits(const std::string& sysfsRoot, const std::string& nodeName) {
  SgQueueLimits limits;
  std::string device = sysfsRoot + "/class/scsi_generic/" + nodeName + "/device";
  std::string block = BlockName(device);
  if (!block.empty()) {
    std::string queue = device + "/block/" + block + "/queue/";
    limits.maxHwSectorsKb = ReadNumber(queue + "max_hw_sectors_kb");
    limits.maxSectorsKb = ReadNumber(queue + "max_sectors_kb");
    limits.maxSegments = ReadNumber(queue + "max_segments");
    limits.maxSegmentSize = ReadNumber(queue + "max_segment_size");
  }
  limits.scatterElemSize = ReadNumber(sysfsRoot + "/module/sg/parameters/scatter_elem_sz");
  return limits;
}

DWORD SgTransferLimit(const SgQueueLimits& q, long blkSectGet, long tableSize) {
  uint64_t limit = 0;  // 0: not known
  auto bound = [&limit](uint64_t bytes) {
    if (bytes > 0)
      limit = limit == 0 ? bytes : std::min(limit, bytes);
  };
  if (q.maxHwSectorsKb > 0)
    bound(uint64_t(q.maxHwSectorsKb) * 1024);
  else if (q.maxSectorsKb > 0)
    bound(uint64_t(q.maxSectorsKb) * 1024);
  else if (blkSectGet > 0)
    bound(uint64_t(blkSectGet));

  long segments = q.maxSegments > 0 ? q.maxSegments : tableSize;
  if (segments > 0) {
    // sg allocates its pieces in whole page orders: the element size rounded up to a power of
    // two pages.
    uint64_t element = kPageSize;
    uint64_t wanted = q.scatterElemSize > 0 ? uint64_t(q.scatterElemSize) : kDefaultScatterElem;
    while (element < wanted) element *= 2;
    if (q.maxSegmentSize > 0)
      element = std::min<uint64_t>(element, uint64_t(q.maxSegmentSize));
    bound(uint64_t(segments) * element);
  }
  return static_cast<DWORD>(std::min<uint64_t>(limit, 0xFFFFFFFFu));
}

std::string DescribeBytes(DWORD bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0)
    return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace win16::drivers
