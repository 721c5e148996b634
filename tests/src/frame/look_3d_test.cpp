// Tests of the 3-D look: every version branch, and each way the CTL3DV2 library can fail.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "frame/frame_values.h"
#include "frame/look_3d.h"
#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"

namespace {

const win16::ResourceTable kNoResources = {nullptr, 0};

std::vector<bool> lookChanges;
std::vector<std::string> missingModules;

void RecordLook(HINSTANCE, bool on) {
  lookChanges.push_back(on);
}
void RecordMissing(const char* fileName) {
  missingModules.emplace_back(fileName);
}

class Look3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance_ = win16::CreateModuleInstance(&kNoResources);
    SetAppInstance(instance_);
    lookChanges.clear();
    missingModules.clear();
    win16::drivers::SetCtl3dLookHook(&RecordLook);
    win16::SetMissingModuleNotifier(&RecordMissing);
    SetErrorMode(0);
  }
  void TearDown() override {
    Disable3D();
    win16::drivers::SetCtl3dLookHook(nullptr);
    win16::SetMissingModuleNotifier(nullptr);
    win16::DestroyModuleInstance(instance_);
    SetAppInstance(HINSTANCE());
  }
  void Configure(WORD version, WORD winFlags, bool guiFont, const char* ctl3d) {
    win16::SystemProfile& p = win16::MutableSystemProfile();
    p.version = version;
    p.winFlags = winFlags;
    p.hasGuiFont = guiFont;
    p.ctl3d = ctl3d;
    win16::gdi::ResetGdi();
    win16::RegisterDrivers();
  }
  static bool LibraryLoaded() { return static_cast<bool>(GetModuleHandle("CTL3DV2.DLL")); }

  HINSTANCE instance_;
};

struct BranchCase {
  const char* name;
  WORD version;
  WORD winFlags;
  bool guiFont;
  const char* ctl3d;
  bool has3D;
  bool libraryKept;
};

void PrintTo(const BranchCase& c, std::ostream* os) {
  *os << c.name;
}

class Look3DBranchTest : public Look3DTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(Look3DBranchTest, EnablesTheRightLook) {
  const BranchCase& c = GetParam();
  Configure(c.version, c.winFlags, c.guiFont, c.ctl3d);
  Enable3D();
  EXPECT_EQ(Has3D() != 0, c.has3D);
  EXPECT_EQ(LibraryLoaded(), c.libraryKept);
  // The library's look is on exactly when it was kept.
  EXPECT_EQ(lookChanges, c.libraryKept ? std::vector<bool>{true} : std::vector<bool>{});
  // A missing library never brings up the system's own box.
  EXPECT_TRUE(missingModules.empty());
  // The error mode is back as it was.
  EXPECT_EQ(SetErrorMode(0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, Look3DBranchTest,
    ::testing::Values(
        BranchCase{"v778_builtin", 0x0A03, 0x0020, true, "builtin", true, true},
        BranchCase{"v778_missing", 0x0A03, 0x0020, true, "none", false, false},
        BranchCase{"v778_fail_register", 0x0A03, 0x0020, true, "fail-register", false, false},
        BranchCase{"v778_fail_autosubclass", 0x0A03, 0x0020, true, "fail-autosubclass", false,
                   false},
        BranchCase{"v778_missing_export", 0x0A03, 0x0020, true, "missing-export", false, false},
        // 3.10 with newer-system flags but no GUI font: 3.51, no 3-D look at all.
        BranchCase{"v819", 0x0A03, 0x4020, false, "builtin", false, false},
        BranchCase{"v863", 0x5F03, 0x4020, true, "builtin", true, false},
        BranchCase{"v864", 0x0A03, 0x4020, true, "builtin", true, false}),
    [](const ::testing::TestParamInfo<BranchCase>& info) { return std::string(info.param.name); });

TEST_F(Look3DTest, DisableUndoesTheLibraryOnce) {
  Configure(0x0A03, 0x0020, true, "builtin");
  Enable3D();
  Enable3D();  // already on: nothing more
  ASSERT_TRUE(LibraryLoaded());
  Disable3D();
  EXPECT_FALSE(Has3D());
  EXPECT_FALSE(LibraryLoaded());
  EXPECT_EQ(lookChanges, (std::vector<bool>{true, false}));
  Disable3D();
  EXPECT_EQ(lookChanges, (std::vector<bool>{true, false}));
}

TEST_F(Look3DTest, ErrorModeIsRestoredForLaterLoads) {
  Configure(0x0A03, 0x0020, true, "none");
  Enable3D();
  EXPECT_TRUE(missingModules.empty());
  // The mode is back to 0, so a later missing library is announced again.
  LoadLibrary("NOSUCH.DLL");
  EXPECT_EQ(missingModules.size(), 1u);
}

}  // namespace
