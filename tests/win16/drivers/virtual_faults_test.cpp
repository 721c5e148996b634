// Injected failures of the emulated drives: every effect, every trigger, and runs.
#include "tests/win16/drivers/virtual_bus_fixture.h"

namespace win16::drivers::testing {
namespace {

// Gives the settings text for one adapter with a single drive at 0.1 and one fault rule. The
// closing newline is added here, so callers pass just the rule, such as "TUR nth=3 target=08". A
// test hands the text to Start, sends requests and compares what comes back.
std::string BusWithFault(const std::string& fault) {
  return "[Bus]\nAdapters=1\n[Device0.1]\nVendor=KETRA\nProduct=CDR-880\nDisc=1\nChunked=1\n"
         "Fault=" +
         fault + "\n";
}

// Members are filled by position, both in the case table and in Tur, so their order must match in
// all three places.
struct Answer {
  BYTE status;
  BYTE haStatus;
  BYTE targetStatus;
  BYTE senseByte;
  BYTE asc;
  BYTE ascq;
};

class VirtualFaultTest : public VirtualBusTest {
 protected:
  // Sends a newly built request on each call, so two calls count as two arrivals. The additional
  // sense qualifier is read directly from byte 13, its place in fixed-format sense data.
  Answer Tur() {
    SrbExec srb = MakeExec(0, 1, TestUnitReady());
    Run(srb);
    return {srb.status,    srb.haStatus,  srb.targetStatus,
            SenseKey(srb), SenseAsc(srb), SrbSenseArea(srb)[13]};
  }
};

// The values in a rule are hexadecimal. A host, target or sense effect alone also turns the status
// into SS_ERR, but a status given beside it wins: "host=12 status=01" reports SS_COMP with
// HASTAT_DO_DU. A sense effect brings the check condition with it, and codes left out, as in
// "sense=26", read as 0.
TEST_F(VirtualFaultTest, EachEffectSetsItsFields) {
  struct Case {
    const char* fault;
    Answer answer;
  };
  const Case cases[] = {
      {"TUR nth=1 status=02", {SS_ABORTED, 0, 0, 0, 0, 0}},
      {"TUR nth=1 status=E4", {0xE4, 0, 0, 0, 0, 0}},
      {"TUR nth=1 host=11", {SS_ERR, HASTAT_SEL_TO, 0, 0, 0, 0}},
      {"TUR nth=1 host=12 status=01", {SS_COMP, HASTAT_DO_DU, 0, 0, 0, 0}},
      {"TUR nth=1 target=18", {SS_ERR, 0, STATUS_RESCONF, 0, 0, 0}},
      {"TUR nth=1 sense=03/0C/02", {SS_ERR, 0, STATUS_CHKCOND, 0x03, 0x0C, 0x02}},
      {"TUR nth=1 sense=26", {SS_ERR, 0, STATUS_CHKCOND, 0x26, 0, 0}},
      {"ANY nth=1 busy=1", {SS_ERR, 0, STATUS_BUSY, 0, 0, 0}},
      {"ANY nth=1 ua=1", {SS_ERR, 0, STATUS_CHKCOND, 0x06, 0x29, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // A new bus for each case starts the arrival count again, so nth=1 means the first Tur below.
    ASSERT_TRUE(Start(BusWithFault(c.fault)));
    Answer a = Tur();
    EXPECT_EQ(a.status, c.answer.status);
    EXPECT_EQ(a.haStatus, c.answer.haStatus);
    EXPECT_EQ(a.targetStatus, c.answer.targetStatus);
    EXPECT_EQ(a.senseByte, c.answer.senseByte);
    EXPECT_EQ(a.asc, c.answer.asc);
    EXPECT_EQ(a.ascq, c.answer.ascq);
    EXPECT_EQ(Tur().status, SS_COMP);  // fired once; the next request is carried out
    // Ends this bus before the next Start. The framework calls TearDown again after the test body,
    // so it has to tolerate a second call.
    TearDown();
  }
}

TEST_F(VirtualFaultTest, TriggersCountArrivalsOfTheirCommand) {
  // The faulted request is the fourth to arrive but the third TUR. If the inquiry counted, the
  // second Tur would already be busy.
  ASSERT_TRUE(Start(BusWithFault("TUR nth=3 target=08")));
  std::array<BYTE, 58> a{};
  SrbExec inquiry = MakeExec(0, 1, Inquiry(), SRB_DIR_IN, a.data(), 58);
  Run(inquiry);  // other commands do not count
  EXPECT_EQ(Tur().targetStatus, 0);
  EXPECT_EQ(Tur().targetStatus, 0);
  EXPECT_EQ(Tur().targetStatus, STATUS_BUSY);
  EXPECT_EQ(Tur().targetStatus, 0);
  TearDown();

  // With "every" the fault does not wear out, and ANY matches the inquiry as well as the TURs.
  ASSERT_TRUE(Start(BusWithFault("ANY every host=13")));
  EXPECT_EQ(Tur().haStatus, HASTAT_BUS_FREE);
  EXPECT_EQ(Tur().haStatus, HASTAT_BUS_FREE);
  inquiry = MakeExec(0, 1, Inquiry(), SRB_DIR_IN, a.data(), 58);
  Run(inquiry);
  EXPECT_EQ(inquiry.haStatus, HASTAT_BUS_FREE);
}

TEST_F(VirtualFaultTest, RunsAnswerEveryCommandUntilTheyEnd) {
  // The trigger names TUR, but once the run has begun it takes whatever arrives: TUR, inquiry and
  // TUR use up the three busy answers, and the fourth request succeeds.
  ASSERT_TRUE(Start(BusWithFault("TUR nth=1 busy=3")));
  EXPECT_EQ(Tur().targetStatus, STATUS_BUSY);
  std::array<BYTE, 58> a{};
  SrbExec inquiry = MakeExec(0, 1, Inquiry(), SRB_DIR_IN, a.data(), 58);
  Run(inquiry);
  EXPECT_EQ(inquiry.targetStatus, STATUS_BUSY);
  // The buffer starts zeroed and byte 8 is where the vendor name begins in inquiry data, so an
  // inquiry that was carried out would have left a letter here.
  EXPECT_EQ(a[8], 0);  // not carried out: no data
  EXPECT_EQ(Tur().targetStatus, STATUS_BUSY);
  EXPECT_EQ(Tur().status, SS_COMP);
  TearDown();

  ASSERT_TRUE(Start(BusWithFault("ANY every ua=2")));
  EXPECT_EQ(Tur().senseByte, SENSE_UNIT_ATTENTION);
  EXPECT_EQ(Tur().senseByte, SENSE_UNIT_ATTENTION);
  EXPECT_EQ(Tur().senseByte, SENSE_UNIT_ATTENTION);  // every: a new run starts
}

TEST_F(VirtualFaultTest, APieceTriggerFailsThatPieceOnly) {
  ASSERT_TRUE(Start(BusWithFault("WRITEBUFFER piece=2 sense=03/0C/00")));
  // 20000 bytes in pieces of 8192 start at offsets 0, 8192 and 16384. The second offset is
  // 0x002000, whose middle byte is CDB byte 4; had the download gone on to the third piece, that
  // byte would be 0x40.
  std::vector<BYTE> image = Image("2.05", {0x98, 0x03, 0x02}, 20000);
  SrbExec last;
  EXPECT_EQ(Download(0, 1, image, 8192, &last), SS_ERR);
  EXPECT_EQ(SenseKey(last), 0x03);
  EXPECT_EQ(last.cdbAndSense[4], 0x20);  // the second piece: offset 0x002000
  // The same download again goes through: the fault fired once.
  EXPECT_EQ(Download(0, 1, image, 8192, nullptr), SS_COMP);
}

}  // namespace
}  // namespace win16::drivers::testing
