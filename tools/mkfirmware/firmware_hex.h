// Writes sample firmware files in Intel HEX form for the emulated drives.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mkfirmware {

enum class SegmentRecord { Extended02, Select0xFF };

struct FirmwarePlan {
  unsigned segment = 1;  // the unit type's segment: address 0 of the image
  SegmentRecord records = SegmentRecord::Extended02;
  std::string revision = "1.00";                  // 4 characters, blank padded
  std::array<uint8_t, 3> date{0x97, 0x01, 0x01};  // BCD year, month, day
  uint32_t size = 16384;       // data bytes from address 46 on, identity block included (>= 7)
  bool fillHeader = false;     // also write addresses 0-45, which the updater replaces
  unsigned recordLength = 32;  // data bytes per record, 1-255
  uint32_t seed = 1;           // of the filler bytes behind the identity block
};

// The HEX text for `plan`, or an empty text with `error` set when the plan cannot be written.
std::string WriteFirmwareHex(const FirmwarePlan& plan, std::string& error);

// Parses command-line arguments into `plan` and the output path ("-" for standard output).
bool ParseArguments(int argc, char** argv, FirmwarePlan& plan, std::string& out,
                    std::string& error);

}  // namespace mkfirmware
