// The state file: identities round-trip, and a write that stops half-way keeps the old state.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "tests/win16/drivers/aspi_test_support.h"
#include "win16/drivers/aspi_virtual/state_file.h"

namespace win16::drivers::testing {
namespace {

TEST(StateFileTest, IdentitiesRoundTripWhateverTheRevisionHolds) {
  TempDir dir;
  IdentityMap ids;
  ids[{0, 2}] = {"1.30", {0x97, 0x09, 0x15}};
  ids[{1, 5}] = {" 2 \"", {0x9A, 0x00, 0xFF}};  // a quote, blanks and bytes that are no BCD
  ids[{1, 6}] = {std::string("\n\0A\x7F", 4), {0, 0, 0}};
  std::string error;
  ASSERT_TRUE(SaveIdentities(dir.File("state.ini"), ids, error)) << error;
  IdentityMap back;
  ASSERT_TRUE(LoadIdentities(dir.File("state.ini"), back, error)) << error;
  EXPECT_EQ(back.size(), 3u);
  for (const auto& [address, id] : ids) {
    EXPECT_EQ(back[address].revision, id.revision);
    EXPECT_EQ(back[address].date, id.date);
  }
}

TEST(StateFileTest, AMissingFileIsAnEmptyStateAndABrokenOneAnError) {
  TempDir dir;
  IdentityMap ids;
  std::string error;
  EXPECT_TRUE(LoadIdentities(dir.File("none.ini"), ids, error));
  EXPECT_TRUE(ids.empty());
  WriteText(dir.File("bad.ini"), "[Device0.1]\nRevision=1.30\nDate=97/09/15\n");  // no quotes
  EXPECT_FALSE(LoadIdentities(dir.File("bad.ini"), ids, error));
  EXPECT_NE(error.find("line 1: bad identity"), std::string::npos) << error;
}

std::string leftBehind;
bool CrashBeforeRename(const std::string& tempPath) {
  leftBehind = tempPath;
  return false;
}

TEST(StateFileTest, AWriteCutShortLeavesTheOldStateWhole) {
  TempDir dir;
  std::string path = dir.File("state.ini");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "old state\n", error));

  // The new text is complete and on disk in the temporary file, but the crash comes first.
  EXPECT_FALSE(WriteFileAtomically(path, "new state\n", error, &CrashBeforeRename));
  EXPECT_EQ(ReadText(path), "old state\n");
  EXPECT_EQ(ReadText(leftBehind), "new state\n");
  EXPECT_EQ(leftBehind.rfind(path + ".", 0), 0u);  // beside the state file

  // A later write still succeeds next to the leftover.
  ASSERT_TRUE(WriteFileAtomically(path, "newer state\n", error));
  EXPECT_EQ(ReadText(path), "newer state\n");
}

// A state file named as long as a folder allows is still written whole, twice: the temporary
// name beside it is cut to fit.
TEST(StateFileTest, TheLongestNameAFolderHoldsIsReplacedLikeAnyOther) {
  TempDir dir;
  std::string path = dir.File(std::string(NAME_MAX, 's'));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "old state\n", error)) << error;
  ASSERT_TRUE(WriteFileAtomically(path, "new state\n", error)) << error;
  EXPECT_EQ(ReadText(path), "new state\n");
}

TEST(StateFileTest, AFolderThatCannotTakeTheFileReportsIt) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/folder/state.ini"), "x", error));
  EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

// A state file's name that holds something other than a file (a pipe here; a device such as
// /dev/null alike) is neither read nor replaced.
TEST(StateFileTest, ANameThatIsNoFileIsNeitherReadNorReplaced) {
  TempDir dir;
  std::string path = dir.File("state.ini");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  IdentityMap ids;
  std::string error;
  EXPECT_FALSE(LoadIdentities(path, ids, error));  // at once: no writer is waited for
  ids[{0, 2}] = {"1.30", {0x97, 0x09, 0x15}};
  EXPECT_FALSE(SaveIdentities(path, ids, error));
  EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace win16::drivers::testing
