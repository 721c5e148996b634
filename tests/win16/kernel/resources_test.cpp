// Resources over a hand-written table: finding, loading padded blocks, sizes, strings.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/private/memory_testing.h"

namespace {

const char kLoadString[] = "can't load string (ID:%d).";
const char kName[] = "Ketra CD-R Firmware Updater";
// The literal's own terminator is the extra NUL: 17 bytes for the first text, 6 for the second and
// 1 more make 24.
const BYTE kFilter[] = "HEX File (*.hex)\0*.hex\0";  // pairs ended by one more NUL
// Not const, because SetUp fills it. The table stores only its address, so it sees the filled
// bytes.
BYTE kDialog[300];
const BYTE kIcon[] = {0, 0, 1, 0, 1, 0};

// A row gives the type as text or number, then the name as text or number, then the bytes and
// their size. The unused half of each pair is null or 0.
const win16::ResourceEntry kEntries[] = {
    {nullptr, 6, nullptr, 11001, reinterpret_cast<const BYTE*>(kLoadString), sizeof(kLoadString)},
    {nullptr, 6, nullptr, 14000, reinterpret_cast<const BYTE*>(kName), sizeof(kName)},
    {nullptr, 5, nullptr, 6001, kDialog, sizeof(kDialog)},
    {nullptr, 30000, nullptr, 19001, kFilter, sizeof(kFilter)},
    {nullptr, 14, "APPICON", 0, kIcon, sizeof(kIcon)},
    {"FONTS", 0, nullptr, 7, kIcon, 3},
};
const win16::ResourceTable kTable = {kEntries, sizeof(kEntries) / sizeof(kEntries[0])};

// Gives each test its own module instance over the one shared table.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < sizeof(kDialog); ++i) {
      // The pattern starts at 1 and wraps to 0 at index 255, so the first byte differs from zeroed
      // memory.
      kDialog[i] = static_cast<BYTE>(i + 1);
    }
    instance_ = win16::CreateModuleInstance(&kTable);
  }
  void TearDown() override {
    win16::DestroyModuleInstance(instance_);
    // Clears a failure that a test armed, so that it cannot reach the next test's allocations.
    win16::testing::FailGlobalAllocation(0);
  }
  HINSTANCE instance_;
};

TEST_F(Resources, FindByIdTextAndNumberText) {
  // A type or name may be a number, "#" with digits, or a text compared without case. "#60x1" is
  // not a number and matches nothing, and "APPICON" is stored as a group icon, so asking for
  // RT_ICON misses it.
  struct Row {
    LPCSTR name;
    LPCSTR type;
    bool found;
  } rows[] = {
      {MAKEINTRESOURCE(6001), RT_DIALOG, true},
      {"#6001", RT_DIALOG, true},
      {MAKEINTRESOURCE(6001), "#5", true},
      {"appicon", RT_GROUP_ICON, true},
      {MAKEINTRESOURCE(7), "fonts", true},
      {MAKEINTRESOURCE(19001), MAKEINTRESOURCE(30000), true},
      {MAKEINTRESOURCE(6001), RT_STRING, false},  // the right id of another type
      {MAKEINTRESOURCE(6000), RT_DIALOG, false},
      {"#60x1", RT_DIALOG, false},
      {"APPICON", RT_ICON, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(static_cast<bool>(FindResource(instance_, row.name, row.type)), row.found);
  }
  // Both spellings of the id must give the same handle, not just two valid ones.
  EXPECT_EQ(FindResource(instance_, MAKEINTRESOURCE(6001), RT_DIALOG),
            FindResource(instance_, "#6001", RT_DIALOG));
  EXPECT_FALSE(FindResource(HINSTANCE(), MAKEINTRESOURCE(6001), RT_DIALOG));
  EXPECT_FALSE(FindResource(instance_, nullptr, RT_DIALOG));
}

TEST_F(Resources, LoadedBlockIsPaddedToTheRoundedSize) {
  // Taken before the load, so the last count shows whether FreeResource really released the block.
  size_t liveBefore = win16::testing::LiveGlobalBlocks();
  HRSRC found = FindResource(instance_, MAKEINTRESOURCE(19001), MAKEINTRESOURCE(30000));
  EXPECT_EQ(SizeofResource(instance_, found), 32u);  // 24 bytes rounded up to 16
  HGLOBAL loaded = LoadResource(instance_, found);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(GlobalSize(loaded), 32u);
  auto* data = static_cast<const BYTE*>(LockResource(loaded));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, kFilter, sizeof(kFilter)), 0);
  // The bytes after the resource's own 24 must read as zero up to the rounded size.
  for (size_t i = sizeof(kFilter); i < 32; ++i) {
    EXPECT_EQ(data[i], 0) << i;
  }
  // A loaded resource is a global block: GlobalUnlock balances LockResource.
  EXPECT_EQ(GlobalUnlock(loaded), 0);
  // FALSE means success here; a bad handle gives a nonzero result.
  EXPECT_EQ(FreeResource(loaded), FALSE);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore);

  HRSRC dialog = FindResource(instance_, MAKEINTRESOURCE(6001), RT_DIALOG);
  // 300 bytes need 19 units of 16, which is 304.
  EXPECT_EQ(SizeofResource(instance_, dialog), 304u);
  HRSRC exact = FindResource(instance_, "APPICON", RT_GROUP_ICON);
  EXPECT_EQ(SizeofResource(instance_, exact), 16u);
}

TEST_F(Resources, FailuresReturnZero) {
  HRSRC found = FindResource(instance_, MAKEINTRESOURCE(6001), RT_DIALOG);
  // Armed after the lookup, so that the failure hits the load.
  win16::testing::FailGlobalAllocation(1);
  EXPECT_EQ(LoadResource(instance_, found), HGLOBAL());  // a full heap
  // Built over the same table, yet a handle found through one instance is refused by the other.
  HINSTANCE other = win16::CreateModuleInstance(&kTable);
  EXPECT_EQ(LoadResource(other, found), HGLOBAL());  // a handle from another instance
  EXPECT_EQ(SizeofResource(other, found), 0u);
  win16::DestroyModuleInstance(other);
  // A handle value that no lookup returned.
  EXPECT_EQ(LoadResource(instance_, HRSRC(0xFFF0)), HGLOBAL());
  EXPECT_EQ(LockResource(HGLOBAL()), nullptr);
  EXPECT_NE(FreeResource(HGLOBAL(0xFFF0)), FALSE);
}

TEST_F(Resources, LoadStringCopiesAtMostSizeMinusOne) {
  char buffer[64];
  // The table's size for this text is 28 with its terminator; the returned count leaves the
  // terminator out.
  EXPECT_EQ(LoadString(instance_, 14000, buffer, sizeof(buffer)), 27);
  EXPECT_STREQ(buffer, kName);
  // Six bytes hold five characters and the terminator.
  EXPECT_EQ(LoadString(instance_, 14000, buffer, 6), 5);
  EXPECT_STREQ(buffer, "Ketra");
  EXPECT_EQ(LoadString(instance_, 14000, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  // Old text in the buffer proves that a failed load empties it rather than leaving it alone.
  std::strcpy(buffer, "stale");
  EXPECT_EQ(LoadString(instance_, 12000, buffer, sizeof(buffer)), 0);  // missing: empty text
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "stale");
  EXPECT_EQ(LoadString(HINSTANCE(), 14000, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(instance_, 14000, nullptr, 10), 0);
  // The id exists, but under type 5, and strings are looked up under type 6.
  EXPECT_EQ(LoadString(instance_, 6001, buffer, sizeof(buffer)), 0);  // a dialog is no string
}

}  // namespace
