// The platform's --help and --version.
#include "win16/entry/info_request.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "win16/drivers/aspi_virtual/virtual_module.h"
#include "win16/drivers/common/ini_text.h"
#include "win16/drivers/driver_setup.h"
#include "win16/kernel/user_folders.h"

namespace win16::entry {
namespace {

// Answers --help and --version on standard output before the program proper runs.
// AnswerInfoRequest looks for a request in the arguments, builds the whole text from the program's
// own record and, for help, the system profile, then writes it once and returns an exit code. The
// small helpers above the text builders do the wrapping and column layout, and the file rows look
// at the disk to tell which files are there.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Breaks a text into lines of at most `width` characters at blanks.
std::string Wrap(const std::string& text, size_t width) {
  std::string out;
  size_t lineStart = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) {
      end = text.size();
    }
    // Each character of the text adds one to `out`, so positions in the text measure the line.
    // With width 5, "aa bb cc" keeps "aa bb" (5 characters), but "cc" would end at 8, so the blank
    // before it becomes the line break. The second condition leaves a word longer than the width
    // whole on its own line.
    if (end - lineStart > width && pos > lineStart) {
      out.back() = '\n';
      lineStart = pos;
    }
    out.append(text, pos, end - pos);
    out += ' ';
    pos = end + 1;
  }
  // The last word also got a blank, which turns into the closing line end; an empty text stays
  // empty.
  if (!out.empty()) {
    out.back() = '\n';
  }
  return out;
}

bool Exists(const std::string& path) {
  // Tests presence only; a file that is there but cannot be read still counts.
  return access(path.c_str(), F_OK) == 0;
}

// "  label<pad>text\n", the texts lined up in one column.
std::string Row(const std::string& label, const std::string& text, size_t column = 20) {
  std::string row = "  " + label;
  // A label that reaches the column still gets one blank. "  WIN16_DISPLAY=headless" is 24
  // characters, so a column of 30 adds six.
  row += row.size() < column ? std::string(column - row.size(), ' ') : std::string(" ");
  return row + text + "\n";
}

std::string ProfileRows(const SystemProfile& profile) {
  std::string rows;
  std::vector<std::string> candidates = SystemProfileCandidates(profile.exeHostPath);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string& path = candidates[i];
    // The candidates are listed in order up to the one in use. If the second of three is used, the
    // rows read "A (not there), then" and "B", and the third is not shown. If none is used, the
    // last row says that the built-in defaults apply.
    bool used = path == profile.profileFile;
    std::string text = path + (used ? "" : " (not there)");
    if (!used && i + 1 == candidates.size()) {
      text += ": built-in defaults";
    } else if (!used) {
      text += ", then";
    }
    rows += Row(i == 0 ? "system profile" : "", text);
    if (used) {
      break;
    }
  }
  return rows;
}

std::string FileRows(const ProgramInfo& info, const SystemProfile& profile) {
  std::string exeFolder = FolderOf(profile.exeHostPath);
  std::string rows = Row("program folder", exeFolder);
  if (std::string own = UserCopiesFolder(profile.exeHostPath); !own.empty()) {
    rows += Row("own copies", own + " (settings files here are read in");
    rows += Row("", "place of the program folder's)");
  }
  rows += ProfileRows(profile);
  if (info.settingsFile != nullptr && *info.settingsFile != '\0') {
    std::string beside = exeFolder + "/" + info.settingsFile;
    auto own = UserCopyOf(beside, profile.exeHostPath);
    rows += Row("settings", own ? *own : beside + (Exists(beside) ? "" : " (not there)"));
  }
  // Which drives a start reaches, and the one profile line that chooses the others.
  if (EmulatedBusChosen()) {
    rows += Row("SCSI driver", "virtual: emulated drives, from the bus file below; the real");
    rows += Row("", "drives with [Drivers] winaspi.dll=sg in the system profile");
  } else if (drivers::EqualsNoCase(profile.aspiDriver, "none")) {
    rows += Row("SCSI driver", "none: no winaspi.dll; [Drivers] winaspi.dll=sg in the system");
    rows += Row("", "profile reaches the real drives, =virtual the emulated ones");
  } else {
    rows += Row("SCSI driver", "sg: the real drives, through the kernel's /dev/sg* devices;");
    rows += Row("", "[Drivers] winaspi.dll=virtual in the system profile emulates");
    rows += Row("", "the drives of the bus file below instead");
  }
  rows +=
      Row("emulated bus", profile.virtualBus + (Exists(profile.virtualBus) ? "" : " (not there)"));
  std::string state = drivers::VirtualBusStateFile(profile.virtualBus);
  rows += Row("bus state", state.empty() ? "none kept" : state);
  return rows;
}

}  // namespace

InfoRequest FindInfoRequest(int argc, const char* const* argv) {
  InfoRequest found = InfoRequest::None;
  for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      // Help wins whatever the order, which is why --version is only noted and the scan goes on:
      // "--version --help" gives Help.
      return InfoRequest::Help;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      found = InfoRequest::Version;
    }
  }
  return found;
}

std::string VersionText(const ProgramInfo& info, const std::string& command) {
  return BaseName(command) + " (" + info.title + ") " + info.version + "\n";
}

std::string HelpText(const ProgramInfo& info, const std::string& command,
                     const SystemProfile& profile) {
  std::string name = BaseName(command);
  std::string text = "Usage: " + name;
  if (info.arguments != nullptr && *info.arguments != '\0') {
    text += std::string(" ") + info.arguments;
  }
  text += "\n       " + name + " --help | --version\n\n";
  std::string about = std::string(info.title) + " " + info.version;
  if (info.summary != nullptr && *info.summary != '\0') {
    about += std::string(": ") + info.summary;
  }
  text += Wrap(about, 78) + "\n";
  // The program's own switches come first, in the order of its table, then the two that are
  // handled here.
  for (int i = 0; i < info.switchCount; ++i) {
    text += Row(info.switches[i].name, info.switches[i].text, 14);
  }
  text += Row("--help", "print this help and exit", 14);
  text += Row("--version", "print the version and exit", 14);

  text += "\nEnvironment:\n";
  text += Row("WIN16_DISPLAY=sdl", "show the desktop in a window (the default)", 30);
  text += Row("WIN16_DISPLAY=headless", "keep it in memory, for scripted runs", 30);
  text += Row("WIN16_SCRIPT=FILE", "act out the user actions of FILE, one a line", 30);
  text += Row("", "(wait-window, click, key, type, expect, dump, shot ...)", 30);
  text += Row("WIN16_TRACE=aspi", "print every SCSI request on standard error", 30);
  text += Row("WIN16_PROFILE=FILE", "read the system profile from FILE alone", 30);

  text += "\nFiles of this copy:\n" + FileRows(info, profile);
  if (info.manualPage != nullptr && *info.manualPage != '\0') {
    text += std::string("\nThe manual page ") + info.manualPage + " tells more.\n";
  }
  return text;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv) {
  InfoRequest request = FindInfoRequest(argc, argv);
  if (request == InfoRequest::None) {
    // No value means that nothing was asked, and the caller carries on with its normal start.
    return std::nullopt;
  }
  // The argument list may be empty, so a placeholder stands in for the command name.
  std::string command = argc > 0 && argv[0] != nullptr ? argv[0] : "program";
  // The profile is fetched in the help branch alone; the version text does not need it.
  std::string text = request == InfoRequest::Help
                         ? HelpText(win16ProgramInfo, command, GetSystemProfile())
                         : VersionText(win16ProgramInfo, command);
  std::fputs(text.c_str(), stdout);
  // Output is buffered, so a write error such as a full disk may show only at the flush; it gives
  // exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace win16::entry
