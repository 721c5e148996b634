// The failure messages: category, code and the settings file's text for the code.
#include "download/scsi_failure.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/src/download/engine_test_support.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"

namespace {

// Each row goes through ReportScsiFailure, and the end message that reaches engine_test::Progress
// is compared by number and by text. The high byte picks the message and the settings section:
// 0x90 gives 11018 and [ASPIErrors], 0xA0 gives 11019 and [HostErrors], 0xB0 gives 11020 and
// [TargetErrors], zero gives 11021 and [SCSIErrors]. The low byte as two hex digits is the key, so
// 0x90E4 looks up E4.
TEST(ScsiFailure, MessageSectionAndKeyByCategory) {
  engine_test::ProgramSandbox sandbox;
  // 82 under [ASPIErrors] and 08 under [TargetErrors] are left out on purpose; their rows expect
  // the code alone.
  sandbox.WriteSettings(
      "[ASPIErrors]\nE4=No driver loaded\n"
      "[HostErrors]\n11=Selection time-out\n"
      "[TargetErrors]\n18=Reservation conflict\n"
      "[SCSIErrors]\n05=Illegal request\n83=Key with flag bits\n06=\n02=Not ready\n");
  struct Case {
    ScsiResult code;
    int message;
    const char* text;
  };
  const Case cases[] = {
      {0x90E4, 11018, "ASPI error (code:E4h, No driver loaded) detected."},
      {0x9082, 11018, "ASPI error (code:82h) detected."},
      {0xA011, 11019, "Host Adapter error (code:11h, Selection time-out) detected."},
      {0xB018, 11020, "Target error (code:18h, Reservation conflict) detected."},
      {0xB008, 11020, "Target error (code:08h) detected."},
      {5, 11021, "SCSI error (code:05h, Illegal request) detected."},
      {0x83, 11021, "SCSI error (code:83h, Key with flag bits) detected."},
      {6, 11021, "SCSI error (code:06h) detected."},  // an empty value adds not even the comma
      {2, 11021, "SCSI error (code:02h, Not ready) detected."},
  };
  for (const Case& c : cases) {
    engine_test::Progress().Begin();
    ReportScsiFailure(c.code);
    // Comparing the whole list also catches a second message for one failure.
    EXPECT_EQ(engine_test::Progress().Ends(), std::vector<int>{c.message}) << std::hex << c.code;
    EXPECT_EQ(engine_test::Progress().EndText(), c.text);
  }
}

TEST(ScsiFailure, WithoutASettingsFileTheCodeAlone) {
  engine_test::ProgramSandbox sandbox;
  engine_test::Progress().Begin();
  ReportScsiFailure(0xA012);
  EXPECT_EQ(engine_test::Progress().EndText(), "Host Adapter error (code:12h) detected.");
}

// A program whose string table lacks the code format 14001.
TEST(ScsiFailure, WithoutTheCodeFormatTheKeyAlone) {
  // Number and text pairs. 11021 is the message, 12006 names the settings section, and 11001
  // reports the absent 14001.
  static const char* const kStrings[][2] = {{"11001", "can't load string (ID:%d)."},
                                            {"11021", "SCSI error (%Fs) detected."},
                                            {"12000", "+"},
                                            {"12006", "SCSIErrors"}};
  // Static, because the static table below points at this array.
  static win16::ResourceEntry entries[4];
  for (int i = 0; i < 4; ++i) {
    entries[i] = {nullptr,
                  6,
                  nullptr,
                  static_cast<WORD>(std::atoi(kStrings[i][0])),
                  reinterpret_cast<const BYTE*>(kStrings[i][1]),
                  static_cast<DWORD>(std::strlen(kStrings[i][1]) + 1)};
  }
  static const win16::ResourceTable table = {entries, 4};
  win16::testing::TestDesktop desktop;
  engine_test::ProgramSandbox sandbox(&table);
  sandbox.WriteSettings("[SCSIErrors]\n05=Illegal request\n");
  engine_test::Progress().Begin();
  ReportScsiFailure(5);
  // The bare key 05 takes the place of "code:05h", and the settings text still follows it.
  EXPECT_EQ(engine_test::Progress().EndText(), "SCSI error (05, Illegal request) detected.");
  ASSERT_EQ(desktop.Boxes().size(), 1u);
  EXPECT_EQ(desktop.Boxes()[0].text, "can't load string (ID:14001).");
}

}  // namespace
