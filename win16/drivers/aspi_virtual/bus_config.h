// The emulated bus as virtual-bus.ini describes it.
//
//   [Bus]        Adapters (count, 1-8), StateFile (flashed identities; relative to this file's
//                folder, or starting with ~, $HOME or $XDG_STATE_HOME (and the other XDG
//                base folders); without it flashes last until the driver is unloaded)
//   [AdapterA]   HostId (0-7, default 7), Manager, Name (up to 16 characters each)
//   [DeviceA.T]  the device at target T of adapter A (LUN 0):
//                Type      peripheral type byte: a number (0-255, 0x.. for hex) or cdrom (5),
//                          worm (4), disk (0); byte 0 of the INQUIRY answer, whole
//                Vendor, Product, Revision  up to 8, 16 and 4 characters
//                Date      YY/MM/DD firmware date, stored as BCD in INQUIRY bytes 38-40
//                Disc      1 when a disc is loaded (TEST UNIT READY is NOT READY without)
//                Chunked   1 when the firmware takes WRITE BUFFER downloads in pieces
//                ChunkedFrom  YY/MM/DD: firmware of this date or later takes pieces too, so a
//                          flash across the date changes what the drive accepts
//                TransferKBps  data rate in KB per second on the host clock (0: instant)
//                RomWriteMs    how long the drive answers BUSY after a new image (default 0)
//                InquiryLength bytes in the INQUIRY answer, 5-255 (default 58)
//                Fault     injected failures, any number of lines (see fault.h)
#pragma once

#include <array>
#include <string>
#include <vector>

#include "win16/drivers/aspi_virtual/fault.h"

namespace win16::drivers {

struct AdapterConfig {
  BYTE hostId = 7;
  std::string manager = "WIN16 VIRTUAL";
  std::string name;
};

struct DeviceConfig {
  BYTE adapter = 0;
  BYTE target = 0;
  BYTE type = 5;
  std::string vendor;
  std::string product;
  std::string revision;        // padded to 4 blanks when shorter
  std::array<BYTE, 3> date{};  // BCD year, month, day
  bool disc = false;
  bool chunked = false;
  bool hasChunkedFrom = false;
  std::array<BYTE, 3> chunkedFrom{};  // BCD
  unsigned transferKBps = 0;
  unsigned romWriteMs = 0;
  unsigned inquiryLength = 58;
  std::vector<Fault> faults;
};

struct BusConfig {
  std::vector<AdapterConfig> adapters;
  std::vector<DeviceConfig> devices;
  std::string stateFile;  // host path, empty for none
};

// Parses the bus file's text; `folder` resolves a relative StateFile. Errors read
// "line N: ...".
bool ParseBusConfig(const std::string& text, const std::string& folder, BusConfig& out,
                    std::string& error);

// Reads "YY/MM/DD" (two decimal digits each) into BCD bytes.
bool ParseBcdDate(const std::string& text, std::array<BYTE, 3>& out);

// A BCD date as a number that orders dates: years 90-99 are 19xx, the others 20xx.
unsigned long BcdDateOrder(const std::array<BYTE, 3>& date);

}  // namespace win16::drivers
