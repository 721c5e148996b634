// win16_mkfirmware: writes a sample firmware HEX file for an emulated drive model.
#include <cstdio>
#include <fstream>

#include "tools/mkfirmware/firmware_hex.h"

namespace {

// Runs the two steps of the tool, parsing and writing, and sends the text to standard output or a
// file. Exit code 2 means bad arguments or a plan that cannot be written, 1 means the output
// failed.
const char kUsage[] =
    "usage: win16_mkfirmware [-o FILE] [--segment N] [--records 02|ff] [--revision TEXT]\n"
    "                        [--date YY/MM/DD] [--size BYTES] [--fill-header]\n"
    "                        [--record-length N] [--seed N]\n"
    "Writes Intel HEX firmware whose segment N holds, from address 46 on, the 4-character\n"
    "revision and the BCD date (the identity the drive takes over), then SIZE - 7 filler bytes.\n";

}  // namespace

int main(int argc, char** argv) {
  mkfirmware::FirmwarePlan plan;
  std::string out;
  std::string error;
  if (!mkfirmware::ParseArguments(argc, argv, plan, out, error)) {
    std::fprintf(stderr, "win16_mkfirmware: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  std::string text = mkfirmware::WriteFirmwareHex(plan, error);
  // Empty text can only mean an error, since a successful result holds at least the end record.
  if (text.empty()) {
    std::fprintf(stderr, "win16_mkfirmware: %s\n", error.c_str());
    return 2;
  }
  if (out == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Binary mode keeps the CR LF pairs that the records already contain.
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so the test below also catches a failure in the last write, as
  // well as a failed open.
  f.close();
  if (!f) {
    std::fprintf(stderr, "win16_mkfirmware: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
