// win16's own settings (never the updater's): the system profile of WIN16_PROFILE or win16.ini.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win16/types.h"

namespace win16 {

struct SystemProfile {
  WORD version = 0x5F03;   // GetVersion's low word: major in the low byte (3.95 by default)
  WORD winFlags = 0x4020;  // GetWinFlags
  bool hasGuiFont = true;  // DEFAULT_GUI_FONT exists (an empty GuiFont removes it)
  std::string guiFace = "MS Sans Serif";  // the stock DEFAULT_GUI_FONT of a US Windows 95
  int guiHeight = -11;
  int dpi = 96;
  int codePage = 1252;          // 1252 or 932
  std::string backend = "sdl";  // sdl or headless; WIN16_DISPLAY overrides
  int width = 640;
  int height = 480;
  int scale = 0;                                     // integer window scale, 0: fit the screen
  std::vector<std::pair<char, std::string>> drives;  // letter (upper case) -> host folder
  std::string aspiDriver = "sg";                     // sg, virtual or none
  std::string virtualBus;                            // absolute host path of the emulated bus file
  int sgTimeout = 60;             // seconds the sg driver gives the kernel for a command
  int sgDownloadTimeout = 600;    // the same for a WRITE BUFFER (a firmware download)
  std::string ctl3d = "builtin";  // builtin, none, or a failure mode for tests
  std::string trace;              // WIN16_TRACE
  std::string script;             // WIN16_SCRIPT
  std::string exeHostPath;        // the running executable, host path
  std::string profileFile;        // the file read; empty: the built-in defaults
};

// Where the profile is looked for, first found first: the file WIN16_PROFILE names (alone, when
// it is set), else the user's own copy ($XDG_CONFIG_HOME/<executable name>/win16.ini), then
// win16.ini beside the executable. None found: the built-in defaults.
std::vector<std::string> SystemProfileCandidates(const std::string& exeHostPath);

// Reads the profile from the first of SystemProfileCandidates that exists, and the environment
// overrides; starts the record of files read anew. Called once by the entry; tests may call it
// again after changing files.
void LoadSystemProfile(const std::string& exeHostPath);

const SystemProfile& GetSystemProfile();

// Tests and the entry adjust the profile in place (for example to pick the headless backend).
SystemProfile& MutableSystemProfile();

}  // namespace win16
