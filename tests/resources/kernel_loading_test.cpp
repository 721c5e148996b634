// The updater's resources as the program reads them: through LoadString and FindResource.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/resources/app_strings.h"
#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"

namespace {

// Reads the resources through the kernel calls the program uses and compares the results with the
// expected texts and with the compiled table itself. Each test gets its own module instance.
// Binary resources follow the order find, size, load, lock, compare, unlock, free.
class AppResourcesThroughKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    instance_ = win16::CreateModuleInstance(&win16AppResources);
    ASSERT_TRUE(instance_);
  }
  void TearDown() override { win16::DestroyModuleInstance(instance_); }

  HINSTANCE instance_;
};

TEST_F(AppResourcesThroughKernel, LoadStringGivesEveryText) {
  for (const testing_rc::StringCase& c : testing_rc::kStrings) {
    char buffer[512];
    // Filled with a non-zero byte so that a terminator LoadString failed to write shows up as
    // trailing x's, not as a lucky zero.
    std::memset(buffer, 'x', sizeof buffer);
    int length = LoadString(instance_, c.id, buffer, sizeof buffer);
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << c.id;
    EXPECT_STREQ(buffer, c.text) << c.id;
  }
}

TEST_F(AppResourcesThroughKernel, DialogsIconAndDataAreFoundByTypeAndId) {
  struct Case {
    WORD id;
    LPCSTR type;
  } cases[] = {
      {6000, RT_DIALOG},
      {6001, RT_DIALOG},
      {6002, RT_DIALOG},
      {15000, RT_GROUP_ICON},
      {19000, MAKEINTRESOURCE(30000)},
      {19001, MAKEINTRESOURCE(30000)},
      {19002, MAKEINTRESOURCE(30000)},
  };
  for (const Case& c : cases) {
    HRSRC found = FindResource(instance_, MAKEINTRESOURCE(c.id), c.type);
    ASSERT_TRUE(found) << c.id;
    DWORD size = SizeofResource(instance_, found);
    HGLOBAL loaded = LoadResource(instance_, found);
    ASSERT_TRUE(loaded) << c.id;
    const auto* data = static_cast<const BYTE*>(LockResource(loaded));
    ASSERT_NE(data, nullptr) << c.id;
    const win16::ResourceEntry* entry = nullptr;
    for (size_t i = 0; i < win16AppResources.count; ++i) {
      const win16::ResourceEntry& e = win16AppResources.entries[i];
      // The type travels as a pointer made from an integer, so it is turned back into its number
      // to match the table.
      if (e.id == c.id && e.typeId == RESOURCE_ID(c.type)) {
        entry = &e;
      }
    }
    ASSERT_NE(entry, nullptr) << c.id;
    // The kernel reports sizes rounded up to 16 bytes: a 24-byte filter list gives (24 + 15) / 16
    // * 16 = 32.
    EXPECT_EQ(size, (entry->size + 15) / 16 * 16) << c.id;
    // Only the real bytes are compared; what fills the rounded-up tail is not checked.
    EXPECT_EQ(std::memcmp(data, entry->data, entry->size), 0) << c.id;
    GlobalUnlock(loaded);
    FreeResource(loaded);
  }
}

}  // namespace
