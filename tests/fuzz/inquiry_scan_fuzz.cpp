// INQUIRY answers of any length and content, as the Linux SCSI generic layer would hand them to
// the sg driver (device nodes with any address and type, any status, host and driver bytes,
// sense data and data length), through the updater's bus scan and the main dialog's list lines.
// The device table keeps its room and rules, and every line stays within its buffer.
#include <fcntl.h>
#include <scsi/sg.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "config/unit_tables.h"
#include "frame/frame_values.h"
#include "resources/resource_ids.h"
#include "scsi/aspi_binding.h"
#include "scsi/bus_scan.h"
#include "scsi/scsi_request.h"
#include "tests/fuzz/support/fuzz_desktop.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/program_instance.h"
#include "ui/main_dialog.h"
#include "win16/drivers/aspi_sg/sg_module.h"
#include "win16/kernel/modules.h"

namespace {

fuzz::FuzzInput* input = nullptr;

// The kernel side, answering from the input: first the device nodes, then one answer per SG_IO.
class FuzzedSgSystem : public win16::drivers::SgSystem {
 public:
  std::vector<std::string> DeviceNodes() override {
    std::vector<std::string> nodes;
    unsigned count = 1 + input->Below(5);
    for (unsigned i = 0; i < count; ++i) {
      nodes.push_back("/dev/sg" + std::to_string(i));
      ids_.push_back(sg_scsi_id{});
      sg_scsi_id& id = ids_.back();
      id.host_no = input->Below(3);
      id.channel = input->Below(1);
      id.scsi_id = input->Below(9);
      id.lun = input->Below(1);
      id.scsi_type = input->Byte() & 0x1F;
    }
    return nodes;
  }
  bool DriverPresent() override { return true; }
  bool MayBypassCommandFilter() override { return input->Flag(); }
  win16::drivers::SgNodeFacts Facts(const std::string&) override {
    win16::drivers::SgNodeFacts facts;
    facts.group = input->Text();
    facts.groupMayWrite = input->Flag();
    facts.type = input->Byte() - 1;
    facts.model = input->Text();
    return facts;
  }
  // A host that takes one piece of up to 255 bytes a request (0: no limit known), so that an
  // INQUIRY of 58 bytes is refused now and then, with its notice.
  win16::drivers::SgQueueLimits QueueLimits(const std::string&) override {
    win16::drivers::SgQueueLimits limits;
    BYTE piece = input->Byte();
    if (piece != 0) {
      limits.maxSegments = 1;
      limits.maxSegmentSize = piece;
    }
    return limits;
  }
  bool NodeGone(const std::string&) override { return input->Flag(); }
  // Each open (read-write first, read-only after a refusal) is refused on a byte of 1.
  int Open(const std::string& path, int) override {
    if (input->Byte() == 1)
      return -EACCES;
    return 3 + std::stoi(path.substr(7));
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (request == SG_GET_SCSI_ID) {
      *static_cast<sg_scsi_id*>(arg) = ids_[static_cast<size_t>(fd - 3)];
      return 0;
    }
    if (request != SG_IO)
      return -ENOTTY;  // the limit queries: sysfs speaks instead
    auto* io = static_cast<sg_io_hdr_t*>(arg);
    BYTE kind = input->Byte();
    if (kind == 1)
      return -(EIO + input->Below(40));
    io->status = kind >= 0xF0 ? input->Byte() : 0;
    io->host_status = kind >= 0xE0 ? input->Byte() : 0;
    io->driver_status = kind >= 0xD0 ? input->Byte() : 0;
    io->sb_len_wr = kind >= 0xC0 ? input->Byte() : 0;  // even beyond mx_sb_len
    std::vector<BYTE> sense = input->Bytes(std::min<unsigned>(io->sb_len_wr, io->mx_sb_len));
    if (!sense.empty())
      std::memcpy(io->sbp, sense.data(), sense.size());
    if (io->dxfer_direction == SG_DXFER_FROM_DEV) {
      // The kernel never writes more than the buffer holds; how much less is the device's say.
      std::vector<BYTE> data = input->Bytes(input->Below(io->dxfer_len));
      if (!data.empty())
        std::memcpy(io->dxferp, data.data(), data.size());
      io->resid = static_cast<int>(io->dxfer_len - data.size());
    }
    return 0;
  }
  int Close(int) override { return 0; }

 private:
  std::vector<sg_scsi_id> ids_;
};

std::unique_ptr<win16::drivers::SgSystem> MakeSystem() {
  return std::make_unique<FuzzedSgSystem>();
}

HWND mainDialog;

// A drive may answer BUSY for minutes, each retry 200 ms apart, as the request layer means it
// to; here the answers run out with the input, so the pause between them is left out.
void NoPause(DWORD) {}

BOOL QuietProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Desktop();
  std::ifstream settings(FUZZ_SOURCE_DIR "/examples/ZELNORAK.INI", std::ios::binary);
  // The example's drives, and one entry that takes any vendor and product, so that answers of any
  // content reach the list.
  fuzz::WriteSettings(std::string(std::istreambuf_iterator<char>(settings), {}) +
                      "\n[ValidUnits]\nany=,,1,1,97/06/01\n");
  fuzz::Check(LoadUnitTypes() && LoadValidUnits(), "the example settings load");
  mainDialog = CreateDialog(fuzz::ProgramInstance(), MAKEINTRESOURCE(IDD_MAIN), HWND(), QuietProc);
  fuzz::Check(mainDialog != HWND(), "the main dialog's template makes a dialog");
  std::atexit([] { DestroyWindow(mainDialog); });
  win16::drivers::UseSgSystemForTesting(&MakeSystem);
  SetBusyPause(&NoPause);
  return 0;
}

// Input: the -N switch, then what the kernel answers, in the order it is asked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  input = &in;
  VendorOnlySwitch = in.Byte() & 1;
  win16::RegisterBuiltinModule(win16::drivers::SgAspiModule());
  if (AspiLoad()) {
    ScanForUnits();
    fuzz::Check(deviceCount <= kDeviceRoom, "the device table keeps its room");
    for (WORD i = 0; i < deviceCount; ++i) {
      const DeviceRecord& record = deviceTable[i];
      fuzz::Check(record.entry != nullptr && record.entry == MatchValidUnit(record.inquiry),
                  "a record holds the first entry that accepts its answer");
      fuzz::Check((record.address & 0x0F) == 0, "only LUN 0 is kept");
      std::unique_ptr<char[]> line(new char[kUnitLineSize]);
      FormatUnitLine(line.get(), mainDialog, &record);
      fuzz::Check(std::memchr(line.get(), 0, kUnitLineSize) != nullptr,
                  "a list line is terminated");
      ExtendedWriteSupported(&record);
    }
  }
  AspiUnload();
  win16::UnregisterBuiltinModule("winaspi.dll");
  fuzz::Desktop().ClearBoxes();
  input = nullptr;
  return 0;
}
