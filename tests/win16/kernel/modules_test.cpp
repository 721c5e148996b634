// Libraries over the built-in module registry, error mode, procedure instances, module file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/modules.h"
#include "win16/kernel/private/proc_instance_testing.h"

namespace {

using win16::test::TempDrive;

// The module's callbacks and the notifier capture nothing, so they report through these variables
// and read refuseLoad from here. SetUp resets them for each case.
int loads = 0;
int frees = 0;
bool refuseLoad = false;
std::vector<std::string> notified;

intptr_t SupportInfo() {
  return 0x0101;
}
intptr_t SendCommand() {
  return 1;
}

// The cases compare the addresses of these procedures and don't call them. One case uses index 1
// for SendASPICommand, so the order matters.
const win16::ModuleExport kExports[] = {
    {"GetASPISupportInfo", SupportInfo},
    {"SendASPICommand", SendCommand},
};
// The 2 is the number of entries in kExports and has to follow any change there. The first
// callback runs on load and can refuse it by returning false; the second runs when the last use is
// freed.
const win16::BuiltinModule kAspi = {"winaspi.dll", kExports, 2,
                                    [] {
                                      ++loads;
                                      return !refuseLoad;
                                    },
                                    [] { ++frees; }};

class Libraries : public ::testing::Test {
 protected:
  void SetUp() override {
    loads = frees = 0;
    refuseLoad = false;
    notified.clear();
    win16::RegisterBuiltinModule(&kAspi);
    win16::SetMissingModuleNotifier([](const char* name) { notified.push_back(name); });
    SetErrorMode(0);
  }
  // The registry, the notifier and the error mode outlive a case, so all three are put back. The
  // module may already be unregistered by then, as in the case that does so itself.
  void TearDown() override {
    win16::UnregisterBuiltinModule("winaspi.dll");
    win16::SetMissingModuleNotifier(nullptr);
    SetErrorMode(0);
  }
};

// Three spellings, with a path and without an extension, reach one handle and a single load. Each
// LoadLibrary adds a use, so the module goes with the third FreeLibrary. GetModuleHandle adds
// none, or three would not be enough.
TEST_F(Libraries, LoadCountsUsesAndFindsExportsWithoutCase) {
  HINSTANCE first = LoadLibrary("WINASPI.DLL");
  ASSERT_GE(first.value, 32);
  EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\WinAspi.dll"), first);
  EXPECT_EQ(LoadLibrary("winaspi"), first);  // no extension: .DLL
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(GetModuleHandle("WINASPI"), first);
  EXPECT_EQ(GetProcAddress(first, "sendaspicommand"), kExports[1].proc);
  EXPECT_EQ(GetProcAddress(first, "Missing"), nullptr);
  // Lookup by ordinal finds nothing here, although the module has two exports.
  EXPECT_EQ(GetProcAddress(first, MAKEINTRESOURCE(2)), nullptr);
  FreeLibrary(first);
  FreeLibrary(first);
  EXPECT_EQ(frees, 0);
  EXPECT_NE(GetProcAddress(first, "SendASPICommand"), nullptr);
  FreeLibrary(first);
  EXPECT_EQ(frees, 1);
  // Freed for good: the handle is dead and a further free does nothing.
  EXPECT_EQ(GetProcAddress(first, "SendASPICommand"), nullptr);
  EXPECT_EQ(GetModuleHandle("WINASPI"), HMODULE());
  FreeLibrary(first);
  EXPECT_EQ(frees, 1);
}

// The notifier gets the name as the caller wrote it. SetErrorMode returns the mode it replaces,
// which is how the second call shows that the first took effect.
TEST_F(Libraries, MissingModulesAndTheErrorMode) {
  EXPECT_EQ(LoadLibrary("CTL3DV2.DLL").value, LIBRARY_FILE_NOT_FOUND);
  EXPECT_EQ(notified, std::vector<std::string>{"CTL3DV2.DLL"});
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0);
  EXPECT_EQ(LoadLibrary("CTL3DV2.DLL").value, LIBRARY_FILE_NOT_FOUND);
  EXPECT_EQ(notified.size(), 1u);  // no box while the error mode holds SEM_NOOPENFILEERRORBOX
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(LoadLibrary(nullptr).value, LIBRARY_FILE_NOT_FOUND);
}

// Results below 32 are error codes, not handles. A refused load has run its callback but counts no
// use, so the free callback doesn't run for it.
TEST_F(Libraries, RefusedLoadFailsBelow32) {
  refuseLoad = true;
  HINSTANCE library = LoadLibrary("winaspi.dll");
  EXPECT_LT(library.value, 32);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(frees, 0);
  refuseLoad = false;
  library = LoadLibrary("winaspi.dll");  // the next attempt runs the load again
  EXPECT_GE(library.value, 32);
  EXPECT_EQ(loads, 2);
  FreeLibrary(library);
}

// The module goes away while a handle to it is still held. Lookups through that handle and new
// loads then fail, and the name is matched without case here too.
TEST_F(Libraries, UnregisteredModuleLosesItsExports) {
  HINSTANCE library = LoadLibrary("winaspi.dll");
  win16::UnregisterBuiltinModule("WINASPI.DLL");
  EXPECT_EQ(GetProcAddress(library, "SendASPICommand"), nullptr);
  EXPECT_LT(LoadLibrary("winaspi.dll").value, 32);
  FreeLibrary(library);
}

BOOL DialogProc(HWND, UINT, WPARAM, LPARAM) {
  return TRUE;
}

TEST(ProcInstances, ReturnTheProcedureCountAndFailOnRequest) {
  size_t before = win16::testing::LiveProcInstances();
  DLGPROC made = MakeProcInstance(DialogProc, HINSTANCE(0x100));
  // The instance is the procedure's own address, not a separate thunk, so calls for the same
  // procedure can't be told apart by pointer. What the calls change is the live count.
  EXPECT_EQ(made, &DialogProc);
  EXPECT_EQ(win16::testing::LiveProcInstances(), before + 1);
  // The count starts at this call: the next request succeeds, the one after it fails, and later
  // ones succeed again.
  win16::testing::FailProcInstance(2);
  DLGPROC second = MakeProcInstance(DialogProc, HINSTANCE(0x100));
  DLGPROC third = MakeProcInstance(DialogProc, HINSTANCE(0x100));
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(MakeProcInstance(DialogProc, HINSTANCE(0x100)), nullptr);  // only the nth fails
  FreeProcInstance(made);
  FreeProcInstance(second);
  // Frees the instance from the last successful call, whose result was not kept. The procedure's
  // address serves as well, and the three frees match the three instances made.
  FreeProcInstance(DialogProc);
  FreeProcInstance(static_cast<DLGPROC>(nullptr));  // ignored
  EXPECT_EQ(win16::testing::LiveProcInstances(), before);
}

TEST(ModuleFileName, ExecutableDosPathWithExe) {
  TempDrive drive;
  HINSTANCE app = win16::CreateModuleInstance(nullptr);
  char buffer[128];
  int n = GetModuleFileName(app, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "C:\\APP\\zelnorak.EXE");  // the host file has no extension
  // "C:\APP\" has 7 characters, the name 8 and ".EXE" 4, which makes 19 without the terminating
  // zero.
  EXPECT_EQ(n, 19);
  // A buffer of 8 holds 7 characters and the zero, so the path is cut and the count is of what was
  // copied.
  EXPECT_EQ(GetModuleFileName(app, buffer, 8), 7);
  EXPECT_STREQ(buffer, "C:\\APP\\");
  EXPECT_EQ(GetModuleHandle("ZELNORAK"), app);

  drive.Write("APP/tool.bin", "");
  // A host name that already has an extension keeps it, so no .EXE is added.
  HINSTANCE other = win16::CreateModuleInstance(nullptr, drive.Host("APP/tool.bin"));
  GetModuleFileName(other, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "C:\\APP\\tool.bin");
  win16::DestroyModuleInstance(other);
  // A destroyed instance gives 0, as does a null buffer with a live one.
  EXPECT_EQ(GetModuleFileName(other, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(GetModuleFileName(app, nullptr, 10), 0);
  win16::DestroyModuleInstance(app);
}

}  // namespace
