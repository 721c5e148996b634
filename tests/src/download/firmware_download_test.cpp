// The download against the emulated bus: whole and in pieces, the dump file, readiness, failures.
#include "download/firmware_download.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "scsi/aspi_binding.h"
#include "scsi/bus_scan.h"
#include "scsi/device_commands.h"
#include "tests/src/download/engine_test_support.h"
#include "win16/kernel.h"

namespace {

using engine_test::DriveImage;
using engine_test::ProgramSandbox;
using engine_test::Progress;
using engine_test::SentCommands;

// The texts for sense keys 02 and 03, which the failure messages quote: key 03 gives "(code:03h,
// Medium error)".
const char kSettings[] =
    "[SCSIErrors]\n"
    "02=Unit is not ready\n"
    "03=Medium error\n";

// The extra lines go to the end of the text and so belong to [Device0.2], the last section. They
// must be complete key lines, each with its line end.
std::string BusWith(const std::string& deviceLines) {
  return "[Bus]\nAdapters=1\n\n[Adapter0]\nHostId=7\n\n[Device0.2]\nType=cdrom\nVendor=KETRA\n"
         "Product=CDR-420\nRevision=1.02\nDate=96/11/15\nChunked=1\nRomWriteMs=250\n" +
         deviceLines;
}

// Adapter 0, target 2, unit 0: the device that BusWith describes as [Device0.2].
constexpr DeviceAddress kDrive = MakeDeviceAddress(0, 2, 0);

// One WRITE BUFFER as the drive received it.
struct Piece {
  DWORD offset;
  DWORD length;
  BYTE control;
  // Lets EXPECT_EQ compare whole vectors of pieces.
  bool operator==(const Piece&) const = default;
};

// Runs downloads against one emulated drive and reads the outcome from three places: the recorded
// commands, the progress log and the drive's own INQUIRY answer. A test calls Start, then
// Download, then the checking helpers. Tests that go through several cases unload at the end of
// each round, so that the next Start loads the bus module again with that round's device lines.
class FirmwareDownload : public ::testing::Test {
 protected:
  void Start(const std::string& deviceLines = "") {
    // Settings and bus description are written before AspiLoad, and the log is opened last, since
    // a closed log would drop the engine's events.
    sandbox.WriteSettings(kSettings);
    sandbox.UseVirtualBus(BusWith(deviceLines));
    ASSERT_TRUE(AspiLoad());
    Progress().Begin();
  }
  void TearDown() override { AspiUnload(); }

  // Hands the image over as the Update command does: an unlocked global block.
  int Download(const std::vector<BYTE>& image, WORD extended, LPCSTR dump = nullptr) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(image.size()));
    std::memcpy(GlobalLock(block), image.data(), image.size());
    GlobalUnlock(block);
    int result = DownloadFirmware(kDrive, extended, block, static_cast<DWORD>(image.size()), dump);
    // The lock count must be back at 0 after success and failure alike, as the caller frees the
    // block right afterwards.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "the image is unlocked again";
    GlobalFree(block);
    return result;
  }

  static std::vector<Piece> WriteBuffers() {
    std::vector<Piece> pieces;
    for (const auto& c : SentCommands()) {
      if (c.cdb[0] == 0x3B) {
        EXPECT_EQ(c.cdb[1], 5) << "mode: download microcode and save";
        EXPECT_EQ(c.cdb[2], 0) << "buffer ID";
        // Offset and length are 24-bit numbers with the highest byte first: 3616 = 0x0E20 arrives
        // as 00 0E 20.
        DWORD offset = (c.cdb[3] << 16) | (c.cdb[4] << 8) | c.cdb[5];
        DWORD length = (c.cdb[6] << 16) | (c.cdb[7] << 8) | c.cdb[8];
        // The length inside the command has to match the size of the buffer handed over with it.
        EXPECT_EQ(length, c.length);
        pieces.push_back({offset, length, c.cdb[9]});
      }
    }
    return pieces;
  }
  // The operation codes in the order sent, a TEST UNIT READY and its retries (BUSY while the
  // ROM is rewritten, the UNIT ATTENTION after it) counting as one.
  static std::vector<BYTE> Commands() {
    std::vector<BYTE> codes;
    for (const auto& c : SentCommands()) {
      // A TEST UNIT READY is skipped only when the last code kept is one too: 00 3B 3B 00 00 00
      // becomes 00 3B 3B 00.
      if (c.cdb[0] != 0x00 || codes.empty() || codes.back() != 0x00) {
        codes.push_back(c.cdb[0]);
      }
    }
    return codes;
  }
  // The drive reports what the image carried once it has taken it.
  static std::string RevisionNow() {
    // This asks the drive itself, so tests call it after they have checked the recorded commands.
    // The revision is at bytes 32 to 35 of the answer.
    BYTE answer[58] = {};
    EXPECT_EQ(InquiryDevice(kDrive, answer, 58), 0);
    return std::string(reinterpret_cast<char*>(answer + 32), 4);
  }

  ProgramSandbox sandbox;
};

TEST_F(FirmwareDownload, PiecesStagesAndPercentages) {
  struct Case {
    DWORD size;
    WORD extended;
    std::vector<Piece> pieces;
    std::vector<int> stages;
    std::vector<int> percents;  // ProgressStage's own 0 is not among them: it is the dialog's
  };
  // Pieces hold up to 8192 bytes: 20000 splits into 8192, 8192 and 3616. The control byte is 0xC0
  // while more pieces follow and 0x80 on the last. The percentages match the offset of each piece,
  // 8192 * 100 / 20000 = 40, except that the last piece reports 100. A whole download has no piece
  // stage and no percentages.
  const Case cases[] = {
      {8192, 1, {{0, 8192, 0x80}}, {107, 108}, {100}},
      {16384, 1, {{0, 8192, 0xC0}, {8192, 8192, 0x80}}, {107, 108}, {0, 100}},
      {20000,
       1,
       {{0, 8192, 0xC0}, {8192, 8192, 0xC0}, {16384, 3616, 0x80}},
       {107, 108},
       {0, 40, 100}},
      {20000, 0, {{0, 20000, 0x80}}, {108}, {}},
      {8192, 0, {{0, 8192, 0x80}}, {108}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.extended ? " in pieces" : " whole"));
    Start();
    // Anything sent during the start is dropped, so only the download's own commands are compared.
    SentCommands().clear();
    EXPECT_EQ(Download(DriveImage(c.size, "3.10"), c.extended), 1);
    EXPECT_EQ(WriteBuffers(), c.pieces);
    // One 0x3B for each piece between two TEST UNIT READY commands: three pieces give 00 3B 3B 3B
    // 00.
    std::vector<BYTE> commands(c.pieces.size() + 2, 0x3B);
    commands.front() = commands.back() = 0x00;
    EXPECT_EQ(Commands(), commands);
    EXPECT_EQ(Progress().Stages(), c.stages);
    EXPECT_EQ(Progress().Percents(), c.percents);
    EXPECT_TRUE(Progress().Ends().empty()) << Progress().EndText();
    EXPECT_EQ(RevisionNow(), "3.10");
    AspiUnload();
  }
}

TEST_F(FirmwareDownload, StageBarsAreOnForPiecesAndOffForTheRomUpdate) {
  Start();
  EXPECT_EQ(Download(DriveImage(20000), 1), 1);
  ASSERT_EQ(Progress().events.front().kind, engine_test::ProgressEvent::kStage);
  EXPECT_TRUE(Progress().events.front().bar);
  // The ROM update is the last event, so no percentage follows it.
  EXPECT_EQ(Progress().events.back().kind, engine_test::ProgressEvent::kStage);
  EXPECT_EQ(Progress().events.back().value, IDC_STAGE_ROM_UPDATE);
  EXPECT_FALSE(Progress().events.back().bar);
}

TEST_F(FirmwareDownload, NotReadyBeforeAndAfterIsNoFailure) {
  // Without a disc the drive answers every TEST UNIT READY with NOT READY.
  Start("Disc=0\n");
  EXPECT_EQ(Download(DriveImage(16384, "4.00"), 1), 1);
  EXPECT_TRUE(Progress().Ends().empty()) << Progress().EndText();
  EXPECT_EQ(RevisionNow(), "4.00");
}

TEST_F(FirmwareDownload, FailuresStopTheDownloadWhereTheyHappen) {
  struct Case {
    const char* fault;
    DWORD size;
    WORD extended;
    std::vector<BYTE> commands;  // what reached the drive, the failing command last
    int end;
    const char* text;
  };
  // The command lists show where each download stops. A fault on piece 2 lets two WRITE BUFFER
  // commands out, while the third piece and the closing TEST UNIT READY are never sent. With nth=2
  // the fault hits the check after the image has already gone out, and the result is still 0. A
  // null text means that only the message id is compared.
  const Case cases[] = {
      {"Fault=WRITEBUFFER piece=2 sense=03/0C/00\n",
       20000,
       1,
       {0x00, 0x3B, 0x3B},
       IDS_ERR_SCSI,
       "SCSI error (code:03h, Medium error) detected."},
      {"Fault=WRITEBUFFER nth=1 sense=02/04/01\n",
       20000,
       0,
       {0x00, 0x3B},
       IDS_ERR_SCSI,
       "SCSI error (code:02h, Unit is not ready) detected."},
      // A failing TEST UNIT READY before the download sends nothing; after it, the download fails.
      {"Fault=TUR nth=1 host=11\n",
       16384,
       1,
       {0x00},
       IDS_ERR_HOST_ADAPTER,
       "Host Adapter error (code:11h) detected."},
      {"Fault=TUR nth=2 target=18\n", 8192, 0, {0x00, 0x3B, 0x00}, IDS_ERR_TARGET, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Start(c.fault);
    SentCommands().clear();
    EXPECT_EQ(Download(DriveImage(c.size), c.extended), 0);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(Progress().Ends(), std::vector<int>{c.end});
    if (c.text != nullptr) {
      EXPECT_EQ(Progress().EndText(), c.text);
    }
    AspiUnload();
  }
}

TEST_F(FirmwareDownload, DumpFileHoldsTheLengthAndTheImageEitherWay) {
  auto image = DriveImage(20000);
  // The file starts with the image length, lowest byte first: 20000 = 0x4E20 gives 20 4E 00 00.
  // The explicit 4 keeps the two NUL bytes in the string.
  std::string want = std::string("\x20\x4E\x00\x00", 4) + std::string(image.begin(), image.end());
  for (WORD extended : {0, 1}) {
    SCOPED_TRACE(extended ? "in pieces" : "whole");
    Start();
    // 30000 bytes are more than the 20004 of the new dump, so a file that was not emptied would
    // show old bytes at its end.
    sandbox.WriteFile("DUMP.BIN", std::string(30000, 'x'));  // an older, longer dump is emptied
    EXPECT_EQ(Download(image, extended, "C:\\DUMP.BIN"), 1);
    EXPECT_EQ(sandbox.ReadFile("DUMP.BIN"), want);
    ASSERT_EQ(SentCommands().size(), 2u);  // the two TEST UNIT READY commands and nothing else
    EXPECT_EQ(SentCommands()[0].cdb[0], 0x00);
    EXPECT_EQ(SentCommands()[1].cdb[0], 0x00);
    EXPECT_EQ(RevisionNow(), "1.02") << "the drive itself is left alone";
    AspiUnload();
  }
}

TEST_F(FirmwareDownload, DumpCutShortByAFailingFirstTestUnitReady) {
  Start("Fault=TUR nth=1 host=11\n");
  EXPECT_EQ(Download(DriveImage(20000), 1, "C:\\DUMP.BIN"), 0);
  // The length is written before the first TEST UNIT READY and the image after it, so a failure
  // there leaves a file of just 4 bytes.
  EXPECT_EQ(sandbox.ReadFile("DUMP.BIN"), std::string("\x20\x4E\x00\x00", 4));
}

TEST_F(FirmwareDownload, DumpFileThatCannotBeCreated) {
  Start();
  EXPECT_EQ(Download(DriveImage(8192), 0, "C:\\NO\\SUCH\\DUMP.BIN"), 0);
  EXPECT_EQ(Progress().Ends(), std::vector<int>{IDS_ERR_CREATE_FILE});
  EXPECT_EQ(Progress().EndText(), "can't create file (C:\\NO\\SUCH\\DUMP.BIN).");
  // The file is created before the first command, so a path that cannot be created leaves the
  // drive untouched.
  EXPECT_TRUE(SentCommands().empty());
}

TEST_F(FirmwareDownload, ImagesOf16MegabytesAreRefusedBeforeAnyCommand) {
  Start();
  // 0x1000000 is the first size that no longer fits the 24-bit length of a WRITE BUFFER, whose
  // maximum is 0xFFFFFF. The null handle works here because the size is checked before the image
  // is touched.
  EXPECT_EQ(DownloadFirmware(kDrive, 1, HGLOBAL(), 0x1000000, nullptr), 0);
  EXPECT_EQ(Progress().Ends(), std::vector<int>{IDS_ERR_IMAGE_TOO_LARGE});
  EXPECT_EQ(Progress().EndText(),
            "can't send firmware image (16777216bytes): too large for the drive.");
  EXPECT_TRUE(SentCommands().empty());
}

}  // namespace
