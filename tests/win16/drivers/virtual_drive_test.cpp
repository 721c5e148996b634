// The emulated bus through winaspi.dll: adapters, INQUIRY, TEST UNIT READY, WRITE BUFFER, the
// ROM rewrite, malformed blocks, asynchronous completion and the trace.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/win16/drivers/virtual_bus_fixture.h"
#include "win16/drivers/common/aspi_service.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/device_update.h"
#include "win16/kernel/wait.h"

namespace win16::drivers::testing {
namespace {

const char kBus[] = R"(
[Bus]
Adapters=2
StateFile=state.ini
[Adapter0]
HostId=7
Manager=TEST MANAGER
Name=FIRST
[Adapter1]
HostId=3
[Device0.2]
Type=cdrom
Vendor=KETRA
Product=CDR-420
Revision=1.0
Date=96/11/15
Disc=0
Chunked=0
RomWriteMs=150
[Device0.4]
Type=worm
Vendor=KETRA
Product=CDR-880
Revision=2.01
Date=98/01/10
Disc=1
Chunked=1
InquiryLength=36
[Device1.5]
Type=cdrom
Vendor=KETRA
Product=CDR-420
Revision=1.21
Date=97/08/20
ChunkedFrom=97/06/01
[Device1.6]
Type=disk
Vendor=KETRA
Product=HD-540
TransferKBps=4
)";

TEST_F(VirtualBusTest, AdaptersAnswerTheSupportInfoAndTheInquiry) {
  ASSERT_TRUE(Start(kBus));
  EXPECT_EQ(aspi.supportInfo(), 0x0102);  // SS_COMP, two adapters

  SrbHaInquiry ha{};
  ha.command = SC_HA_INQUIRY;
  EXPECT_EQ(aspi.send(&ha), SS_COMP);
  EXPECT_EQ(AspiLoadStatus(&ha.status), SS_COMP);
  EXPECT_EQ(ha.haCount, 2);
  EXPECT_EQ(ha.haScsiId, 7);
  // The names are fixed 16-byte fields filled with blanks and without a terminator, hence the
  // explicit length: 12 characters of text and 4 blanks.
  EXPECT_EQ(std::string(ha.managerId, 16), "TEST MANAGER    ");
  EXPECT_EQ(std::string(ha.haIdentifier, 16), "FIRST           ");

  // Clearing the block also sets the command to 0, which is SC_HA_INQUIRY, and wipes the previous
  // answer, so the id 3 below can only come from this call.
  ha = {};
  ha.haId = 1;
  EXPECT_EQ(aspi.send(&ha), SS_COMP);
  EXPECT_EQ(ha.haScsiId, 3);

  ha = {};
  ha.haId = 2;
  EXPECT_EQ(aspi.send(&ha), SS_INVALID_HA);
  EXPECT_EQ(ha.status, SS_INVALID_HA);
  EXPECT_EQ(ha.haCount, 0);  // no reply for a bad adapter

  SrbGetDevType dev{};
  dev.command = SC_GET_DEV_TYPE;
  // The adapter number stays 0 from the initialisation, so this is device 0.4, and 4 is also the
  // SCSI type of a write-once drive. Target 3 below has no section in the bus text.
  dev.target = 4;
  EXPECT_EQ(aspi.send(&dev), SS_COMP);
  EXPECT_EQ(dev.deviceType, 4);
  dev.target = 3;
  EXPECT_EQ(aspi.send(&dev), SS_NO_DEVICE);
}

TEST_F(VirtualBusTest, InquiryCarriesTheIdentityFields) {
  ASSERT_TRUE(Start(kBus));
  std::array<BYTE, 58> a = InquiryOf(0, 2);
  EXPECT_EQ(a[0], 5);
  EXPECT_EQ(a[1], 0x80);  // removable medium
  // The additional length counts the bytes after byte 4, so a 58-byte answer holds 53 here.
  EXPECT_EQ(a[4], 58 - 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[8]), 8), "KETRA   ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[16]), 16), "CDR-420         ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[32]), 4), "1.0 ");
  // The date is packed BCD, one byte for each pair of digits: 96/11/15 becomes 96 11 15 in hex.
  EXPECT_EQ(a[38], 0x96);
  EXPECT_EQ(a[39], 0x11);
  EXPECT_EQ(a[40], 0x15);

  EXPECT_EQ(InquiryOf(1, 6)[0], 0);  // the disk
}

TEST_F(VirtualBusTest, AShortInquiryAnswerLeavesTheRestOfTheBuffer) {
  ASSERT_TRUE(Start(kBus));
  std::array<BYTE, 58> a;
  // The filler marks bytes the driver never wrote; zeros could be mistaken for sent data.
  a.fill(0xEE);
  // The request asks for 58 bytes but InquiryLength=36 ends the answer at byte 35, the last
  // character of revision 2.01. A short answer is still a success, not an underrun error.
  SrbExec srb = MakeExec(0, 4, Inquiry(58), SRB_DIR_IN, a.data(), 58);
  EXPECT_EQ(Run(srb), SS_COMP);
  EXPECT_EQ(a[4], 31);  // additional length of a 36-byte answer
  EXPECT_EQ(a[35], '1');
  EXPECT_EQ(a[36], 0xEE);  // not sent: the date bytes stay as they were
  EXPECT_EQ(a[38], 0xEE);

  // An allocation length below the answer's sends only that much.
  a.fill(0xEE);
  srb = MakeExec(0, 4, Inquiry(5), SRB_DIR_IN, a.data(), 58);
  EXPECT_EQ(Run(srb), SS_COMP);
  // Byte 4 is the last one sent. It still says 31, because it describes the full 36-byte answer
  // and not the part that the allocation length let through.
  EXPECT_EQ(a[4], 31);
  EXPECT_EQ(a[5], 0xEE);
}

TEST_F(VirtualBusTest, TestUnitReadyReportsAMissingDisc) {
  ASSERT_TRUE(Start(kBus));
  SrbExec srb = MakeExec(0, 4, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_COMP);
  EXPECT_EQ(srb.targetStatus, STATUS_GOOD);

  srb = MakeExec(0, 2, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_ERR);
  // The adapter did its part without error; SS_ERR comes from the target's CHECK CONDITION alone.
  EXPECT_EQ(srb.haStatus, HASTAT_OK);
  EXPECT_EQ(srb.targetStatus, STATUS_CHKCOND);
  // 6-byte CDB: the sense area starts at 70 and its key byte is offset 72.
  const BYTE* raw = reinterpret_cast<const BYTE*>(&srb);
  // Fixed offsets are used here instead of SrbSenseArea, so the block's binary layout is checked
  // independently of the helper: 64 bytes before the CDB plus 6 of CDB give 70. Offsets 12 and 13
  // of the sense data hold code and qualifier, 3A/00 for no medium.
  EXPECT_EQ(raw[70], 0x70);
  EXPECT_EQ(raw[72], SENSE_NOT_READY);
  EXPECT_EQ(raw[70 + 12], 0x3A);
  EXPECT_EQ(raw[70 + 13], 0x00);
}

// The number of sense bytes written is the smallest of senseLen, the drive's 18 and the room
// behind the CDB. For the READ(10) case that is min(30, 18, 20) = 18, so the last 2 bytes of the
// area must keep their filler.
TEST_F(VirtualBusTest, SenseDataIsCutToTheAllocationAndTheArea) {
  ASSERT_TRUE(Start(kBus));
  struct Case {
    BYTE senseLen;
    std::vector<BYTE> cdb;
    size_t written;  // sense bytes expected in the area
  };
  // The drive has 18 sense bytes; a 10-byte CDB leaves 20 bytes of area, a 12-byte one 18.
  const Case cases[] = {
      {14, TestUnitReady(), 14},
      {0, TestUnitReady(), 0},
      {30, TestUnitReady(), 18},
      {30, {0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 18},  // READ(10): unknown to the drive
  };
  for (const Case& c : cases) {
    SrbExec srb = MakeExec(0, 2, c.cdb);
    srb.senseLen = c.senseLen;
    // The sense area begins right after the CDB, so its place and size depend on the block already
    // holding this case's CDB.
    BYTE* area = SrbSenseArea(srb);
    std::memset(area, 0xEE, SrbSenseRoom(srb));
    EXPECT_EQ(Run(srb), SS_ERR);
    size_t room = SrbSenseRoom(srb);
    for (size_t i = 0; i < room; ++i) {
      if (i < c.written) {
        // This works as a test for written bytes because none of the expected sense bytes equals
        // the filler 0xEE.
        EXPECT_NE(area[i], 0xEE) << "byte " << i << " of " << int(c.senseLen);
      } else {
        EXPECT_EQ(area[i], 0xEE) << "byte " << i << " of " << int(c.senseLen);
      }
    }
  }
}

TEST_F(VirtualBusTest, MalformedRequestsGetTheDriversErrors) {
  ASSERT_TRUE(Start(kBus));
  BYTE buf[64] = {};
  // The four expected values separate the layers that can refuse a request. A malformed block gets
  // an SS_INVALID status with no sense, a selection, phase or length problem gets SS_ERR with an
  // adapter status, and a command the drive itself rejects gets SS_ERR with sense key 5 and a
  // code.
  struct Case {
    const char* what;
    SrbExec srb;
    BYTE status;
    BYTE haStatus;
    BYTE senseKey;
    BYTE asc;
  };
  SrbExec posting = MakeExec(0, 4, TestUnitReady());
  posting.flags = SRB_POSTING;
  SrbExec badLength = MakeExec(0, 4, TestUnitReady());
  // SCSI commands are 6, 10 or 12 bytes long here, so 7 is refused before any drive sees the
  // request.
  badLength.cdbLen = 7;
  SrbExec zeroLength = MakeExec(0, 4, TestUnitReady());
  zeroLength.cdbLen = 0;
  Case cases[] = {
      {"missing target", MakeExec(0, 3, TestUnitReady()), SS_ERR, HASTAT_SEL_TO, 0, 0},
      {"bad adapter", MakeExec(5, 2, TestUnitReady()), SS_INVALID_HA, 0, 0, 0},
      {"CDB length 7", badLength, SS_INVALID_SRB, 0, 0, 0},
      {"CDB length 0", zeroLength, SS_INVALID_SRB, 0, 0, 0},
      {"both directions", MakeExec(0, 4, Inquiry(), SRB_DIR_IN | SRB_DIR_OUT, buf, 58),
       SS_INVALID_SRB, 0, 0, 0},
      {"no buffer", MakeExec(0, 4, Inquiry(), SRB_DIR_IN, nullptr, 58), SS_INVALID_SRB, 0, 0, 0},
      {"posting", posting, SS_INVALID_SRB, 0, 0, 0},
      {"unknown opcode", MakeExec(0, 4, {0x1B, 0, 0, 0, 0, 0}), SS_ERR, 0, 5, 0x20},
      {"TUR as 10 bytes", MakeExec(0, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), SS_ERR, 0, 5, 0x24},
      {"LUN 1",
       [] {
         SrbExec s = MakeExec(0, 4, TestUnitReady());
         s.lun = 1;
         return s;
       }(),
       SS_ERR, 0, 5, 0x25},
      {"INQUIRY data out", MakeExec(0, 4, Inquiry(), SRB_DIR_OUT, buf, 58), SS_ERR,
       HASTAT_PHASE_ERR, 0, 0},
      {"INQUIRY into 8 bytes", MakeExec(0, 4, Inquiry(), SRB_DIR_IN, buf, 8), SS_ERR, HASTAT_DO_DU,
       0, 0},
      {"WRITE BUFFER data in", MakeExec(0, 4, WriteBuffer(0, 64, 0x80), SRB_DIR_IN, buf, 64),
       SS_ERR, HASTAT_PHASE_ERR, 0, 0},
      {"WRITE BUFFER length differs",
       MakeExec(0, 4, WriteBuffer(0, 64, 0x80), SRB_DIR_OUT, buf, 60), SS_ERR, HASTAT_DO_DU, 0, 0},
      {"WRITE BUFFER mode 4", MakeExec(0, 4, WriteBuffer(0, 64, 0x80, 4), SRB_DIR_OUT, buf, 64),
       SS_ERR, 0, 5, 0x24},
      {"WRITE BUFFER control 00", MakeExec(0, 4, WriteBuffer(0, 64, 0x00), SRB_DIR_OUT, buf, 64),
       SS_ERR, 0, 5, 0x24},
  };
  // The cases are taken by non-const reference because the driver writes status and sense into the
  // block itself.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.srb), c.status);
    EXPECT_EQ(c.srb.haStatus, c.haStatus);
    EXPECT_EQ(SenseKey(c.srb), c.senseKey);
    EXPECT_EQ(SenseAsc(c.srb), c.asc);
  }

  // Only the command byte is set. The driver answers in byte 1, the status position shared by the
  // request blocks, whatever the command is. With a null pointer there is no block to write to, so
  // the return value carries the error alone.
  BYTE unknown[16] = {0x09};
  EXPECT_EQ(aspi.send(unknown), SS_INVALID_CMD);
  EXPECT_EQ(unknown[1], SS_INVALID_CMD);
  EXPECT_EQ(aspi.send(nullptr), SS_INVALID_SRB);
}

TEST_F(VirtualBusTest, AWholeImageRewritesTheRomThenReportsBusyAndOneUnitAttention) {
  ASSERT_TRUE(Start(kBus));
  std::vector<BYTE> image = Image("1.30", {0x97, 0x09, 0x15});
  // The clock starts before the download, so the measured time includes the whole ROM write and
  // the lower bound of 150 ms cannot fail through a late start.
  auto written = std::chrono::steady_clock::now();
  EXPECT_EQ(Download(0, 2, image, 0, nullptr), SS_COMP);

  // BUSY while the ROM is written, for at least RomWriteMs.
  SrbExec srb = MakeExec(0, 2, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_ERR);
  EXPECT_EQ(srb.targetStatus, STATUS_BUSY);
  int busy = 0;
  do {
    ++busy;
    // The block is built anew on each pass so that no status or sense is left over from the
    // previous one. The answer that ends the loop is already the unit attention, which is reported
    // once; the checks below must therefore read this block and not send another request.
    srb = MakeExec(0, 2, TestUnitReady());
    Run(srb);
  } while (srb.targetStatus == STATUS_BUSY);
  EXPECT_GE(std::chrono::steady_clock::now() - written, std::chrono::milliseconds(150));
  // Then one UNIT ATTENTION: microcode changed.
  EXPECT_EQ(srb.targetStatus, STATUS_CHKCOND);
  EXPECT_EQ(SenseKey(srb), SENSE_UNIT_ATTENTION);
  EXPECT_EQ(SenseAsc(srb), 0x3F);
  srb = MakeExec(0, 2, TestUnitReady());
  Run(srb);
  EXPECT_EQ(SenseKey(srb), SENSE_NOT_READY);  // no disc: back to normal

  std::array<BYTE, 58> a = InquiryOf(0, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[32]), 4), "1.30");
  EXPECT_EQ(a[38], 0x97);
  EXPECT_EQ(a[39], 0x09);
  EXPECT_EQ(a[40], 0x15);
}

TEST_F(VirtualBusTest, AChunkedDriveTakesContiguousPieces) {
  ASSERT_TRUE(Start(kBus));
  // With 46 bytes of header and 4 of error detection code the image is 20050 bytes, so Download
  // sends pieces of 8192, 8192 and 3666 bytes, the last with control 0x80 instead of 0xC0.
  std::vector<BYTE> image = Image("2.05", {0x98, 0x03, 0x02}, 20000);
  EXPECT_EQ(Download(0, 4, image, 8192, nullptr), SS_COMP);
  SrbExec srb = MakeExec(0, 4, TestUnitReady());
  Run(srb);
  EXPECT_EQ(SenseKey(srb), SENSE_UNIT_ATTENTION);
  std::array<BYTE, 58> a = InquiryOf(0, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[32]), 4), "2.05");

  // A piece that does not follow the previous one ends the download.
  srb = MakeExec(0, 4, WriteBuffer(0, 8192, 0xC0), SRB_DIR_OUT, image.data(), 8192);
  EXPECT_EQ(Run(srb), SS_COMP);
  // The first piece ended at 8192, so offset 16384 leaves a gap.
  srb = MakeExec(0, 4, WriteBuffer(16384, 8192, 0x80), SRB_DIR_OUT, image.data(), 8192);
  EXPECT_EQ(Run(srb), SS_ERR);
  EXPECT_EQ(SenseKey(srb), SENSE_ILLEGAL_REQUEST);
  EXPECT_EQ(SenseAsc(srb), 0x24);
  // ... and the next piece has nothing to follow.
  srb = MakeExec(0, 4, WriteBuffer(8192, 8192, 0xC0), SRB_DIR_OUT, image.data(), 8192);
  EXPECT_EQ(Run(srb), SS_ERR);
}

TEST_F(VirtualBusTest, AMicrocodeDownloadBeginsAnUpdateThatOutlastsTheProgramsEnding) {
  ASSERT_TRUE(Start(kBus));
  // The update state is reached through free functions and not held by the fixture. It is reset
  // here and again at the end, so that neither an earlier test nor this one's refusal affects
  // another.
  ResetDeviceUpdates();
  // Neither another command nor another WRITE BUFFER mode (2: data) begins an update.
  SrbExec srb = MakeExec(0, 4, TestUnitReady());
  Run(srb);
  std::vector<BYTE> data(16, 0);
  srb = MakeExec(0, 4, WriteBuffer(0, 16, 0x00, 2), SRB_DIR_OUT, data.data(), 16);
  Run(srb);
  EXPECT_FALSE(DeviceUpdateInProgress());

  // The first piece does; once the program is ending, the pieces of that update still go out.
  std::vector<BYTE> image = Image("2.05", {0x98, 0x03, 0x02}, 20000);
  srb = MakeExec(0, 4, WriteBuffer(0, 8192, 0xC0), SRB_DIR_OUT, image.data(), 8192);
  EXPECT_EQ(Run(srb), SS_COMP);
  EXPECT_TRUE(DeviceUpdateInProgress());
  // This has to come after the first piece: the update is then already in progress and keeps its
  // right to finish. Called earlier, it would make that piece count as a new update and be
  // aborted.
  RefuseNewDeviceUpdates();
  for (DWORD offset : {8192u, 16384u}) {
    // The last piece is what remains of the 20050-byte image: 20050 - 16384 = 3666 bytes.
    DWORD n = offset == 16384 ? static_cast<DWORD>(image.size()) - offset : 8192;
    srb = MakeExec(0, 4, WriteBuffer(offset, n, offset == 16384 ? 0x80 : 0xC0), SRB_DIR_OUT,
                   image.data() + offset, n);
    EXPECT_EQ(Run(srb), SS_COMP) << offset;
  }
  // The pointer leads into a temporary array that lives until the end of this full expression; the
  // string copies the 4 bytes before then. Keeping the pointer in a variable would leave it
  // dangling.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 4)[32]), 4), "2.05");

  // After it, a new one is refused before anything reaches the drive: no ROM rewrite begins.
  EndDeviceUpdate();
  std::vector<BYTE> other = Image("1.30", {0x97, 0x09, 0x15});
  EXPECT_EQ(Download(1, 5, other, 0, nullptr), SS_ABORTED);
  EXPECT_FALSE(DeviceUpdateInProgress());
  srb = MakeExec(1, 5, TestUnitReady());
  Run(srb);
  EXPECT_NE(srb.targetStatus, STATUS_BUSY);
  EXPECT_EQ(SenseKey(srb), SENSE_NOT_READY);  // no disc, as before
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(1, 5)[32]), 4), "1.21");
  ResetDeviceUpdates();
}

TEST_F(VirtualBusTest, ADriveWithoutChunkedRefusesPieces) {
  ASSERT_TRUE(Start(kBus));
  std::vector<BYTE> image = Image("1.30", {0x97, 0x09, 0x15}, 20000);
  // Needs no initial value: Download stores a block here before it can return, and stops at the
  // first failure, so this ends up as the refused piece.
  SrbExec last;
  EXPECT_EQ(Download(0, 2, image, 8192, &last), SS_ERR);
  EXPECT_EQ(SenseKey(last), SENSE_ILLEGAL_REQUEST);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 2)[32]), 4), "1.0 ");
}

TEST_F(VirtualBusTest, ChunkedFromFollowsTheFirmwareDate) {
  ASSERT_TRUE(Start(kBus));
  // 1.5 runs 97/08/20 firmware, after its 97/06/01 cut-off: pieces are fine.
  std::vector<BYTE> older = Image("1.02", {0x96, 0x11, 0x15}, 20000);
  // The rule looks at the firmware the drive is running, not at the image being sent. 97/08/20 is
  // past the cut-off, so even this older image may arrive in pieces; afterwards the drive runs
  // 96/11/15 and the same pieces are refused.
  EXPECT_EQ(Download(1, 5, older, 8192, nullptr), SS_COMP);
  SrbExec srb = MakeExec(1, 5, TestUnitReady());
  // Takes the pending unit attention out of the way, so that the next failure can be put down to
  // the refused piece.
  Run(srb);  // the unit attention
  // Now it runs 96/11/15 firmware, which takes whole images only.
  SrbExec last;
  EXPECT_EQ(Download(1, 5, older, 8192, &last), SS_ERR);
  EXPECT_EQ(SenseKey(last), SENSE_ILLEGAL_REQUEST);
  EXPECT_EQ(Download(1, 5, older, 0, nullptr), SS_COMP);
}

TEST_F(VirtualBusTest, ABrokenImageIsRefusedAndChangesNothing) {
  ASSERT_TRUE(Start(kBus));
  struct Case {
    const char* what;
    // Damages a good image in one respect. The lambdas capture nothing, which lets them convert to
    // this plain function pointer.
    void (*spoil)(std::vector<BYTE>&);
  };
  const Case cases[] = {
      {"wrong data length", [](std::vector<BYTE>& i) { i[42] += 1; }},
      {"wrong error detection code", [](std::vector<BYTE>& i) { i.back() ^= 0x01; }},
      {"a data byte changed", [](std::vector<BYTE>& i) { i[60] ^= 0x80; }},
      {"too short for an identity",
       [](std::vector<BYTE>& i) {
         // An identity needs 7 data bytes, 4 of revision and 3 of date; this image has 6. Its
         // length field and error detection code, now at 46 + 6 = 52, are made to match, so the
         // missing identity is the only reason left to refuse it.
         i.resize(46 + 6 + 4);
         i[42] = 6;
         DWORD edc = CdRomEdc(&i[46], 6);
         for (int b = 0; b < 4; ++b) {
           i[52 + b] = static_cast<BYTE>(edc >> (8 * b));
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> image = Image("9.99", {0x99, 0x09, 0x09});
    c.spoil(image);
    SrbExec last;
    EXPECT_EQ(Download(0, 4, image, 0, &last), SS_ERR);
    EXPECT_EQ(SenseKey(last), SENSE_ILLEGAL_REQUEST);
    // Code 26 blames the data sent along with the command, where 24 blames the command block
    // itself.
    EXPECT_EQ(SenseAsc(last), 0x26);
    // Device 0.4 has a disc, so plain success here rules out both a busy drive and a pending unit
    // attention.
    SrbExec tur = MakeExec(0, 4, TestUnitReady());
    EXPECT_EQ(Run(tur), SS_COMP);  // no ROM rewrite, no unit attention
  }
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 4)[32]), 4), "2.01");
}

TEST_F(VirtualBusTest, AFlashedIdentitySurvivesARestart) {
  ASSERT_TRUE(Start(kBus));
  std::vector<BYTE> image = Image("2.10", {0x98, 0x12, 0x24});
  EXPECT_EQ(Download(0, 2, image, 0, nullptr), SS_COMP);
  // The file is read as soon as the download completes, without waiting for the 150 ms ROM write:
  // the new identity must already be on disk by then.
  std::string state = ReadText(dir.File("state.ini"));
  EXPECT_NE(state.find("[Device0.2]"), std::string::npos) << state;

  // The bus file still says 1.0, so the 2.10 read after the reload can only have come from the
  // state file.
  ASSERT_TRUE(Restart());
  std::array<BYTE, 58> a = InquiryOf(0, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[32]), 4), "2.10");
  EXPECT_EQ(a[38], 0x98);
  EXPECT_EQ(a[39], 0x12);
  EXPECT_EQ(a[40], 0x24);
  // Devices never flashed keep the bus file's identity.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 4)[32]), 4), "2.01");
}

// A state file that cannot be read or parsed is not trusted in part: the drives keep the bus
// file's identities, the driver says so once on standard error, and the next flash writes a good
// state file over it. Nothing that is not a regular file is read at all.
TEST_F(VirtualBusTest, ATornOrHostileStateFileIsIgnored) {
  struct Case {
    const char* what;
    // A std::string, because one state holds NUL bytes and needs its length of 7 given. That
    // literal is split after \x7f because the E that follows is a hex digit and would be read as
    // part of the escape.
    std::string state;
  } cases[] = {
      {"torn in a section", "[Device0.2]\nRevision=\"2.10\"\nDate=98/1"},
      {"a good section before a broken one",
       "[Device0.2]\nRevision=\"6.66\"\nDate=98/12/24\n[Device0.4]\nRevision=oops\n"},
      {"not INI text", std::string("\x7f"
                                   "ELF\0\0\0",
                                   7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to precede Start, since the state is read while the driver loads. From the second pass
    // on it also replaces the good file left by the previous flash.
    WriteText(dir.File("state.ini"), c.state);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Start(kBus));
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the state file is ignored"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // In the second case the broken file holds a well-formed section for this very drive with
    // revision 6.66. Seeing 1.0 shows that nothing read before the error was kept.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 2)[32]), 4), "1.0 ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 4)[32]), 4), "2.01");
    std::vector<BYTE> image = Image("2.10", {0x98, 0x12, 0x24});
    EXPECT_EQ(Download(0, 2, image, 0, nullptr), SS_COMP);
    // The reload shows that the flash left a file that parses again, not just that the running
    // driver remembers the new revision.
    ASSERT_TRUE(Restart());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 2)[32]), 4), "2.10");
    // Unloads the driver so that the next pass loads it afresh and reads the next state.
    aspi.Free();
  }
}

TEST_F(VirtualBusTest, AStateFileThatIsNoFileIsNeverRead) {
  std::string bus = kBus;
  for (const char* where : {"/dev/zero", "/dev/urandom", "/"}) {
    SCOPED_TRACE(where);
    std::string named = bus;
    // The 9 is the length of "state.ini". The edit is made on a fresh copy in each pass, since the
    // name is no longer there to be found once replaced.
    named.replace(named.find("state.ini"), 9, where);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Start(named));  // returns at once, never reading on
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot read; the state file is ignored"), std::string::npos) << said;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 2)[32]), 4), "1.0 ");
    aspi.Free();
  }
}

// A state file that names the bus file itself (by its name or by a link) is not used: a flash
// would write identities over the drives' descriptions. The bus file is left as it was, and the
// flash is forgotten at the next start.
TEST_F(VirtualBusTest, AStateFileThatIsTheBusFileIsNotUsed) {
  ASSERT_EQ(::symlink("virtual-bus.ini", dir.File("link.ini").c_str()), 0);
  for (const char* name : {"virtual-bus.ini", "link.ini", "./virtual-bus.ini"}) {
    SCOPED_TRACE(name);
    std::string named = kBus;
    named.replace(named.find("state.ini"), 9, name);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Start(named));
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the state file is the bus file itself"), std::string::npos) << said;
    std::vector<BYTE> image = Image("2.10", {0x98, 0x12, 0x24});
    EXPECT_EQ(Download(0, 2, image, 0, nullptr), SS_COMP);
    EXPECT_EQ(ReadText(dir.File("virtual-bus.ini")), named);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&InquiryOf(0, 2)[32]), 4), "1.0 ");
    aspi.Free();
  }
}

TEST_F(VirtualBusTest, DataToTheDriveCompletesAsynchronouslyWithTheStatusLast) {
  ASSERT_TRUE(Start(kBus));
  ResetDeviceUpdates();
  // 58 bytes at 4 KB/s take about 14 ms on the worker thread; the disk then refuses the image.
  std::vector<BYTE> image(58, 0);
  SrbExec srb = MakeExec(1, 6, WriteBuffer(0, 58, 0x80), SRB_DIR_OUT, image.data(), 58);
  EXPECT_EQ(aspi.send(&srb), SS_PENDING);
  while (AspiLoadStatus(&srb.status) == SS_PENDING) {
  }
  // Everything the request wrote is visible once its status is.
  EXPECT_EQ(srb.status, SS_ERR);
  EXPECT_EQ(srb.targetStatus, STATUS_CHKCOND);
  EXPECT_EQ(SenseKey(srb), SENSE_ILLEGAL_REQUEST);
  ResetDeviceUpdates();
}

// A requester that polls without a hook (the bus scan) finds these finished at once: they are
// waited for inside SendASPICommand, however slow the drive.
TEST_F(VirtualBusTest, RequestsThatSendNoDataCompleteBeforeSendReturns) {
  ASSERT_TRUE(Start(kBus));
  std::array<BYTE, 58> a{};
  SrbExec srb = MakeExec(1, 6, Inquiry(), SRB_DIR_IN, a.data(), 58);  // 14 ms at 4 KB/s
  EXPECT_EQ(aspi.send(&srb), SS_COMP);
  EXPECT_EQ(AspiLoadStatus(&srb.status), SS_COMP);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[16]), 6), "HD-540");
  srb = MakeExec(1, 5, TestUnitReady());
  EXPECT_EQ(aspi.send(&srb), SS_ERR);
  EXPECT_EQ(SenseKey(srb), SENSE_NOT_READY);
}

// That wait is the thread's one wait: what needs the thread meanwhile (the display's presents)
// runs while the request is under way.
// A drive that answers only once the requester's thread has served one of its deadlines: a
// request that moves no data is waited for inside the send, in the thread's one wait.
class AnswersAfterADeadline : public AspiBackend {
 public:
  explicit AnswersAfterADeadline(std::atomic<bool>& served) : served_(served) {}
  BYTE AdapterCount() const override { return 1; }
  void DescribeAdapter(BYTE, SrbHaInquiry&) const override {}
  int DeviceType(BYTE, BYTE target, BYTE lun) const override {
    return target == 6 && lun == 0 ? 5 : -1;
  }
  void Execute(const ExecRequest&, ExecOutcome& outcome) override {
    // Bounded only so that a wait that never serves its deadlines fails instead of hanging.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!served_ && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    outcome.status = SS_COMP;
  }

 private:
  std::atomic<bool>& served_;
};

TEST(AspiServiceTest, TheWaitForARequestServesTheThreadsDeadlines) {
  std::atomic<bool> served{false};
  AspiService service(std::make_unique<AnswersAfterADeadline>(served), false);
  WaitDeadline whileOutside;
  whileOutside.next = [](void*, DWORD* at) {
    *at = ClockNow();
    return OutsideWorkPending();
  };
  whileOutside.run = [](void* context) { *static_cast<std::atomic<bool>*>(context) = true; };
  whileOutside.context = &served;
  AddWaitDeadline(whileOutside);
  std::array<BYTE, 58> a{};
  SrbExec srb = MakeExec(0, 6, Inquiry(), SRB_DIR_IN, a.data(), 58);
  EXPECT_EQ(service.Send(&srb), SS_COMP);
  RemoveWaitDeadline(&served);
  EXPECT_TRUE(served);
}

TEST_F(VirtualBusTest, ABlockRerunAsSoonAsItsSenseArrivesGetsItsOwnStatus) {
  ASSERT_TRUE(Start(kBus));
  // The updater stops polling at the sense key, before the status byte, and runs the block
  // again at once. The first request's late status must never complete the second one.
  SrbExec srb = MakeExec(0, 2, TestUnitReady());
  // The overlap depends on thread timing, so one pass could miss it; many passes make it likely to
  // occur.
  for (int i = 0; i < 300; ++i) {
    srb.status = 0;
    srb.haStatus = 0;
    srb.targetStatus = 0;
    std::memset(SrbSenseArea(srb), 0, SrbSenseRoom(srb));
    aspi.send(&srb);
    BYTE* key = &SrbSenseArea(srb)[2];
    // Ends at whichever arrives first, the sense key or the final status. Both are read through
    // AspiLoadStatus because the worker may be writing them at that moment.
    while (AspiLoadStatus(&srb.status) == SS_PENDING && AspiLoadStatus(key) == 0) {
    }
    // The key came first, so the caller fills in the outcome itself while the first request's own
    // status is still on its way.
    if (AspiLoadStatus(&srb.status) == SS_PENDING) {
      AspiStoreStatus(&srb.status, SS_ERR);
      srb.targetStatus = STATUS_CHKCOND;
    }
    // Removes the first run's result before the block is sent again; a leftover final status or
    // sense key could otherwise pass for the second run's answer.
    AspiStoreStatus(&srb.status, SS_PENDING);
    std::memset(SrbSenseArea(srb), 0, SrbSenseRoom(srb));
    aspi.send(&srb);
    while (AspiLoadStatus(&srb.status) == SS_PENDING) {
    }
    // The key was zeroed before the second send. If the first request's late status had ended the
    // wait, the key could still be 0 here instead of NOT READY.
    ASSERT_EQ(AspiLoadStatus(key), SENSE_NOT_READY) << "pass " << i;
  }
}

TEST_F(VirtualBusTest, TheTraceHasOneLinePerRequest) {
  MutableSystemProfile().trace = "aspi";
  ASSERT_TRUE(Start(kBus));
  ::testing::internal::CaptureStderr();
  std::array<BYTE, 58> a{};
  SrbExec inquiry = MakeExec(0, 4, Inquiry(), SRB_DIR_IN, a.data(), 58);
  Run(inquiry);
  SrbExec tur = MakeExec(0, 2, TestUnitReady());
  Run(tur);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The trace setting lives in the shared profile and not in the fixture, so it is cleared for the
  // tests that follow.
  MutableSystemProfile().trace.clear();
  // The line starts with adapter:target:LUN and prints the CDB in hex, where 3A is the allocation
  // length 58; the data length is decimal. A dash stands for no sense data, and the second request
  // shows key, code and qualifier as 02/3A/00.
  EXPECT_NE(err.find("aspi: 0:4:0 cdb 12 00 00 00 3A 00 data 58 in status 01 host 00 target 00 "
                     "sense -\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("aspi: 0:2:0 cdb 00 00 00 00 00 00 data 0 none status 04 host 00 target 02 "
                     "sense 02/3A/00\n"),
            std::string::npos)
      << err;
}

TEST_F(VirtualBusTest, AnUnusableBusFileFailsTheLoad) {
  ::testing::internal::CaptureStderr();
  // The unknown key stands on the fourth line of this text, which is the number the message must
  // give.
  EXPECT_FALSE(Start("[Bus]\nAdapters=1\n[Device0.2]\nColour=blue\n"));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("virtual-bus.ini: line 4: unknown key 'Colour'"), std::string::npos) << err;

  // Only the path changes. Start has already registered the module, so calling Load directly is
  // enough to try the missing file.
  MutableSystemProfile().virtualBus = dir.File("missing.ini");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(aspi.Load());
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("missing.ini: cannot read"), std::string::npos) << err;
}

}  // namespace
}  // namespace win16::drivers::testing
