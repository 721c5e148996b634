// The SG_IO pass-through, driven by recorded kernel answers through a replaced system layer.
#include <fcntl.h>
#include <scsi/sg.h>

#include <cerrno>
#include <deque>
#include <map>

#include "tests/win16/drivers/aspi_test_support.h"
#include "win16/drivers/aspi_sg/sg_bus.h"
#include "win16/drivers/aspi_sg/sg_module.h"
#include "win16/testing/test_desktop.h"

namespace win16::drivers::testing {
namespace {

// One device node as the kernel presents it.
struct FakeNode {
  std::string path;
  int openResult;      // an fd (>= 3), or -errno for O_RDWR
  int readOnlyResult;  // the same for O_RDONLY
  sg_scsi_id id;
  SgNodeFacts facts = {};
  SgQueueLimits limits = {};
  bool gone = false;  // unplugged: its device is being taken away
};

// What the kernel answered to one SG_IO.
struct RecordedAnswer {
  int ioctlResult = 0;  // 0 or -errno
  unsigned char status = 0;
  unsigned short hostStatus = 0;
  unsigned short driverStatus = 0;
  // Copied into the caller's sense buffer, cut to the size the caller gave.
  std::vector<unsigned char> sense;
  std::vector<unsigned char> data;  // copied to the data buffer for a transfer from the device
};

// One SG_IO as the driver issued it. The command bytes are copied, since the driver's pointer need
// not outlive the call.
struct SentRequest {
  int fd;
  int direction;
  std::vector<unsigned char> cdb;
  unsigned dataLength;
  unsigned timeout;
};

// Script and log of the replaced system layer in one. Tests fill in the nodes, flags and queued
// answers; FakeSgSystem uses up the answers and appends to sent and closed.
struct FakeKernel {
  std::vector<FakeNode> nodes;
  bool driverPresent = true;
  bool rawio = false;  // CAP_SYS_RAWIO in the effective set
  std::deque<RecordedAnswer> answers;
  std::vector<SentRequest> sent;
  std::vector<int> closed;
};
// The factory given to UseSgSystemForTesting takes no argument, so the fake reaches the fixture's
// state through this pointer. It is set from SetUp to the end of TearDown.
FakeKernel* kernel = nullptr;

class FakeSgSystem : public SgSystem {
 public:
  std::vector<std::string> DeviceNodes() override {
    std::vector<std::string> paths;
    for (const FakeNode& n : kernel->nodes) {
      paths.push_back(n.path);
    }
    return paths;
  }
  bool DriverPresent() override { return kernel->driverPresent; }
  bool MayBypassCommandFilter() override { return kernel->rawio; }
  SgNodeFacts Facts(const std::string& path) override {
    for (const FakeNode& n : kernel->nodes) {
      if (n.path == path) {
        return n.facts;
      }
    }
    return {};
  }
  SgQueueLimits QueueLimits(const std::string& path) override { return Node(path).limits; }
  bool NodeGone(const std::string& path) override { return Node(path).gone; }
  const FakeNode& Node(const std::string& path) {
    for (const FakeNode& n : kernel->nodes) {
      if (n.path == path) {
        return n;
      }
    }
    static const FakeNode none{};
    return none;
  }
  int Open(const std::string& path, int flags) override {
    for (const FakeNode& n : kernel->nodes) {
      if (n.path == path) {
        return (flags & O_ACCMODE) == O_RDWR ? n.openResult : n.readOnlyResult;
      }
    }
    return -ENOENT;
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (request == SG_GET_SCSI_ID) {
      for (const FakeNode& n : kernel->nodes) {
        if (n.openResult == fd || n.readOnlyResult == fd) {
          *static_cast<sg_scsi_id*>(arg) = n.id;
          return 0;
        }
      }
      return -ENOTTY;
    }
    if (request != SG_IO || kernel->answers.empty()) {
      return -EINVAL;
    }
    auto* io = static_cast<sg_io_hdr_t*>(arg);
    EXPECT_EQ(io->interface_id, 'S');
    kernel->sent.push_back({fd, io->dxfer_direction,
                            std::vector<unsigned char>(io->cmdp, io->cmdp + io->cmd_len),
                            io->dxfer_len, io->timeout});
    RecordedAnswer a = kernel->answers.front();
    kernel->answers.pop_front();
    if (a.ioctlResult < 0) {
      return a.ioctlResult;
    }
    io->status = a.status;
    io->masked_status = static_cast<unsigned char>((a.status >> 1) & 0x7F);
    io->host_status = a.hostStatus;
    io->driver_status = a.driverStatus;
    io->sb_len_wr = static_cast<unsigned char>(std::min<size_t>(a.sense.size(), io->mx_sb_len));
    if (io->sb_len_wr > 0) {
      std::memcpy(io->sbp, a.sense.data(), io->sb_len_wr);
    }
    if (io->dxfer_direction == SG_DXFER_FROM_DEV) {
      size_t n = std::min<size_t>(a.data.size(), io->dxfer_len);
      if (n > 0) {
        std::memcpy(io->dxferp, a.data.data(), n);
      }
      io->resid = static_cast<int>(io->dxfer_len - n);
    }
    return 0;
  }
  int Close(int fd) override {
    kernel->closed.push_back(fd);
    return 0;
  }
};

std::unique_ptr<SgSystem> MakeFake() {
  return std::make_unique<FakeSgSystem>();
}

// Channel and LUN stay 0, which is why the trace names a device as 0:7:0.
sg_scsi_id Id(int host, int target, int type) {
  sg_scsi_id id{};
  id.host_no = host;
  id.scsi_id = target;
  id.scsi_type = type;
  return id;
}

// Loads the SG driver as winaspi.dll over the fake kernel. SetUp only registers the module; each
// test calls aspi.Load() itself, after changing nodes or profile, because the device scan happens
// during the load.
class SgBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before any load, as the fake follows this pointer without checking it.
    kernel = &fake;
    // scsi0 holds a disk at 0 and a CD-R at 7; scsi2 a CD-R at 1 that only opens read-only,
    // which the caller's CAP_SYS_RAWIO makes usable; sg3 cannot be opened at all.
    fake.rawio = true;
    fake.nodes = {
        {"/dev/sg0", 3, 3, Id(0, 0, 0)},
        {"/dev/sg1", 4, 4, Id(0, 7, 5)},
        {"/dev/sg2", -EACCES, 5, Id(2, 1, 5)},
        {"/dev/sg3", -EACCES, -EACCES, Id(3, 0, 5)},
    };
    UseSgSystemForTesting(&MakeFake);
    RegisterBuiltinModule(SgAspiModule());
  }
  void TearDown() override {
    // The driver closes its devices while unloading, and those Close calls still need the fake and
    // its kernel pointer, so the library goes first.
    aspi.Free();
    UnregisterBuiltinModule("winaspi.dll");
    UseSgSystemForTesting(nullptr);
    kernel = nullptr;
  }
  BYTE Run(SrbExec& srb) { return RunToCompletion(aspi, srb); }

  // Collects the message boxes the driver shows, so their texts can be checked.
  win16::testing::TestDesktop desktop;
  FakeKernel fake;
  LoadedAspi aspi;
};

TEST_F(SgBusTest, HostsBecomeAdaptersAndTheOwnIdSkipsNoDevice) {
  // The scan writes its findings only when tracing is on, so the trace is set before the load and
  // cleared after it.
  MutableSystemProfile().trace = "aspi";
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(aspi.Load());
  std::string err = ::testing::internal::GetCapturedStderr();
  MutableSystemProfile().trace.clear();
  EXPECT_EQ(aspi.supportInfo(), 0x0102);  // scsi0 and scsi2; sg3 was skipped

  SrbHaInquiry ha{};
  EXPECT_EQ(aspi.send(&ha), SS_COMP);
  EXPECT_EQ(ha.haScsiId, 6);  // 7 is taken by the CD-R
  EXPECT_EQ(std::string(ha.haIdentifier, 5), "scsi0");
  ha = {};
  ha.haId = 1;
  EXPECT_EQ(aspi.send(&ha), SS_COMP);
  // Only target 1 is in use on this host, so the usual ID 7 is free. Adapter numbers run without
  // gaps, which makes scsi2 adapter 1.
  EXPECT_EQ(ha.haScsiId, 7);
  EXPECT_EQ(std::string(ha.haIdentifier, 5), "scsi2");

  EXPECT_NE(err.find("sg: /dev/sg3: cannot open (Permission denied), skipped"), std::string::npos)
      << err;
  EXPECT_NE(err.find("sg: /dev/sg2: read-only"), std::string::npos) << err;
  EXPECT_NE(err.find("sg: /dev/sg1 is 0:7:0"), std::string::npos) << err;

  aspi.Free();
  // These are sg0, sg1 and the read-only sg2; sg3 never gave a descriptor to close.
  EXPECT_EQ(fake.closed.size(), 3u);  // every device it kept open
}

TEST_F(SgBusTest, RequestsReachTheRightDeviceWithTheirDirectionAndTimeout) {
  ASSERT_TRUE(aspi.Load());
  RecordedAnswer inquiry;
  inquiry.data = {0x05, 0x80, 0x02, 0x02, 0x1F, 0, 0, 0, 'K', 'E', 'T', 'R', 'A'};
  fake.answers.push_back(inquiry);
  std::array<BYTE, 58> a{};
  SrbExec srb = MakeExec(0, 7, Inquiry(), SRB_DIR_IN, a.data(), 58);
  EXPECT_EQ(Run(srb), SS_COMP);
  EXPECT_EQ(srb.haStatus, 0);
  EXPECT_EQ(srb.targetStatus, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[8]), 5), "KETRA");
  ASSERT_EQ(fake.sent.size(), 1u);
  // Adapter 0, target 7 is /dev/sg1, whose descriptor is 4.
  EXPECT_EQ(fake.sent[0].fd, 4);
  EXPECT_EQ(fake.sent[0].direction, SG_DXFER_FROM_DEV);
  EXPECT_EQ(fake.sent[0].cdb, (std::vector<unsigned char>{0x12, 0, 0, 0, 58, 0}));
  EXPECT_EQ(fake.sent[0].dataLength, 58u);

  fake.answers.push_back({});
  std::vector<BYTE> piece(8192, 0x5A);
  srb = MakeExec(1, 1, WriteBuffer(0, 8192, 0xC0), SRB_DIR_OUT, piece.data(), 8192);
  EXPECT_EQ(Run(srb), SS_COMP);
  // Adapter 1, target 1 is /dev/sg2, reached through its read-only descriptor.
  EXPECT_EQ(fake.sent[1].fd, 5);
  EXPECT_EQ(fake.sent[1].direction, SG_DXFER_TO_DEV);
  EXPECT_GE(fake.sent[1].timeout, 5u * 60 * 1000);  // minutes for a firmware download

  fake.answers.push_back({});
  srb = MakeExec(0, 0, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_COMP);
  EXPECT_EQ(fake.sent[2].direction, SG_DXFER_NONE);

  // Nobody at 0:3: the kernel is not even asked.
  srb = MakeExec(0, 3, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_ERR);
  EXPECT_EQ(srb.haStatus, HASTAT_SEL_TO);
  // The count has not moved since the last command, so the selection time-out came from the driver
  // itself.
  EXPECT_EQ(fake.sent.size(), 3u);

  // Data without a direction cannot be passed to the kernel.
  srb = MakeExec(0, 7, Inquiry(), 0, a.data(), 58);
  EXPECT_EQ(Run(srb), SS_INVALID_SRB);
}

TEST_F(SgBusTest, RecordedKernelAnswersLandInTheBlockAsTheDriverSetsThem) {
  ASSERT_TRUE(aspi.Load());
  struct Case {
    const char* what;
    RecordedAnswer answer;
    BYTE status;
    BYTE haStatus;
    BYTE targetStatus;
    BYTE senseKey;
    BYTE asc;
  };
  // Fixed format keeps the sense key in byte 2 and the additional code in byte 12, where SenseKey
  // and SenseAsc look.
  const std::vector<unsigned char> fixedSense = {0x70, 0, 0x05, 0,    0,    0, 0, 10, 0,
                                                 0,    0, 0,    0x24, 0x00, 0, 0, 0,  0};
  // Descriptor format has the key in byte 1 and the code in byte 2, so the driver must rearrange
  // it: 72 02 3A has to read back as key 2 and code 0x3A.
  const std::vector<unsigned char> descriptorSense = {0x72, 0x02, 0x3A, 0x01, 0, 0, 0, 0};
  // The inner braces follow RecordedAnswer: ioctl result, SCSI status, host status, driver status,
  // sense, data. The values after them are the request, adapter and target status, the sense key
  // and the additional code.
  Case cases[] = {
      {"CHECK CONDITION, fixed sense", {0, 0x02, 0, 0x08, fixedSense, {}}, SS_ERR, 0, 2, 5, 0x24},
      {"CHECK CONDITION, descriptor sense",
       {0, 0x02, 0, 0x08, descriptorSense, {}},
       SS_ERR,
       0,
       2,
       2,
       0x3A},
      {"CHECK CONDITION without sense",
       {0, 0x02, 0, 0, {}, {}},
       SS_ERR,
       HASTAT_REQUEST_SENSE_FAILED,
       2,
       0,
       0},
      {"BUSY", {0, 0x08, 0, 0, {}, {}}, SS_ERR, 0, STATUS_BUSY, 0, 0},
      {"RESERVATION CONFLICT", {0, 0x18, 0, 0, {}, {}}, SS_ERR, 0, 0x18, 0, 0},
      {"selection time-out", {0, 0, 0x01, 0, {}, {}}, SS_ERR, HASTAT_SEL_TO, 0, 0, 0},
      {"command time-out", {0, 0, 0x03, 0, {}, {}}, SS_ERR, HASTAT_TIMEOUT, 0, 0, 0},
      {"driver time-out", {0, 0, 0, 0x06, {}, {}}, SS_ERR, HASTAT_TIMEOUT, 0, 0, 0},
      {"bus busy", {0, 0, 0x02, 0, {}, {}}, SS_ERR, 0, STATUS_BUSY, 0, 0},
      {"host error", {0, 0, 0x07, 0, {}, {}}, SS_ERR, HASTAT_PHASE_ERR, 0, 0, 0},
      {"aborted", {0, 0, 0x05, 0, {}, {}}, SS_ABORTED, 0, 0, 0, 0},
      {"device vanished", {-ENODEV, 0, 0, 0, {}, {}}, SS_ERR, HASTAT_SEL_TO, 0, 0, 0},
      {"no permission", {-EPERM, 0, 0, 0, {}, {}}, SS_ABORTED, 0, 0, 0, 0},
      {"device busy", {-EBUSY, 0, 0, 0, {}, {}}, SS_ERR, 0, STATUS_BUSY, 0, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.answers.push_back(c.answer);
    SrbExec srb = MakeExec(0, 7, TestUnitReady());
    EXPECT_EQ(Run(srb), c.status);
    EXPECT_EQ(srb.haStatus, c.haStatus);
    EXPECT_EQ(srb.targetStatus, c.targetStatus);
    // MakeExec cleared the sense area, so cases without sense data expect zeros here.
    EXPECT_EQ(SenseKey(srb), c.senseKey);
    EXPECT_EQ(SenseAsc(srb), c.asc);
  }
}

TEST_F(SgBusTest, TheTraceExplainsAFailedPassThrough) {
  MutableSystemProfile().trace = "aspi";
  ASSERT_TRUE(aspi.Load());
  fake.answers.push_back({-EPERM, 0, 0, 0, {}, {}});
  std::vector<BYTE> image(64, 0);
  // Adapter 1, target 1 is /dev/sg2. The length 64 shows up in the traced command as 00 00 40,
  // followed by the control byte 80.
  SrbExec srb = MakeExec(1, 1, WriteBuffer(0, 64, 0x80), SRB_DIR_OUT, image.data(), 64);
  ::testing::internal::CaptureStderr();
  Run(srb);
  std::string err = ::testing::internal::GetCapturedStderr();
  MutableSystemProfile().trace.clear();
  EXPECT_NE(err.find("sg: /dev/sg2: permission denied"), std::string::npos) << err;
  EXPECT_NE(err.find("aspi: 1:1:0 cdb 3B 05 00 00 00 00 00 00 40 80 data 64 out status 02"),
            std::string::npos)
      << err;
}

// A drive that a user cannot update is not offered, and one notice says which and what to do.
TEST_F(SgBusTest, DrivesWithoutReadWriteAccessAreLeftOutAndNamedInOneNotice) {
  // Without this right a descriptor opened read-only cannot carry a firmware update, so such a
  // drive is left out.
  fake.rawio = false;
  // The nodes cover each outcome: a usable disk, a drive whose group may write, one no group may
  // write, a disk left unmentioned, and a drive without a model name, listed by path alone. The
  // type is repeated in the facts because a node that does not open cannot be asked for its ID.
  fake.nodes = {
      {"/dev/sg0", 3, 3, Id(0, 0, 0)},
      {"/dev/sg1", -EACCES, 4, Id(0, 1, 5), {"cdrom", true, 5, "KETRA CDR-880"}},
      {"/dev/sg2", -EACCES, -EACCES, Id(1, 3, 5), {"root", false, 5, "VOSKEL WR-24"}},
      // A disk this account may not open is no news.
      {"/dev/sg3", -EACCES, -EACCES, Id(1, 0, 0), {"disk", true, 0, "ATA DISK"}},
      {"/dev/sg4", -EPERM, 6, Id(1, 4, 4), {"cdrom", true, 4, ""}},
  };
  MutableSystemProfile().trace = "aspi";
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(aspi.Load());
  std::string err = ::testing::internal::GetCapturedStderr();
  MutableSystemProfile().trace.clear();

  const std::string text =
      "These drives cannot be updated from your account, so they are not listed:\n\n"
      "/dev/sg1 (KETRA CDR-880): it opens only for reading.\n"
      "/dev/sg2 (VOSKEL WR-24): it does not open (permission denied).\n"
      "/dev/sg4: it opens only for reading.\n\n"
      "A firmware update needs read-write access to the drive's device node.\n\n"
      "The group \"cdrom\" may read and write /dev/sg1 and /dev/sg4: add your account to it (sudo "
      "usermod -aG cdrom $USER) and log in again.\n\n"
      "No group may write /dev/sg2: a udev rule can give a "
      "group of yours read-write access to it, such as SUBSYSTEM==\"scsi_generic\", "
      "ATTRS{type}==\"4|5\", GROUP=\"cdrom\", MODE=\"0660\" in a file under /etc/udev/rules.d.";
  ASSERT_EQ(desktop.Boxes().size(), 1u);
  EXPECT_EQ(desktop.Boxes()[0].caption, "SCSI Device Access");
  EXPECT_EQ(desktop.Boxes()[0].icon, user::BoxIcon::Exclamation);
  EXPECT_EQ(desktop.Boxes()[0].text, text);
  // The same words on standard error, each line once, for whoever started it from a terminal.
  EXPECT_NE(err.find("win16: SCSI Device Access: /dev/sg1 (KETRA CDR-880): it opens only for "
                     "reading.\n"),
            std::string::npos)
      << err;
  // First and last match at the same position mean that the line was printed once.
  EXPECT_EQ(err.find("/dev/sg1 (KETRA"), err.rfind("/dev/sg1 (KETRA")) << err;
  EXPECT_NE(err.find("sg: /dev/sg1: read-only, skipped"), std::string::npos) << err;
  EXPECT_NE(err.find("sg: /dev/sg3: cannot open (Permission denied), skipped"), std::string::npos)
      << err;

  // Only the disk is there; the read-only opens were closed again at once.
  EXPECT_EQ(aspi.supportInfo(), 0x0101);
  // Descriptors 4 and 6 are the read-only opens of sg1 and sg4; the disk's 3 stays open for use.
  EXPECT_EQ(fake.closed, (std::vector<int>{4, 6}));
  std::vector<BYTE> piece(64, 0);
  SrbExec srb = MakeExec(0, 1, WriteBuffer(0, 64, 0x80), SRB_DIR_OUT, piece.data(), 64);
  EXPECT_EQ(Run(srb), SS_ERR);
  EXPECT_EQ(srb.haStatus, HASTAT_SEL_TO);
  EXPECT_TRUE(fake.sent.empty());
}

TEST_F(SgBusTest, OneDriveIsToldOfInTheSingular) {
  fake.rawio = false;
  fake.nodes = {{"/dev/sg0", -EACCES, 3, Id(0, 1, 5), {"cdrom", true, 5, "KETRA CDR-420"}}};
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(aspi.Load());
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(desktop.Boxes().size(), 1u);
  EXPECT_EQ(desktop.Boxes()[0].text,
            "This drive cannot be updated from your account, so it is not listed:\n\n"
            "/dev/sg0 (KETRA CDR-420): it opens only for reading.\n\n"
            "A firmware update needs read-write access to the drive's device node.\n\n"
            "The group \"cdrom\" may read and write /dev/sg0: add your account to it (sudo "
            "usermod -aG cdrom $USER) and log in again.");
  // A load that finds no usable device still succeeds, with an adapter count of 0.
  EXPECT_EQ(aspi.supportInfo(), 0x0100);
}

TEST_F(SgBusTest, AScanWithNothingToTellShowsNoBox) {
  // One drive opens for writing and the closed node is a disk, so neither gives a reason for a
  // notice.
  fake.nodes = {{"/dev/sg0", 3, 3, Id(0, 0, 5)},
                {"/dev/sg1", -EACCES, -EACCES, Id(0, 1, 0), {"disk", true, 0, "ATA DISK"}}};
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(aspi.Load());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(desktop.Boxes().empty());
}

// No node at all is no load failure: the requester finds no drive and says so, after the
// driver's word on why.
TEST_F(SgBusTest, NoNodeAtAllIsToldWithItsLikelyCause) {
  struct Case {
    bool driverPresent;
    const char* text;
  } cases[] = {
      {false,
       "No SCSI device can be reached: the Linux SCSI generic driver (sg) is not loaded.\n\n"
       "Load it with \"sudo modprobe sg\", or add the line \"sg\" to /etc/modules to have it "
       "loaded at every start."},
      {true,
       "The Linux SCSI generic driver (sg) reports no device: no SCSI drive is attached or "
       "switched on."},
  };
  fake.nodes.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driverPresent);
    fake.driverPresent = c.driverPresent;
    // The desktop is shared by both rounds, so the first round's box must go before boxes are
    // counted again.
    desktop.ClearBoxes();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(aspi.Load());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(aspi.supportInfo(), 0x0100);
    ASSERT_EQ(desktop.Boxes().size(), 1u);
    EXPECT_EQ(desktop.Boxes()[0].text, c.text);
    // The first 40 characters are enough to recognise the message and lie before its first line
    // break.
    EXPECT_NE(
        err.find(std::string("win16: SCSI Device Access: ") + std::string(c.text).substr(0, 40)),
        std::string::npos)
        << err;
    // Unloading makes the next round scan afresh with the other driver state.
    aspi.Free();
  }
}

// A USB 2 adapter's host: 120 KiB a request (max_hw_sectors_kb), as a Debian 6.1 guest showed it.
SgQueueLimits Usb2Limits() {
  SgQueueLimits q;
  q.maxHwSectorsKb = 120;
  q.maxSectorsKb = 120;
  q.maxSegments = 2048;
  q.maxSegmentSize = 65536;
  q.scatterElemSize = 32768;
  return q;
}

// A request above the host's limit would fail in SG_IO with EINVAL or ENOMEM depending on the
// host; it is refused before, with one status whatever the host, and the user hears once why.
TEST_F(SgBusTest, ARequestAboveTheHostsLimitIsRefusedBeforeSgIoAndToldOnce) {
  fake.nodes = {{"/dev/sg5", 3, 3, Id(9, 0, 5), {"cdrom", true, 5, "VOSKEL WR-24"}, Usb2Limits()},
                {"/dev/sg1", 4, 4, Id(0, 3, 5)}};  // nothing known of its limit
  MutableSystemProfile().trace = "aspi";
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(aspi.Load());

  // The host adapter inquiry reports the limit (bytes 4-7 of its unique parameters).
  SrbHaInquiry ha{};
  ha.haId = 1;  // scsi9
  EXPECT_EQ(aspi.send(&ha), SS_COMP);
  EXPECT_EQ(std::string(ha.haIdentifier, 5), "scsi9");
  EXPECT_EQ(ha.haUnique[3], 8);
  DWORD reported =
      ha.haUnique[4] | ha.haUnique[5] << 8 | ha.haUnique[6] << 16 | DWORD(ha.haUnique[7]) << 24;
  EXPECT_EQ(reported, 122880u);
  ha = {};
  EXPECT_EQ(aspi.send(&ha), SS_COMP);
  EXPECT_EQ(ha.haUnique[4] | ha.haUnique[5] | ha.haUnique[6] | ha.haUnique[7], 0);

  std::vector<BYTE> image(262190, 0x5A);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SrbExec srb = MakeExec(1, 0, WriteBuffer(0, 262190, 0x80), SRB_DIR_OUT, image.data(), 262190);
    EXPECT_EQ(aspi.send(&srb), SS_BUFFER_TOO_BIG);
    EXPECT_EQ(AspiLoadStatus(&srb.status), SS_BUFFER_TOO_BIG);
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  MutableSystemProfile().trace.clear();
  EXPECT_TRUE(fake.sent.empty());
  const std::string text =
      "A request of 262190 bytes to /dev/sg5 (VOSKEL WR-24) was not sent: the host adapter the "
      "drive is attached through takes at most 122880 bytes (120 KiB) in one request. Nothing "
      "went to the drive.";
  ASSERT_EQ(desktop.Boxes().size(), 1u);  // once, not at the second attempt
  EXPECT_EQ(desktop.Boxes()[0].caption, "SCSI Device Access");
  EXPECT_EQ(desktop.Boxes()[0].text, text);
  EXPECT_NE(err.find("win16: SCSI Device Access: " + text + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find("sg: /dev/sg5 is 1:0:0 (scsi9, type 5, at most 122880 bytes a request)"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("sg: /dev/sg5: 262190 bytes is more than the host takes (122880), not sent"),
            std::string::npos)
      << err;

  // Up to the limit, and on a host whose limit is unknown, requests go through.
  fake.answers.push_back({});
  fake.answers.push_back({});
  SrbExec srb = MakeExec(1, 0, WriteBuffer(0, 122880, 0xC0), SRB_DIR_OUT, image.data(), 122880);
  EXPECT_EQ(Run(srb), SS_COMP);
  srb = MakeExec(0, 3, WriteBuffer(0, 262190, 0x80), SRB_DIR_OUT, image.data(), 262190);
  EXPECT_EQ(Run(srb), SS_COMP);
  ASSERT_EQ(fake.sent.size(), 2u);
  EXPECT_EQ(fake.sent[0].dataLength, 122880u);
  EXPECT_EQ(fake.sent[1].dataLength, 262190u);
}

// A drive pulled out in the middle of a command leaves whatever host status the disconnect
// gave; once its device is gone, the requester hears that it does not answer.
TEST_F(SgBusTest, AFailureAfterWhichTheDeviceIsGoneIsASelectionTimeOut) {
  fake.nodes = {{"/dev/sg5", 3, 3, Id(9, 0, 5), {}, Usb2Limits(), true},
                {"/dev/sg1", 4, 4, Id(0, 3, 5)}};
  ASSERT_TRUE(aspi.Load());
  struct Case {
    const char* what;
    BYTE ha;
    BYTE target;
    RecordedAnswer answer;
    BYTE haStatus;
  } cases[] = {
      {"host error, gone", 1, 0, {0, 0, 0x07, 0, {}, {}}, HASTAT_SEL_TO},
      {"bus reset, gone", 1, 0, {0, 0, 0x08, 0, {}, {}}, HASTAT_SEL_TO},
      {"I/O error, gone", 1, 0, {-EIO, 0, 0, 0, {}, {}}, HASTAT_SEL_TO},
      {"no such device", 0, 3, {-ENODEV, 0, 0, 0, {}, {}}, HASTAT_SEL_TO},
      {"host error, still there", 0, 3, {0, 0, 0x07, 0, {}, {}}, HASTAT_PHASE_ERR},
  };
  std::vector<BYTE> piece(8192, 0);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.answers.push_back(c.answer);
    SrbExec srb =
        MakeExec(c.ha, c.target, WriteBuffer(0, 8192, 0xC0), SRB_DIR_OUT, piece.data(), 8192);
    EXPECT_EQ(Run(srb), SS_ERR);
    EXPECT_EQ(srb.haStatus, c.haStatus);
  }
  // A CHECK CONDITION came from the drive itself: it is there, whatever sysfs says.
  fake.answers.push_back({0, 0x02, 0, 0x08, {0x70, 0, 0x05, 0, 0, 0, 0, 10}, {}});
  SrbExec srb = MakeExec(1, 0, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_ERR);
  EXPECT_EQ(srb.haStatus, 0);
  EXPECT_EQ(SenseKey(srb), 5);
}

// By default a drive that does not answer INQUIRY or TEST UNIT READY is given up after 10 s (a
// scan waits for each drive in turn); any other command has the whole minute.
TEST_F(SgBusTest, TheQuickCommandsHaveTheShortTimeOutByDefault) {
  ASSERT_TRUE(aspi.Load());
  std::array<BYTE, 58> a{};
  struct {
    SrbExec srb;
    unsigned timeout;
  } cases[] = {
      {MakeExec(0, 7, Inquiry(), SRB_DIR_IN, a.data(), 58), 10000},
      {MakeExec(0, 7, TestUnitReady()), 10000},
      {MakeExec(0, 7, {0x1B, 0, 0, 0, 1, 0}), 60000},  // START STOP UNIT
  };
  for (auto& c : cases) {
    fake.answers.push_back({});
    EXPECT_EQ(Run(c.srb), SS_COMP);
    ASSERT_FALSE(fake.sent.empty());
    EXPECT_EQ(fake.sent.back().timeout, c.timeout) << int(fake.sent.back().cdb[0]);
  }
}

TEST_F(SgBusTest, TheProfileSetsTheTimeOutsGivenToTheKernel) {
  SystemProfile saved = GetSystemProfile();
  MutableSystemProfile().sgTimeout = 5;
  MutableSystemProfile().sgDownloadTimeout = 7;
  ASSERT_TRUE(aspi.Load());
  // Restored before any request is sent: the time-outs checked below must therefore have been
  // taken over during the load.
  MutableSystemProfile() = saved;
  fake.answers.push_back({});
  fake.answers.push_back({});
  SrbExec srb = MakeExec(0, 7, TestUnitReady());
  EXPECT_EQ(Run(srb), SS_COMP);
  std::vector<BYTE> piece(64, 0);
  srb = MakeExec(0, 7, WriteBuffer(0, 64, 0x80), SRB_DIR_OUT, piece.data(), 64);
  EXPECT_EQ(Run(srb), SS_COMP);
  ASSERT_EQ(fake.sent.size(), 2u);
  // The profile counts in seconds and the kernel in milliseconds, so 5 becomes 5000. WRITE BUFFER
  // gets the separate download value, 7 seconds.
  EXPECT_EQ(fake.sent[0].timeout, 5000u);
  EXPECT_EQ(fake.sent[1].timeout, 7000u);
}

}  // namespace
}  // namespace win16::drivers::testing
