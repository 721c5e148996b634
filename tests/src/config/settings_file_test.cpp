// Which file the settings come from, and the two reads over it.
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/src/download/engine_test_support.h"
#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"

namespace {

// A resource table holding only string 12000 (or nothing), as a program with another rule has.
struct RuleTable {
  explicit RuleTable(const char* rule) {
    // The entry points at the rule text and the table at the entry, nothing is copied here, so
    // this object and the text must both stay in place while an instance uses the table. The
    // length counts the terminator: "+" is stored as 2 bytes.
    if (rule) {
      entry = {nullptr,
               6,
               nullptr,
               12000,
               reinterpret_cast<const BYTE*>(rule),
               static_cast<DWORD>(std::strlen(rule) + 1)};
      table = {&entry, 1};
    } else {
      table = {nullptr, 0};
    }
  }
  win16::ResourceEntry entry{};
  win16::ResourceTable table{};
};

TEST(SettingsFilePath, TheRuleOfString12000) {
  struct Case {
    const char* rule;  // null: no string 12000
    const char* path;
  };
  // A leading "+" means the program's own folder: alone it takes the default name, with text
  // behind it that text becomes the name. Without "+" the string is the whole path, and without a
  // string only the bare default name is left.
  const Case cases[] = {
      {"+", "C:\\UPD\\ZELNORAK.INI"},
      {nullptr, "ZELNORAK.INI"},
      {"+OTHER.CFG", "C:\\UPD\\OTHER.CFG"},
      {"D:\\CFG\\UNITS.INI", "D:\\CFG\\UNITS.INI"},
  };
  for (const Case& c : cases) {
    // Declared before the sandbox so that it is destroyed after it; the sandbox's instance is
    // created over this table.
    RuleTable rule(c.rule);
    engine_test::ProgramSandbox sandbox(&rule.table);
    char path[200];
    EXPECT_EQ(SettingsFilePath(path, sizeof(path)), path);
    EXPECT_STREQ(path, c.path) << (c.rule ? c.rule : "(none)");
  }
}

TEST(SettingsFilePath, CutToTheCallersBuffer) {
  engine_test::ProgramSandbox sandbox;
  // The full path has 19 characters, so 20 is the first size that holds it whole. Size 19 loses
  // the last letter, and size 1 leaves only the terminator.
  for (int size : {1, 2, 8, 19, 20}) {
    char path[32];
    std::memset(path, 'x', sizeof(path));
    SettingsFilePath(path, size);
    EXPECT_EQ(std::string(path), std::string("C:\\UPD\\ZELNORAK.INI").substr(0, size - 1));
    EXPECT_EQ(path[size], 'x') << "nothing written behind the buffer";
  }
}

TEST(SettingsReads, KeysValuesAndDefaults) {
  engine_test::ProgramSandbox sandbox;
  sandbox.WriteSettings(
      "[ValidUnits]\nfirst=KETRA,CDR-420,1\nsecond=KETRA,CDR-840,2\n"
      "[SegmentNames]\n1=Model A\n");
  char list[64];
  int count = ReadSectionKeys(MAKEINTRESOURCE(12001), list, sizeof(list));
  EXPECT_GT(count, 0);
  // The keys come back to back, each with its own NUL: 5 + 1 + 6 + 1 = 13 bytes. One more NUL at
  // index 13 closes the list. The explicit length is needed because a plain literal would end at
  // the first NUL.
  EXPECT_EQ(std::string(list, 13), std::string("first\0second\0", 13));
  EXPECT_EQ(list[13], '\0');

  char value[128];
  EXPECT_EQ(ReadKeyValue(MAKEINTRESOURCE(12001), "second", nullptr, value, sizeof(value)), 15);
  EXPECT_STREQ(value, "KETRA,CDR-840,2");
  // Room for 6 gives 5 characters and the terminator, so "Model A" is cut to "Model" and the
  // result counts what was stored.
  EXPECT_EQ(ReadKeyValue("SegmentNames", "1", nullptr, value, 6), 5);
  EXPECT_STREQ(value, "Model");

  // Missing sections and keys: the default, or the empty text.
  EXPECT_EQ(ReadSectionKeys("NoSuchSection", list, sizeof(list)), 0);
  EXPECT_EQ(list[0], '\0');
  EXPECT_EQ(ReadKeyValue("NoSuchSection", "1", nullptr, value, sizeof(value)), 0);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(ReadKeyValue(MAKEINTRESOURCE(12002), "9", "fallback", value, sizeof(value)), 8);
  EXPECT_STREQ(value, "fallback");
  // The default may be a string id as well; its text is then loaded from the program's resources.
  ReadKeyValue(MAKEINTRESOURCE(12002), "9", MAKEINTRESOURCE(14000), value, sizeof(value));
  EXPECT_STREQ(value, "Ketra CD-R Firmware Updater");
}

TEST(SettingsReads, AnIdWithoutItsStringReadsNothing) {
  win16::testing::TestDesktop desktop;
  engine_test::ProgramSandbox sandbox;
  sandbox.WriteSettings("[SegmentNames]\n1=Model A\n");
  // Filled beforehand, so an empty text afterwards proves that the failed read wrote to the
  // buffer.
  char list[64] = "untouched";
  EXPECT_EQ(ReadSectionKeys(MAKEINTRESOURCE(12999), list, sizeof(list)), 0);
  EXPECT_EQ(list[0], '\0');
  char value[64] = "untouched";
  EXPECT_EQ(
      ReadKeyValue(MAKEINTRESOURCE(12002), MAKEINTRESOURCE(12998), nullptr, value, sizeof(value)),
      0);
  EXPECT_STREQ(value, "");
  // One box for each failed read. In the second read the section id 12002 resolves, so the message
  // names the key's id.
  ASSERT_EQ(desktop.Boxes().size(), 2u);
  EXPECT_EQ(desktop.Boxes()[0].text, "can't load string (ID:12999).");
  EXPECT_EQ(desktop.Boxes()[1].text, "can't load string (ID:12998).");
}

}  // namespace
