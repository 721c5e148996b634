// A USB mass-storage drive for the VM test: a FunctionFS function (Bulk-Only Transport) whose
// SCSI side is the emulated CD-R drive of the virtual bus, so that the guest's own usb-storage
// stack carries the updater's commands to a drive that takes firmware.
//
// usage: vm_gadget_drive FFS_FOLDER BUS_FILE
// FFS_FOLDER is where the function's FunctionFS is mounted; BUS_FILE a virtual-bus.ini whose
// first device is the drive. The program writes the descriptors, then serves the host until it
// is killed; the gadget's UDC is bound from outside once "ep1" exists.
#include <fcntl.h>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/aspi_virtual/virtual_drive.h"

namespace {

using win16::drivers::DeviceConfig;
using win16::drivers::ExecOutcome;
using win16::drivers::ExecRequest;
using win16::drivers::VirtualDrive;

constexpr uint32_t kCbwSignature = 0x43425355;  // "USBC"
constexpr uint32_t kCswSignature = 0x53425355;  // "USBS"
constexpr uint8_t kGetMaxLun = 0xFE;
constexpr uint8_t kBulkOnlyReset = 0xFF;

struct __attribute__((packed)) Endpoints {
  usb_interface_descriptor intf;
  usb_endpoint_descriptor_no_audio in;
  usb_endpoint_descriptor_no_audio out;
};

struct __attribute__((packed)) Descriptors {
  usb_functionfs_descs_head_v2 header;
  uint32_t fsCount;
  uint32_t hsCount;
  Endpoints fs;
  Endpoints hs;
};

constexpr char kInterfaceName[] = "Firmware drive";
struct __attribute__((packed)) Strings {
  usb_functionfs_strings_head header;
  uint16_t language;
  char text[sizeof kInterfaceName];
};

Endpoints MakeEndpoints(uint16_t packet) {
  Endpoints e{};
  e.intf.bLength = sizeof e.intf;
  e.intf.bDescriptorType = USB_DT_INTERFACE;
  e.intf.bNumEndpoints = 2;
  e.intf.bInterfaceClass = USB_CLASS_MASS_STORAGE;
  e.intf.bInterfaceSubClass = 0x06;  // SCSI transparent command set
  e.intf.bInterfaceProtocol = 0x50;  // Bulk-Only Transport
  e.intf.iInterface = 1;
  e.in.bLength = sizeof e.in;
  e.in.bDescriptorType = USB_DT_ENDPOINT;
  e.in.bEndpointAddress = 1 | USB_DIR_IN;
  e.in.bmAttributes = USB_ENDPOINT_XFER_BULK;
  e.in.wMaxPacketSize = packet;
  e.out = e.in;
  e.out.bEndpointAddress = 2 | USB_DIR_OUT;
  return e;
}

bool WriteAll(int fd, const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (length > 0) {
    ssize_t n = write(fd, p, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// The function's control requests: the two of the Bulk-Only class, acknowledged; the rest stall.
void ServeControl(int ep0) {
  for (;;) {
    usb_functionfs_event events[4];
    ssize_t n = read(ep0, events, sizeof events);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    for (size_t i = 0; i < static_cast<size_t>(n) / sizeof events[0]; ++i) {
      if (events[i].type != FUNCTIONFS_SETUP)
        continue;
      const usb_ctrlrequest& setup = events[i].u.setup;
      bool in = setup.bRequestType & USB_DIR_IN;
      if (setup.bRequest == kGetMaxLun && in) {
        uint8_t lun = 0;
        (void)!write(ep0, &lun, 1);
      } else if (setup.bRequest == kBulkOnlyReset && !in) {
        (void)!read(ep0, nullptr, 0);
      } else if (in) {
        (void)!read(ep0, nullptr, 0);  // the wrong direction stalls the request
      } else {
        (void)!write(ep0, nullptr, 0);
      }
    }
  }
}

// Reads one bulk transfer of up to `length` bytes into `data`; the byte count, or -1.
ssize_t ReadTransfer(int out, uint8_t* data, size_t length) {
  size_t got = 0;
  while (got < length) {
    size_t ask = std::min<size_t>(length - got, 16384);
    ssize_t n = read(out, data + got, ask);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < ask && n % 512 != 0)
      break;  // a short packet ends the transfer
  }
  return static_cast<ssize_t>(got);
}

struct Sense {
  uint8_t bytes[18] = {};
  bool held = false;
};

void SetSense(Sense& s, uint8_t key, uint8_t asc, uint8_t ascq) {
  std::memset(s.bytes, 0, sizeof s.bytes);
  s.bytes[0] = 0x70;
  s.bytes[2] = key;
  s.bytes[7] = 10;
  s.bytes[12] = asc;
  s.bytes[13] = ascq;
  s.held = true;
}

// One command through the drive model. Bulk-Only has no BUSY: a busy drive says it is on its
// way to ready (NOT READY, 04/01), as a drive behind a USB bridge does while it rewrites its ROM.
uint8_t RunCommand(VirtualDrive& drive, Sense& sense, const uint8_t* cdb, uint8_t cdbLength,
                   bool in, std::vector<uint8_t>& data) {
  if (cdb[0] == 0x03) {  // REQUEST SENSE: what the last failed command left
    if (!sense.held)
      SetSense(sense, 0, 0, 0);
    std::memcpy(data.data(), sense.bytes, std::min(data.size(), sizeof sense.bytes));
    sense.held = false;
    return 0;
  }
  ExecRequest request;
  request.flags = data.empty() ? 0 : (in ? SRB_DIR_IN : SRB_DIR_OUT);
  request.cdbLen = cdbLength;
  std::memcpy(request.cdb.data(), cdb, std::min<size_t>(cdbLength, request.cdb.size()));
  request.data = data.empty() ? nullptr : data.data();
  request.dataLen = static_cast<DWORD>(data.size());
  ExecOutcome outcome;
  drive.Execute(request, outcome);
  if (outcome.status == SS_COMP && outcome.targetStatus == STATUS_GOOD)
    return 0;
  if (outcome.targetStatus == STATUS_CHKCOND && outcome.senseBytes >= 14) {
    SetSense(sense, outcome.sense[2], outcome.sense[12], outcome.sense[13]);
  } else if (outcome.targetStatus == STATUS_BUSY) {
    SetSense(sense, SENSE_NOT_READY, 0x04, 0x01);
  } else {
    SetSense(sense, 0x0B, 0, 0);  // ABORTED COMMAND for anything the transport cannot carry
  }
  return 1;
}

void ServeBulk(const std::string& folder, VirtualDrive& drive) {
  int in = -1, out = -1;
  Sense sense;
  std::vector<uint8_t> data;
  uint8_t cbw[512];
  for (;;) {
    if (in < 0 || out < 0) {
      in = open((folder + "/ep1").c_str(), O_RDWR);
      out = open((folder + "/ep2").c_str(), O_RDWR);
      if (in < 0 || out < 0) {
        std::perror("vm_gadget_drive: endpoints");
        return;
      }
    }
    ssize_t n = read(out, cbw, sizeof cbw);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      // Not enabled yet, or unbound: wait for the host to come (back).
      close(in);
      close(out);
      in = out = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    uint32_t signature, tag, length;
    std::memcpy(&signature, cbw, 4);
    std::memcpy(&tag, cbw + 4, 4);
    std::memcpy(&length, cbw + 8, 4);
    if (n != 31 || signature != kCbwSignature)
      continue;  // not a command block: wait for the next one
    bool toHost = cbw[12] & 0x80;
    uint8_t cdbLength = cbw[14] & 0x1F;
    data.assign(length, 0);
    uint32_t residue = 0;
    uint8_t status;
    if (!toHost && length > 0) {
      ssize_t got = ReadTransfer(out, data.data(), length);
      if (got < 0)
        continue;
      residue = length - static_cast<uint32_t>(got);
      data.resize(static_cast<size_t>(got));
    }
    status = RunCommand(drive, sense, cbw + 15, cdbLength, toHost, data);
    if (toHost && length > 0 && !WriteAll(in, data.data(), data.size()))
      continue;
    uint8_t csw[13];
    std::memcpy(csw, &kCswSignature, 4);
    std::memcpy(csw + 4, &tag, 4);
    std::memcpy(csw + 8, &residue, 4);
    csw[12] = status;
    WriteAll(in, csw, sizeof csw);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FFS_FOLDER BUS_FILE\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  std::ifstream file(argv[2]);
  std::stringstream text;
  text << file.rdbuf();
  win16::drivers::BusConfig bus;
  std::string error;
  if (!win16::drivers::ParseBusConfig(text.str(), ".", bus, error) || bus.devices.empty()) {
    std::fprintf(stderr, "vm_gadget_drive: %s: %s\n", argv[2],
                 error.empty() ? "no device" : error.c_str());
    return 2;
  }
  VirtualDrive drive(bus.devices.front(), [](const win16::drivers::FlashedIdentity&) {});

  int ep0 = open((folder + "/ep0").c_str(), O_RDWR);
  if (ep0 < 0) {
    std::perror("vm_gadget_drive: ep0");
    return 1;
  }
  Descriptors d{};
  d.header.magic = FUNCTIONFS_DESCRIPTORS_MAGIC_V2;
  d.header.flags = FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC;
  d.header.length = sizeof d;
  d.fsCount = 3;
  d.hsCount = 3;
  d.fs = MakeEndpoints(64);
  d.hs = MakeEndpoints(512);
  Strings s{};
  s.header.magic = FUNCTIONFS_STRINGS_MAGIC;
  s.header.length = sizeof s;
  s.header.str_count = 1;
  s.header.lang_count = 1;
  s.language = 0x0409;
  std::memcpy(s.text, kInterfaceName, sizeof kInterfaceName);
  if (!WriteAll(ep0, &d, sizeof d) || !WriteAll(ep0, &s, sizeof s)) {
    std::perror("vm_gadget_drive: descriptors");
    return 1;
  }
  std::thread control(ServeControl, ep0);
  control.detach();
  ServeBulk(folder, drive);
  return 1;
}
