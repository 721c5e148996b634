// Reading virtual-bus.ini and its Fault lines: values, defaults and the errors reported.
#include <gtest/gtest.h>

#include "win16/drivers/aspi_virtual/bus_config.h"
#include "win16/drivers/aspi_virtual/fault.h"

namespace win16::drivers {
namespace {

// Feeds literal INI text to ParseBusConfig and single fault lines to ParseFault, then checks
// either the filled structure or the error string. Both parsers return a bool and hand back result
// and error through reference parameters, so no file on disk is needed. The accepted text leaves
// many keys out to pin their defaults, while the rejected texts show which rule is broken and how
// the message names the place.
TEST(BusConfigTest, ReadsAdaptersDevicesAndDefaults) {
  BusConfig bus;
  std::string error;
  ASSERT_TRUE(
      ParseBusConfig("[Bus]\nAdapters=2\nStateFile=state.ini\n[Adapter1]\nHostId=3\nName=SECOND\n"
                     "[Device1.0]\nType=0x25\nVendor=KETRA\nRevision=1\nDate=89/12/31\n"
                     "Fault=TUR nth=1 busy=2\nFault=ANY every host=11\n",
                     "/bus", bus, error))
      << error;
  ASSERT_EQ(bus.adapters.size(), 2u);
  // Adapter 0 has no section of its own, so this is the default host ID.
  EXPECT_EQ(bus.adapters[0].hostId, 7);
  EXPECT_EQ(bus.adapters[1].hostId, 3);
  EXPECT_EQ(bus.adapters[1].name, "SECOND");
  // A relative StateFile is joined to the folder passed as the second argument, here "/bus".
  EXPECT_EQ(bus.stateFile, "/bus/state.ini");
  ASSERT_EQ(bus.devices.size(), 1u);
  const DeviceConfig& d = bus.devices[0];
  EXPECT_EQ(d.type, 0x25);
  // The revision is padded with blanks to four characters.
  EXPECT_EQ(d.revision, "1   ");
  // Date digits are packed two to a byte: "89" becomes 0x89, not the number 89.
  EXPECT_EQ(d.date, (std::array<BYTE, 3>{0x89, 0x12, 0x31}));
  EXPECT_EQ(d.inquiryLength, 58u);
  EXPECT_FALSE(d.disc);
  ASSERT_EQ(d.faults.size(), 2u);
  EXPECT_EQ(d.faults[0].busyRun, 2u);
  // The host code is read as hexadecimal, so "host=11" gives 0x11 (17).
  EXPECT_EQ(*d.faults[1].host, 0x11);
}

TEST(BusConfigTest, ReportsTheLineOfABadSetting) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Lines count from 1 and include the section headers. With Adapters=1, target 7 is refused
  // because it is the adapter's default host ID, and Device1.2 because adapter 1 does not exist.
  const Case cases[] = {
      {"[Device0.1]\n", "[Bus] Adapters"},
      {"[Bus]\nAdapters=9\n", "[Bus] Adapters"},
      {"[Bus]\nAdapters=1\n[Device0.7]\n", "line 3: [Device0.7] names no free target"},
      {"[Bus]\nAdapters=1\n[Device1.2]\n", "line 3: [Device1.2] names no free target"},
      {"[Bus]\nAdapters=1\n[Device0.8]\n", "line 3:"},
      {"[Bus]\nAdapters=1\n[Device0.1]\nVendor=ABCDEFGHI\n", "line 4: bad value for Vendor"},
      {"[Bus]\nAdapters=1\n[Device0.1]\nDate=97/6/30\n", "line 4: bad value for Date"},
      {"[Bus]\nAdapters=1\n[Device0.1]\nDisc=2\n", "line 4: bad value for Disc"},
      {"[Bus]\nAdapters=1\n[Device0.1]\nInquiryLength=4\n", "line 4: bad value"},
      {"[Bus]\nAdapters=1\n[Device0.1]\nFault=TUR\n", "line 4: a fault needs"},
      {"[Bus]\nAdapters=1\n[Adapter0]\nHostId=8\n", "line 4: bad adapter setting"},
      {"[Bus]\nAdapters=1\n[Device0.1]\n[Device0.1]\n", "line 4: [Device0.1] appears twice"},
      {"[Bus]\nAdapters=1\nnonsense\n", "line 3: expected key=value"},
  };
  for (const Case& c : cases) {
    BusConfig bus;
    std::string error;
    EXPECT_FALSE(ParseBusConfig(c.text, ".", bus, error)) << c.text;
    // Only a part of the message has to match, so its wording may grow around these fragments.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(FaultTest, ParsesTriggersAndEffects) {
  Fault f;
  std::string error;
  // Command names match in lower case too, the 0x prefix is optional, and a sense value without a
  // third part leaves ascq at 0.
  ASSERT_TRUE(ParseFault("writebuffer piece=3 sense=0x03/0c target=02 status=04", f, error));
  EXPECT_EQ(f.command, FaultCommand::WriteBuffer);
  EXPECT_EQ(f.trigger, FaultTrigger::Piece);
  EXPECT_EQ(f.n, 3u);
  EXPECT_TRUE(f.hasSense);
  EXPECT_EQ(f.senseByte, 0x03);
  EXPECT_EQ(f.asc, 0x0C);
  EXPECT_EQ(f.ascq, 0x00);
  EXPECT_EQ(*f.target, 2);
  EXPECT_EQ(*f.status, 4);

  const char* bad[] = {
      "",                          // nothing
      "TUR nth=1",                 // no effect
      "READ nth=1 busy=1",         // unknown command
      "TUR nth=0 busy=1",          // occurrences count from 1
      "TUR sometimes busy=1",      // unknown trigger
      "TUR piece=1 busy=1",        // pieces belong to WRITE BUFFER
      "TUR every status=100",      // not a byte
      "TUR every sense=5/24/0/1",  // too many parts
      "TUR every busy=2 host=11",  // runs stand alone
      "TUR every busy=2 ua=2",
      "TUR every colour=red",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(ParseFault(text, f, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace win16::drivers
