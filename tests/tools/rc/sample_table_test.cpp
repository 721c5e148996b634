// The table that win16_add_resources builds into this test holds what the compiler produced.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/rc/script_parser.h"
#include "win16/kernel/resource_table.h"

// Compiles the sample script again at run time and compares the result with the table linked into
// the program, so a name, number or byte altered on its way through the generated source shows up.
// One test walks both lists by index, which also fixes their order; the other finds two entries by
// content.
extern const win16::ResourceTable rcSampleResources;

namespace {

// A std::string cannot be built from null, which is how the table marks an absent name; the parser
// uses an empty string.
std::string OrEmpty(const char* s) {
  return s ? s : "";
}

TEST(SampleTable, MatchesTheCompiledScriptEntryForEntry) {
  rc::CompiledScript script = rc::CompileScript(RC_SAMPLE_SCRIPT, {});
  // Stops the test on a mismatch, because the loop indexes both lists with one counter.
  ASSERT_EQ(rcSampleResources.count, script.resources.size());
  ASSERT_EQ(script.resources.size(), 7u);
  for (size_t i = 0; i < script.resources.size(); ++i) {
    const rc::Resource& want = script.resources[i];
    const win16::ResourceEntry& got = rcSampleResources.entries[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(OrEmpty(got.typeName), want.typeName);
    // OrEmpty makes null and "" look alike, so this checks that an absent name really is null.
    EXPECT_EQ(got.typeName == nullptr, want.typeName.empty());
    EXPECT_EQ(got.typeId, want.typeId);
    EXPECT_EQ(OrEmpty(got.name), want.name);
    EXPECT_EQ(got.name == nullptr, want.name.empty());
    EXPECT_EQ(got.id, want.id);
    ASSERT_EQ(got.size, want.data.size());
    // Even an entry of size 0 must have a data pointer.
    ASSERT_NE(got.data, nullptr);
    if (!want.data.empty()) {
      EXPECT_EQ(std::memcmp(got.data, want.data.data(), want.data.size()), 0);
    }
  }
}

TEST(SampleTable, NamesWithAwkwardCharactersSurviveTheGeneratedSource) {
  bool foundOdd = false, foundCustom = false;
  for (size_t i = 0; i < rcSampleResources.count; ++i) {
    const win16::ResourceEntry& e = rcSampleResources.entries[i];
    // Written unescaped into a C++ literal, the quote would end it and the two question marks
    // could begin a trigraph.
    foundOdd = foundOdd || (e.name && std::string(e.name) == "ODD\"NAME??" && e.typeId == 10);
    foundCustom = foundCustom || (e.typeName && std::string(e.typeName) == "CUSTOM" && e.id == 5);
  }
  EXPECT_TRUE(foundOdd);
  EXPECT_TRUE(foundCustom);
}

}  // namespace
