// The emulated bus's files: any text as virtual-bus.ini (Fault lines and all) and as its state
// file, then every device it describes asked INQUIRY, TEST UNIT READY and WRITE BUFFER (whole,
// in pieces, spoilt, and a good image that flashes it), and the bus loaded again as a restart
// would. Answers stay within their buffers and sense areas; a state file never stops the bus.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/aspi_virtual/edc.h"
#include "win16/drivers/aspi_virtual/virtual_bus.h"

namespace {

using win16::drivers::ExecOutcome;
using win16::drivers::ExecRequest;
using win16::drivers::VirtualBus;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The emulated transfer rate makes the drive sleep; a fuzzer would take that for a hang.
std::string WithoutTransferRates(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    if (Lower(line).find("transferkbps") == std::string::npos)
      out += line;
    at = end;
  }
  return out;
}

// The bus folder, made afresh with the things a hostile StateFile= may name: a device, a pipe, a
// folder.
std::string MakeBusFolder() {
  fuzz::ClearScratch();
  std::string folder = fuzz::ScratchRoot() + "/BUS";
  std::filesystem::create_directories(folder + "/folder");
  fuzz::Check(symlink("/dev/zero", (folder + "/zero").c_str()) == 0, "the device link is made");
  mkfifo((folder + "/fifo").c_str(), 0600);
  return folder;
}

void Run(VirtualBus& bus, ExecRequest request, std::vector<BYTE>& data, ExecOutcome& out) {
  request.data = data.empty() ? nullptr : data.data();
  request.dataLen = static_cast<DWORD>(data.size());
  out = ExecOutcome{};
  bus.Execute(request, out);
  fuzz::Check(out.senseBytes <= out.sense.size(), "sense stays within its area");
}

ExecRequest Command(BYTE ha, BYTE target, BYTE lun, std::initializer_list<BYTE> cdb, BYTE flags) {
  ExecRequest r;
  r.haId = ha;
  r.target = target;
  r.lun = lun;
  r.flags = flags;
  r.cdbLen = static_cast<BYTE>(cdb.size());
  std::copy(cdb.begin(), cdb.end(), r.cdb.begin());
  return r;
}

ExecRequest WriteBuffer(BYTE ha, BYTE target, DWORD offset, DWORD length, bool more) {
  return Command(ha, target, 0,
                 {0x3B, 5, 0, BYTE(offset >> 16), BYTE(offset >> 8), BYTE(offset),
                  BYTE(length >> 16), BYTE(length >> 8), BYTE(length), BYTE(more ? 0xC0 : 0x80)},
                 SRB_DIR_OUT);
}

// An image the drive accepts: header with the data length, the identity, data, the EDC.
std::vector<BYTE> GoodImage(const std::vector<BYTE>& identity) {
  std::vector<BYTE> image(46 + 16 + 4, 0);
  for (size_t i = 0; i < 16; ++i) image[46 + i] = i < identity.size() ? identity[i] : BYTE(i);
  image[42] = 16;
  DWORD edc = win16::drivers::CdRomEdc(&image[46], 16);
  for (int b = 0; b < 4; ++b) image[62 + b] = static_cast<BYTE>(edc >> (8 * b));
  return image;
}

// What the last image a drive took makes it: INQUIRY's revision (bytes 32-35) and BCD date
// (38-40), from the image's first data bytes.
struct Identity {
  std::vector<BYTE> revision;
  std::vector<BYTE> date;
};
using Flashed = std::map<std::pair<BYTE, BYTE>, Identity>;

bool Took(const ExecOutcome& out) {
  return out.status == SS_COMP && out.haStatus == 0 && out.targetStatus == 0 && out.senseBytes == 0;
}
void NoteFlash(Flashed& flashed, BYTE ha, BYTE target, const std::vector<BYTE>& image,
               const ExecOutcome& out) {
  if (Took(out) && image.size() >= 53)
    flashed[{ha, target}] = Identity{{image.begin() + 46, image.begin() + 50},
                                     {image.begin() + 50, image.begin() + 53}};
}

void Exercise(VirtualBus& bus, fuzz::FuzzInput& in, Flashed& flashed) {
  ExecOutcome out;
  for (BYTE ha = 0; ha < bus.AdapterCount(); ++ha) {
    for (BYTE target = 0; target < 8; ++target) {
      if (bus.DeviceType(ha, target, 0) < 0)
        continue;
      BYTE allocation = in.Byte();
      std::vector<BYTE> answer(in.Below(255));
      Run(bus, Command(ha, target, BYTE(in.Below(2)), {0x12, 0, 0, 0, allocation, 0}, SRB_DIR_IN),
          answer, out);
      std::vector<BYTE> none;
      Run(bus, Command(ha, target, 0, {0, 0, 0, 0, 0, 0}, 0), none, out);
      Run(bus, Command(ha, target, 0, {in.Byte(), 0, 0, 0, 0, 0}, 0), none, out);
      // Pieces, then a spoilt image, then the good one.
      std::vector<BYTE> image = GoodImage(in.Bytes(7));
      std::vector<BYTE> first(image.begin(), image.begin() + 30),
          rest(image.begin() + 30, image.end());
      Run(bus, WriteBuffer(ha, target, 0, 30, true), first, out);
      Run(bus, WriteBuffer(ha, target, 30, DWORD(rest.size()), false), rest, out);
      NoteFlash(flashed, ha, target, image, out);
      std::vector<BYTE> spoilt = image;
      spoilt[in.Below(static_cast<unsigned>(spoilt.size() - 1))] ^= 0x5A;
      Run(bus, WriteBuffer(ha, target, 0, DWORD(spoilt.size()), false), spoilt, out);
      NoteFlash(flashed, ha, target, spoilt, out);
      Run(bus, WriteBuffer(ha, target, 0, DWORD(image.size()), false), image, out);
      NoteFlash(flashed, ha, target, image, out);
      Run(bus, WriteBuffer(ha, target, in.Dword() & 0xFFFFFF, in.Dword() & 0xFFFF, in.Flag()), none,
          out);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchRoot();
  return 0;
}

// Input: the bus file's text, a NUL, the state file's text, a NUL, then the bytes the commands
// are made from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  std::string busText = WithoutTransferRates(in.Text());
  std::string stateText = in.Text();
  std::string folder = MakeBusFolder();

  // The harness runs with the rights of whoever starts it: a state file outside the bus folder
  // (an absolute path, a way up) would have a flash write there, so such inputs are left out.
  win16::drivers::BusConfig config;
  std::string error;
  if (!win16::drivers::ParseBusConfig(busText, folder, config, error))
    return 0;
  const std::string& state = config.stateFile;
  if (!state.empty() &&
      (state.rfind(folder + "/", 0) != 0 || state.find("/..") != std::string::npos))
    return 0;
  std::string name = state.empty() ? "" : state.substr(folder.size() + 1);
  bool special = name == "zero" || name == "fifo" || name.rfind("folder", 0) == 0;
  if (!state.empty() && !special && name.find('/') == std::string::npos) {
    std::FILE* f = std::fopen(state.c_str(), "wb");
    if (f) {
      std::fwrite(stateText.data(), 1, stateText.size(), f);
      std::fclose(f);
    }
  }
  fuzz::WriteScratchFile("BUS/virtual-bus.ini", busText);

  VirtualBus bus;
  fuzz::Check(bus.Load(folder + "/virtual-bus.ini", error),
              "a bus file that parses loads, whatever its state file");
  Flashed flashed;
  Exercise(bus, in, flashed);
  VirtualBus restarted;
  fuzz::Check(restarted.Load(folder + "/virtual-bus.ini", error),
              "the bus loads again after flashes");
  // A flash survives the restart where the bus keeps a state file it can write (a regular file
  // of its own beside the bus file, with a name a folder can hold): the drive reports the
  // revision and date it was flashed with. Only drives without Fault lines are asked, as a fault
  // may answer a request it did not carry out as done, or an INQUIRY with other bytes.
  bool keeps = !state.empty() && !special && name.find('/') == std::string::npos && name != "." &&
               name.size() <= NAME_MAX && Lower(name) != "virtual-bus.ini";
  for (const auto& device : config.devices) {
    auto it = flashed.find({device.adapter, device.target});
    if (!keeps || it == flashed.end() || !device.faults.empty() || device.inquiryLength < 41)
      continue;
    std::vector<BYTE> answer(96, 0);
    ExecOutcome out;
    Run(restarted, Command(device.adapter, device.target, 0, {0x12, 0, 0, 0, 96, 0}, SRB_DIR_IN),
        answer, out);
    fuzz::Check(Took(out), "a flashed drive answers INQUIRY after a restart");
    fuzz::Check(std::equal(it->second.revision.begin(), it->second.revision.end(), &answer[32]),
                "a flashed revision survives a restart");
    fuzz::Check(std::equal(it->second.date.begin(), it->second.date.end(), &answer[38]),
                "a flashed date survives a restart");
  }
  Exercise(restarted, in, flashed);
  return 0;
}
