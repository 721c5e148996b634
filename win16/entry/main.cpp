// win16's main(): reads the system profile, opens the display, makes the program's instance and
// runs the program's WinMain.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "win16/automation/script_runner.h"
#include "win16/display/backend.h"
#include "win16/drivers/driver_setup.h"
#include "win16/entry/info_request.h"
#include "win16/entry/startup_report.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/device_update.h"
#include "win16/kernel/host_signals.h"
#include "win16/kernel/resource_table.h"
#include "win16/kernel/startup.h"
#include "win16/kernel/system_profile.h"
#include "win16/user.h"
#include "win16/user/input/host_close.h"
#include "win16/user/painting/desktop.h"
#include "win16/user/painting/host_window.h"
#include "win16/user/remote/remote_windows.h"
#include "win16/winmain.h"

namespace {

// Without a session bus (DBUS_SESSION_BUS_ADDRESS unset, no bus at $XDG_RUNTIME_DIR/bus: ssh X
// forwarding, Xvfb, CI), the D-Bus library behind the display library would start one for the
// program's sake (dbus-launch --autolaunch), a daemon that outlives the program. The program
// needs no session bus, so it asks for none then ("disabled:", the address of no bus; a library
// too old to know it fails to parse it, which starts nothing either). Before any thread exists,
// as it changes the environment.
void StartNoSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address)
    return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  if (runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
      S_ISSOCK(bus.st_mode)) {
    return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// The lock that tells a second copy of the same program that a first one runs: one per user and
// executable name, as Win16 keeps one module per name.
std::string InstanceLockName(const std::string& exeHostPath) {
  std::string base = exeHostPath.substr(exeHostPath.find_last_of('/') + 1);
  std::string name = "win16-";
  for (char c : base) {
    name += (c == '.' || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
             (c >= 'a' && c <= 'z'))
                ? c
                : '_';
  }
  return name;
}

// The program's name in the lines it writes on standard error.
std::string ProgramName(const std::string& argv0) {
  std::string name = argv0.substr(argv0.find_last_of('/') + 1);
  return name.empty() ? "program" : name;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that these signals reach the program's wait from the start.
  win16::CatchTerminationSignals();
  StartNoSessionBus();
  const std::string exe = win16::HostExecutablePath(argc > 0 ? argv[0] : "");
  win16::LoadSystemProfile(exe);
  win16::RegisterDrivers();
  // The host window's title tells the user when the drives shown are the emulated ones.
  win16::user::SetHostWindowNote(win16::EmulatedBusChosen() ? " (emulated drives)" : "");
  if (auto answered = win16::entry::AnswerInfoRequest(argc, argv)) {
    return *answered;
  }

  const win16::SystemProfile& profile = win16::GetSystemProfile();
  bool scripted = !profile.script.empty();
  if (scripted && !win16::automation::LoadScript(profile.script)) {
    return win16::automation::kScriptFailureExitCode;
  }
  // The display the profile names (WIN16_DISPLAY overrides it); a script's input takes the same
  // road as the user's, in front of it.
  std::unique_ptr<win16::display::Backend> display = win16::display::CreateBackend(profile.backend);
  if (display && scripted) {
    display = win16::automation::WrapBackendForScript(std::move(display));
  }
  if (!display || !win16::user::OpenDesktopWith(std::move(display), profile.width, profile.height,
                                                profile.scale)) {
    // A window needs a display; without one the program can still run headless, acting out a
    // script of user actions (its screenshots show what a user would have seen).
    const char* command = argc > 0 ? argv[0] : "program";
    std::fprintf(stderr,
                 "%s: cannot open the \"%s\" display: a window needs a desktop session (X11 or "
                 "Wayland), and there is none here.\n"
                 "Without a window it runs headless, acting out a script of user actions:\n"
                 "  WIN16_DISPLAY=headless WIN16_SCRIPT=script.txt %s\n"
                 "See %s --help for the script and the files it reads.\n",
                 command, profile.backend.c_str(), command, command);
    return 1;
  }

  HINSTANCE instance = win16::CreateModuleInstance(&win16AppResources, exe);
  HINSTANCE previous = win16::TakeInstanceLock(InstanceLockName(exe));
  // The first copy answers a later one's window calls; a later copy asks the first.
  win16::user::StartSingleInstanceChannel(InstanceLockName(exe), previous);

  if (scripted)
    win16::automation::StartScript();
  // A signal closes the program as its Close would, once it waits for input, and never while a
  // drive rewrites its firmware. Headless without a script nobody could close a message box.
  const win16::display::Backend* backend = win16::user::DesktopBackend();
  bool unattended = !scripted && backend && !backend->Watched();
  win16::user::CloseOnTerminationSignals(ProgramName(argc > 0 ? argv[0] : ""), unattended);

  std::string line = win16::JoinCommandLine(argc, argv);
  std::vector<char> commandLine(line.begin(), line.end());
  commandLine.push_back('\0');

  // The window title notes emulated drives; a start from a terminal names the bus file too.
  if (win16::EmulatedBusChosen()) {
    std::fprintf(stderr,
                 "%s: emulated drives: the SCSI bus is the file %s; no real drive is used\n",
                 ProgramName(argc > 0 ? argv[0] : "").c_str(), profile.virtualBus.c_str());
  }
  int result = WinMain(instance, previous, commandLine.data(), SW_SHOWNORMAL);
  win16::user::StopClosingOnTerminationSignals();
  win16::EndDeviceUpdate();
  win16::user::StopRemoteWindows();
  win16::ReleaseInstanceLocks();
  win16::entry::ReportStartupFailure(argc > 0 ? argv[0] : "program");

  win16::user::CloseDesktop();
  win16::DestroyModuleInstance(instance);
  return result;
}
