// The request layer against a scripted driver: binding, block layout, results, retries, the wait.
#include "scsi/scsi_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "scsi/aspi_binding.h"
#include "tests/src/scsi/scripted_aspi.h"
#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"

namespace {

using scripted_aspi::Answer;

// Commands carry their length in front: byte 0 is the CDB length and the CDB follows, so a
// six-byte CDB takes seven array bytes. The retry test uses that first byte as its compare length.
const BYTE kSixByteCommand[] = {6, 0x00, 0, 0, 0, 0, 0};
const BYTE kTenByteCommand[] = {10, 0x3B, 0x05, 1, 2, 3, 4, 5, 6, 7, 0x80};

// Each test starts with a freshly installed driver already bound. Install has to come before
// AspiLoad, because the load binds the winaspi.dll that is registered at that moment. TearDown
// goes the other way round: unbind first, then remove the module.
class ScsiRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted_aspi::Install();
    ASSERT_TRUE(AspiLoad());
  }
  void TearDown() override {
    AspiUnload();
    scripted_aspi::Uninstall();
    // The hook and the pause are global and would outlive the test that set them. A pause that
    // moves the virtual clock, for example, must not reach a test that measures real time.
    SetIdleHook(nullptr);
    SetBusyPause(nullptr);
  }
  scripted_aspi::State& Driver() { return scripted_aspi::Get(); }
  // Address and data are fixed (adapter 0, target 2, LUN 0, no data), so the result depends on the
  // scripted answers alone.
  ScsiResult Run(const BYTE* command = kSixByteCommand) {
    return ExecuteRequest(MakeDeviceAddress(0, 2, 0), command, 0, nullptr, 0);
  }
};

TEST(AspiBinding, NoDriverGivesE4EverywhereAndLeavesTheReplyAlone) {
  scripted_aspi::Uninstall();
  EXPECT_FALSE(AspiLoad());
  // Failures of the request itself are 0x9000 plus a status byte, here 0xE4.
  EXPECT_EQ(ExecuteRequest(0, kSixByteCommand, 0, nullptr, 0), 0x90E4);
  BYTE reply[58];
  std::memset(reply, 0x5A, sizeof(reply));
  EXPECT_EQ(HostAdapterInquiry(0, reply), 0x90E4);
  for (BYTE b : reply) {
    ASSERT_EQ(b, 0x5A);
  }
  // A failed load counts as well, so it needs its own unload.
  AspiUnload();
}

// The support info has the status in its high byte and the adapter count in its low byte. The
// first two cases report two adapters with a bad status (0xE8 and 0x00), so a non-zero count alone
// must not make the bind succeed.
TEST(AspiBinding, RefusedBindsFreeTheLibraryAndStillCount) {
  struct Case {
    const char* what;
    WORD supportInfo;
    bool sendExported;
  };
  const Case cases[] = {{"no adapters status", 0xE802, true},
                        {"pending status", 0x0002, true},
                        {"SendASPICommand missing", 0x0102, false}};
  for (const Case& c : cases) {
    scripted_aspi::Install(c.sendExported);
    scripted_aspi::Get().supportInfo = c.supportInfo;
    EXPECT_FALSE(AspiLoad()) << c.what;
    EXPECT_EQ(scripted_aspi::Get().frees, scripted_aspi::Get().loads) << c.what;
    // The failed bind still holds a reference: a nested load only counts.
    EXPECT_TRUE(AspiLoad()) << c.what;
    // Two loads, two unloads. With the count left above zero, the next case's AspiLoad would
    // merely count and return TRUE without trying its driver.
    AspiUnload();
    AspiUnload();
    EXPECT_EQ(ExecuteRequest(0, kSixByteCommand, 0, nullptr, 0), 0x90E4) << c.what;
    scripted_aspi::Uninstall();
  }
}

TEST(AspiBinding, NestedLoadsBindOnceAndTheLastUnloadFrees) {
  // A known mode, different from the one expected during the load, makes both the change and the
  // restoring visible. SetErrorMode returns the previous mode, so setting the same value again
  // further down reads it without altering it.
  UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
  scripted_aspi::Install();
  scripted_aspi::Get().supportInfo = 0x0103;
  EXPECT_TRUE(AspiLoad());
  EXPECT_EQ(scripted_aspi::Get().errorModeAtLoad, SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), SEM_FAILCRITICALERRORS);  // restored
  EXPECT_EQ(AspiAdapterCount(), 3);
  EXPECT_TRUE(AspiLoad());
  EXPECT_EQ(scripted_aspi::Get().loads, 1);
  AspiUnload();
  EXPECT_EQ(scripted_aspi::Get().frees, 0);
  EXPECT_EQ(ExecuteRequest(0, kSixByteCommand, 0, nullptr, 0), 0);
  AspiUnload();
  EXPECT_EQ(scripted_aspi::Get().frees, 1);
  AspiUnload();  // one too many does nothing
  EXPECT_EQ(scripted_aspi::Get().frees, 1);
  scripted_aspi::Uninstall();
  SetErrorMode(before);
}

TEST_F(ScsiRequest, BlockCarriesTheAddressLengthsAndCdb) {
  BYTE data[8];
  // The values tell the fields apart: 0x01020304 has four different bytes, which shows the byte
  // order. LUN 9 is binary 1001, so its own field keeps 9 while the CDB gets (9 & 1) << 5 = 0x20,
  // turning 0x05 into 0x25.
  ExecuteRequest(MakeDeviceAddress(1, 5, 9), kTenByteCommand, SRB_DIR_OUT, data, 0x01020304);
  ASSERT_EQ(Driver().blocks.size(), 1u);
  const auto& b = Driver().blocks[0];
  EXPECT_EQ(b[0], SC_EXEC_SCSI_CMD);
  EXPECT_EQ(b[2], 1);  // host adapter
  EXPECT_EQ(b[3], SRB_DIR_OUT);
  EXPECT_EQ(b[8], 5);      // target
  EXPECT_EQ(b[9], 9);      // LUN, whole
  EXPECT_EQ(b[10], 0x04);  // data length, little-endian
  EXPECT_EQ(b[13], 0x01);
  EXPECT_EQ(b[14], 14);                                               // sense allocation length
  EXPECT_EQ(b[23], 10);                                               // CDB length
  const BYTE cdb[] = {0x3B, 0x05 | 0x20, 1, 2, 3, 4, 5, 6, 7, 0x80};  // LUN bit 0 only, in bit 5
  EXPECT_EQ(std::memcmp(&b[64], cdb, sizeof(cdb)), 0);
  // Offsets 26 to 29 are the post routine of a 16-bit ASPI block; zero there means that completion
  // is found by polling the status. The buffer pointer at 15 to 18 is left out here and compared
  // through the recorded buffer instead.
  for (size_t i : {4u, 5u, 6u, 7u, 19u, 20u, 21u, 22u, 26u, 27u, 28u, 29u}) {
    EXPECT_EQ(b[i], 0) << "offset " << i;
  }
  EXPECT_EQ(Driver().buffers[0], data);
}

TEST_F(ScsiRequest, NoDataMeansNoRequestFlags) {
  BYTE data[4];
  // A direction and a buffer are passed, but the length of 0 decides: the flags byte stays 0.
  ExecuteRequest(0, kSixByteCommand, SRB_DIR_IN, data, 0);
  ASSERT_EQ(Driver().blocks.size(), 1u);
  EXPECT_EQ(Driver().blocks[0][3], 0);
}

// The high digit names the layer that failed: 0x9000 plus the request status, 0xA000 plus the
// adapter status, 0xB000 plus the target status. A CHECK CONDITION yields the bare sense byte,
// with 0 and 1 counting as success. That byte is compared whole, so 0x26 is not retried as a unit
// attention and 0x81 is not taken for a recovered error.
TEST_F(ScsiRequest, ResultCodesAndWhichAreRunAgain) {
  struct Case {
    const char* what;
    Answer answer;
    ScsiResult result;
  };
  // Adapter and target status are both set; the adapter status wins.
  Answer haTimeout;
  haTimeout.status = SS_ERR;
  haTimeout.haStatus = HASTAT_SEL_TO;
  haTimeout.targetStatus = STATUS_CHKCOND;
  Answer errorButNothingSet;
  errorButNothingSet.status = SS_ERR;
  Answer conflict;
  conflict.status = SS_ERR;
  conflict.targetStatus = STATUS_RESCONF;
  Answer noDevice;
  noDevice.status = SS_NO_DEVICE;
  Answer aborted;
  aborted.status = SS_ABORTED;
  aborted.haStatus = HASTAT_SEL_TO;  // the request status is tested first
  const Case cases[] = {
      {"good", Answer(), 0},
      {"no sense", scripted_aspi::CheckCondition(0x00), 0},
      {"recovered error", scripted_aspi::CheckCondition(0x01), 0},
      {"not ready", scripted_aspi::CheckCondition(0x02), 2},
      {"illegal request", scripted_aspi::CheckCondition(0x05), 5},
      {"unit attention with a flag bit", scripted_aspi::CheckCondition(0x26), 0x26},
      {"recovered error with a flag bit", scripted_aspi::CheckCondition(0x81), 0x81},
      {"reservation conflict", conflict, 0xB018},
      {"selection time-out", haTimeout, 0xA011},
      {"error status with nothing set", errorButNothingSet, 0},
      {"no device", noDevice, 0x9082},
      {"aborted", aborted, 0x9002},
  };
  for (const Case& c : cases) {
    Driver().blocks.clear();
    // Just one answer is queued and an empty queue answers GOOD. An unwanted retry would therefore
    // look like success in the rows that expect 0, and only the block count would show it.
    Driver().answers = {c.answer};
    EXPECT_EQ(Run(), c.result) << c.what;
    EXPECT_EQ(Driver().blocks.size(), 1u) << c.what << ": run once";
  }
}

TEST_F(ScsiRequest, UnitAttentionIsRunAgainAtOnceSixteenTimesInARow) {
  // Sixteen attentions use up the queue, and the seventeenth request gets GOOD.
  Driver().answers.assign(16, scripted_aspi::CheckCondition(6));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Driver().blocks.size(), 17u);

  Driver().blocks.clear();
  // Forty answers are more than the limit allows, so it is the limit and not an empty queue that
  // ends the retries.
  Driver().answers.assign(40, scripted_aspi::CheckCondition(6));
  EXPECT_EQ(Run(), 6);
  EXPECT_EQ(Driver().blocks.size(), 17u);  // the first run and 16 retries
}

// The sense area starts right after the CDB, at 64 + 6 = 70 or 64 + 10 = 74. Clearing from 70 for
// both would wipe the last four bytes of the ten-byte CDB, which are non-zero in kTenByteCommand,
// so the compare at the end would notice.
TEST_F(ScsiRequest, EveryRetryClearsTheStatusesAndTheSenseAreaAndKeepsTheCdb) {
  struct Case {
    const BYTE* command;
    size_t senseOffset;
  };
  for (const Case& c : {Case{kSixByteCommand, 70}, Case{kTenByteCommand, 74}}) {
    Driver().blocks.clear();
    Answer first = scripted_aspi::CheckCondition(6);
    first.dirtySense = true;
    Driver().answers = {first, Answer()};
    EXPECT_EQ(Run(c.command), 0);
    ASSERT_EQ(Driver().blocks.size(), 2u);
    const auto& again = Driver().blocks[1];
    for (size_t i = c.senseOffset; i < kSrbExecWireSize; ++i) {
      ASSERT_EQ(again[i], 0) << "sense byte at " << i;
    }
    // Offsets 1, 24 and 25 are the request, adapter and target status. A stale request status
    // would look like a finished request.
    EXPECT_EQ(again[1], 0);
    EXPECT_EQ(again[24], 0);
    EXPECT_EQ(again[25], 0);
    EXPECT_EQ(std::memcmp(&again[64], &Driver().blocks[0][64], c.command[0]), 0);
  }
}

TEST_F(ScsiRequest, SenseKeyByteSitsBehindTheCdb) {
  // The driver writes the sense data at 64 + n; its byte 2 is the key: 72 for six-byte CDBs,
  // 76 for ten-byte ones.
  for (const BYTE* command : {kSixByteCommand, kTenByteCommand}) {
    Driver().answers = {scripted_aspi::CheckCondition(0x03)};
    EXPECT_EQ(Run(command), 3);
    Answer shifted;  // the key one byte early must not count
    shifted.status = SS_ERR;
    shifted.targetStatus = STATUS_CHKCOND;
    shifted.sense = {0x70, 0x03, 0x00};
    Driver().answers = {shifted};
    EXPECT_EQ(Run(command), 0);
  }
}

TEST_F(ScsiRequest, BusyIsRunAgainAfterAtLeast200Milliseconds) {
  Driver().answers = {scripted_aspi::Busy(), Answer()};
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(Driver().blocks.size(), 2u);
  EXPECT_GE(Driver().submitTicks[1] - Driver().submitTicks[0], 200u);
}

TEST_F(ScsiRequest, BusyStopsAfterFiveMinutesWithTheLastResult) {
  // The pause moves the virtual clock instead of sleeping, so five minutes pass at once. 300000 /
  // 200 = 1500 pauses give 1501 requests.
  win16::UseVirtualClock(true, 1000);
  SetBusyPause([](DWORD ms) { win16::AdvanceVirtualClock(ms); });
  Driver().answers.assign(5000, scripted_aspi::Busy());
  EXPECT_EQ(Run(), 0xB008);
  // The first answer at 0 s, one every 200 ms after it, the last one at 300 s.
  EXPECT_EQ(Driver().blocks.size(), 1501u);
  EXPECT_EQ(Driver().submitTicks.back() - Driver().submitTicks.front(), 300000u);
  // TearDown does not switch the clock back, so the test does.
  win16::UseVirtualClock(false);
}

TEST_F(ScsiRequest, BusyAndUnitAttentionMixedStillEnd) {
  // UNIT ATTENTION counts only in a row: a BUSY between them starts the count again.
  for (int i = 0; i < 3; ++i) {
    // Thirty attentions in total, but never more than ten in a row. A count that BUSY did not
    // reset would give up with 6. Here 3 * 11 = 33 answers are used and the 34th request gets
    // GOOD.
    Driver().answers.insert(Driver().answers.end(), 10, scripted_aspi::CheckCondition(6));
    Driver().answers.push_back(scripted_aspi::Busy());
  }
  win16::UseVirtualClock(true, 0);
  SetBusyPause([](DWORD ms) { win16::AdvanceVirtualClock(ms); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Driver().blocks.size(), 34u);
  win16::UseVirtualClock(false);
}

TEST_F(ScsiRequest, TheIdleHookSeesThePendingBlockOnEveryPoll) {
  // The hook is a plain function pointer, so its lambda cannot capture and shares its results
  // through statics. These keep their values between runs and are reset first.
  static int calls;
  static SrbExec* seen;
  calls = 0;
  seen = nullptr;
  EXPECT_EQ(SetIdleHook([](SrbExec* block) -> BOOL {
              ++calls;
              seen = block;
              return 0;
            }),
            nullptr);
  EXPECT_EQ(Run(), 0);
  EXPECT_GE(calls, 1);
  EXPECT_NE(seen, nullptr);
  IdleHook mine = SetIdleHook(nullptr);
  EXPECT_NE(mine, nullptr);
}

// A driver that completes on its own thread and shows the sense key well before it sets the
// request status must not be left writing into a block that the caller has given up.
TEST_F(ScsiRequest, AnEarlySenseKeyDoesNotEndTheWait) {
  static std::atomic<SrbExec*> pending;
  static std::atomic<bool> senseShown;
  static std::atomic<int> pollsAfterSense;
  static std::atomic<bool> driverDone;
  pending = nullptr;
  senseShown = false;
  pollsAfterSense = 0;
  driverDone = false;
  Answer late;
  late.status = SS_PENDING;  // left pending; the thread below finishes it
  Driver().answers = {late};
  // Runs on the requesting thread: it hands the block to the worker and counts the polls made
  // after the sense key appeared.
  SetIdleHook([](SrbExec* block) -> BOOL {
    pending = block;
    if (senseShown) {
      ++pollsAfterSense;
    }
    return 0;
  });
  std::thread worker([] {
    SrbExec* block;
    while (!(block = pending.load())) {
      std::this_thread::yield();
    }
    // Stored atomically because the requesting thread may be looking at the block at the same
    // time.
    std::atomic_ref<BYTE>(SrbSenseArea(*block)[2]).store(SENSE_NOT_READY);
    senseShown = true;
    // Fifty further polls show that the visible sense key did not end the wait.
    while (pollsAfterSense < 50) {
      std::this_thread::yield();
    }
    // The order matters: the request status is what ends the wait, so the adapter status and
    // driverDone must be in place before it is stored.
    block->haStatus = HASTAT_SEL_TO;
    driverDone = true;
    AspiStoreStatus(&block->status, SS_ERR);
  });
  ScsiResult result = Run();
  EXPECT_TRUE(driverDone);
  EXPECT_EQ(result, 0xA011);  // the driver's own outcome, not a CHECK CONDITION made up early
  worker.join();
}

TEST_F(ScsiRequest, HostAdapterInquiryCopiesTheWholeReply) {
  Driver().hostId = 3;
  BYTE reply[58];
  std::memset(reply, 0xCC, sizeof(reply));
  // 0x0101 has a non-zero high byte, which must not reach the adapter field.
  EXPECT_EQ(HostAdapterInquiry(0x0101, reply), 0);
  EXPECT_EQ(reply[0], SC_HA_INQUIRY);
  EXPECT_EQ(reply[1], SS_COMP);
  EXPECT_EQ(reply[2], 1);  // the low byte of the argument
  EXPECT_EQ(reply[9], 3);
  EXPECT_EQ(std::memcmp(reply + 10, "SCRIPTED ASPI", 13), 0);
  EXPECT_EQ(reply[57], 0);

  Driver().inquiryStatus = SS_INVALID_HA;
  std::memset(reply, 0xCC, sizeof(reply));
  EXPECT_EQ(HostAdapterInquiry(9, reply), 0x9081);
  // On failure the caller's buffer keeps its old content, and the null buffer below is accepted
  // too.
  EXPECT_EQ(reply[9], 0xCC);
  EXPECT_EQ(HostAdapterInquiry(9, nullptr), 0x9081);
}

}  // namespace
