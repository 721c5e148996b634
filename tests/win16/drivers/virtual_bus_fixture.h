// A test fixture that serves a bus file of the test's own through the built-in winaspi.dll.
#pragma once

#include "tests/win16/drivers/aspi_test_support.h"
#include "win16/drivers/aspi_virtual/edc.h"
#include "win16/drivers/aspi_virtual/virtual_module.h"

namespace win16::drivers::testing {

class VirtualBusTest : public ::testing::Test {
 protected:
  // Writes `busText` as the bus file and loads the driver over it.
  bool Start(const std::string& busText) {
    WriteText(dir.File("virtual-bus.ini"), busText);
    MutableSystemProfile().virtualBus = dir.File("virtual-bus.ini");
    RegisterBuiltinModule(VirtualAspiModule());
    return aspi.Load();
  }
  // Unloads and loads the driver again, as a restart of the program would.
  bool Restart() {
    aspi.Free();
    return aspi.Load();
  }
  void TearDown() override {
    aspi.Free();
    UnregisterBuiltinModule("winaspi.dll");
  }

  BYTE Run(SrbExec& srb) { return RunToCompletion(aspi, srb); }

  // An image as the updater builds it: header with the data length, revision and BCD date as
  // the first 7 data bytes, filler, and the error detection code.
  static std::vector<BYTE> Image(const std::string& revision, std::array<BYTE, 3> date,
                                 size_t dataLength = 100) {
    std::vector<BYTE> image(46 + dataLength + 4, 0);
    std::memcpy(&image[0], "NEW.HEX", 7);
    for (int i = 0; i < 4; ++i) {
      image[42 + i] = static_cast<BYTE>(dataLength >> (8 * i));
    }
    std::memcpy(&image[46], revision.data(), 4);
    std::memcpy(&image[50], date.data(), 3);
    for (size_t i = 53; i < 46 + dataLength; ++i) {
      image[i] = static_cast<BYTE>(i * 7);
    }
    DWORD edc = CdRomEdc(&image[46], dataLength);
    for (int i = 0; i < 4; ++i) {
      image[46 + dataLength + i] = static_cast<BYTE>(edc >> (8 * i));
    }
    return image;
  }

  // Sends `image` in pieces of `piece` bytes (0: whole); the status of the last request sent.
  BYTE Download(BYTE ha, BYTE target, std::vector<BYTE>& image, size_t piece, SrbExec* last) {
    size_t size = image.size();
    size_t offset = 0;
    for (;;) {
      size_t n = piece == 0 || size - offset <= piece ? size - offset : piece;
      bool more = offset + n < size;
      SrbExec srb = MakeExec(
          ha, target,
          WriteBuffer(static_cast<DWORD>(offset), static_cast<DWORD>(n), more ? 0xC0 : 0x80),
          SRB_DIR_OUT, image.data() + offset, static_cast<DWORD>(n));
      BYTE status = Run(srb);
      if (last) {
        *last = srb;
      }
      if (status != SS_COMP || !more) {
        return status;
      }
      offset += n;
    }
  }

  // The INQUIRY answer of a device.
  std::array<BYTE, 58> InquiryOf(BYTE ha, BYTE target) {
    std::array<BYTE, 58> answer{};
    SrbExec srb = MakeExec(ha, target, Inquiry(), SRB_DIR_IN, answer.data(), 58);
    EXPECT_EQ(Run(srb), SS_COMP);
    return answer;
  }

  TempDir dir;
  LoadedAspi aspi;
};

}  // namespace win16::drivers::testing
