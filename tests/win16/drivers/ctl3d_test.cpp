// CTL3DV2.DLL and the driver choice: what LoadLibrary finds for each profile value, and when the
// 3-D look is switched on and off.
#include <utility>

#include "tests/win16/drivers/aspi_test_support.h"
#include "win16/drivers/ctl3d/ctl3d_module.h"
#include "win16/drivers/driver_setup.h"

#include "win16/user/frames/look.h"

namespace win16::drivers::testing {
namespace {

using Ctl3dCall = BOOL (*)(HINSTANCE);

// The look changes reported so far, in call order: the instance's value and whether the look went
// on. It lives at namespace scope because the hook is a plain function without a context argument;
// SetUp empties it for each test.
std::vector<std::pair<WORD, bool>> looks;
void RecordLook(HINSTANCE instance, bool on) {
  looks.emplace_back(instance.value, on);
}

// The step through void (*)() is the form GCC accepts for casts between function types without a
// warning. A name the library does not export comes back as null.
Ctl3dCall Proc(HINSTANCE library, const char* name) {
  return reinterpret_cast<Ctl3dCall>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Each test chooses a profile value and loads the library through LoadWith; the fixture puts the
// profile, hook and module table back afterwards.
class Ctl3dTest : public ::testing::Test {
 protected:
  void SetUp() override {
    looks.clear();
    SetCtl3dLookHook(&RecordLook);
    saved = GetSystemProfile();
  }
  void TearDown() override {
    // Freeing comes first, while the hook and the registered module are still in place, because
    // unloading can itself report looks being switched off.
    if (library) {
      FreeLibrary(library);
    }
    SetCtl3dLookHook(nullptr);
    MutableSystemProfile() = saved;
    UnregisterBuiltinModule("CTL3DV2.DLL");
    UnregisterBuiltinModule("winaspi.dll");
  }
  // Registers the drivers for `ctl3d` and loads the library; false when it is missing.
  bool LoadWith(const std::string& ctl3d) {
    // The value must be set before registration and loading, since it decides what LoadLibrary
    // finds.
    MutableSystemProfile().ctl3d = ctl3d;
    RegisterDrivers();
    // Keeps a missing library from raising a file error box; the old mode returns right after the
    // load.
    UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    library = LoadLibrary("CTL3DV2.DLL");
    SetErrorMode(mode);
    // LoadLibrary reports failure with values below 32. The handle is cleared so that TearDown
    // does not free an error code.
    if (static_cast<WORD>(library) < 32) {
      library = HINSTANCE();
      return false;
    }
    return true;
  }

  SystemProfile saved;
  HINSTANCE library;
  const HINSTANCE app = HINSTANCE(0x1234);
};

TEST_F(Ctl3dTest, RegisteredAndSubclassedInstancesGetTheLookUntilUnregistered) {
  ASSERT_TRUE(LoadWith("builtin"));
  Ctl3dCall reg = Proc(library, "Ctl3dRegister");
  Ctl3dCall sub = Proc(library, "Ctl3dAutoSubclass");
  Ctl3dCall unreg = Proc(library, "Ctl3dUnregister");
  ASSERT_TRUE(reg && sub && unreg);

  EXPECT_EQ(sub(app), FALSE);  // not registered yet
  EXPECT_EQ(reg(app), TRUE);
  EXPECT_TRUE(looks.empty());  // registration alone changes no look
  EXPECT_EQ(sub(app), TRUE);
  EXPECT_EQ(looks, (std::vector<std::pair<WORD, bool>>{{0x1234, true}}));
  EXPECT_EQ(unreg(app), TRUE);
  EXPECT_EQ(looks.back(), (std::pair<WORD, bool>{0x1234, false}));
  // The first call already removed the instance, so a second one finds nothing to unregister.
  EXPECT_EQ(unreg(app), FALSE);
}

TEST_F(Ctl3dTest, FreeingTheLibraryTakesTheLookBack) {
  ASSERT_TRUE(LoadWith("builtin"));
  Proc(library, "Ctl3dRegister")(app);
  Proc(library, "Ctl3dAutoSubclass")(app);
  FreeLibrary(library);
  // Cleared so that TearDown does not free the same load twice should the next load not be
  // reached.
  library = HINSTANCE();
  EXPECT_EQ(looks.back(), (std::pair<WORD, bool>{0x1234, false}));
  // A new load starts with nobody registered.
  ASSERT_TRUE(LoadWith("builtin"));
  EXPECT_EQ(Proc(library, "Ctl3dUnregister")(app), FALSE);
}

TEST_F(Ctl3dTest, WithoutAHookOfItsOwnTheLibrarySetsTheWindowLayersLook) {
  SetCtl3dLookHook(nullptr);
  ASSERT_TRUE(LoadWith("builtin"));
  Proc(library, "Ctl3dRegister")(app);
  // With the hook null, the library changes the state that Instance3DLook reads; registering alone
  // still leaves it off.
  EXPECT_FALSE(Instance3DLook(app));
  Proc(library, "Ctl3dAutoSubclass")(app);
  EXPECT_TRUE(Instance3DLook(app));
  Proc(library, "Ctl3dUnregister")(app);
  EXPECT_FALSE(Instance3DLook(app));
}

TEST_F(Ctl3dTest, TheProfileChoosesAFailureMode) {
  EXPECT_FALSE(LoadWith("none"));

  ASSERT_TRUE(LoadWith("fail-register"));
  EXPECT_EQ(Proc(library, "Ctl3dRegister")(app), FALSE);
  // Freed by hand because the next LoadWith overwrites the handle, and TearDown frees just the
  // last one.
  FreeLibrary(library);

  ASSERT_TRUE(LoadWith("fail-autosubclass"));
  EXPECT_EQ(Proc(library, "Ctl3dRegister")(app), TRUE);
  EXPECT_EQ(Proc(library, "Ctl3dAutoSubclass")(app), FALSE);
  // The registration stood although subclassing failed, so it can be undone; no look was switched
  // on, so none is reported off.
  EXPECT_EQ(Proc(library, "Ctl3dUnregister")(app), TRUE);
  EXPECT_TRUE(looks.empty());
  FreeLibrary(library);

  ASSERT_TRUE(LoadWith("missing-export"));
  EXPECT_NE(Proc(library, "Ctl3dRegister"), nullptr);
  EXPECT_EQ(Proc(library, "Ctl3dAutoSubclass"), nullptr);
  FreeLibrary(library);

  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadWith("sideways"));  // unknown: the working library, and a word about it
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("CTL3DV2.DLL=sideways is unknown"),
            std::string::npos);
  EXPECT_EQ(Proc(library, "Ctl3dRegister")(app), TRUE);
}

TEST_F(Ctl3dTest, TheProfileChoosesTheAspiDriver) {
  TempDir dir;
  WriteText(dir.File("bus.ini"), "[Bus]\nAdapters=3\n");
  MutableSystemProfile().virtualBus = dir.File("bus.ini");
  struct Case {
    const char* driver;
    bool loads;
    WORD adapters;
  };
  for (const Case& c : {Case{"virtual", true, 3}, Case{"none", false, 0}}) {
    SCOPED_TRACE(c.driver);
    MutableSystemProfile().aspiDriver = c.driver;
    RegisterDrivers();
    EXPECT_EQ(EmulatedBusChosen(), c.loads);
    LoadedAspi aspi;
    UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(aspi.Load(), c.loads);
    SetErrorMode(mode);
    if (c.loads) {
      EXPECT_EQ(aspi.supportInfo(), 0x0100 | c.adapters);
    }
  }
}

// Only a profile that names the emulated bus gets it; any other word, or none, the real drives.
TEST_F(Ctl3dTest, OnlyTheWordVirtualEmulatesTheBus) {
  for (const char* driver : {"sg", "SG", "virtual-bus", ""}) {
    SCOPED_TRACE(driver);
    MutableSystemProfile().aspiDriver = driver;
    ::testing::internal::CaptureStderr();
    RegisterDrivers();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(EmulatedBusChosen());
    EXPECT_EQ(said.find("is unknown; using sg") != std::string::npos,
              std::string(driver) != "sg" && std::string(driver) != "SG");
  }
  MutableSystemProfile().aspiDriver = "Virtual";
  RegisterDrivers();
  EXPECT_TRUE(EmulatedBusChosen());
}

}  // namespace
}  // namespace win16::drivers::testing
