// win16's own settings: the first system profile found (WIN16_PROFILE, the user's, beside the
// executable), then the environment.
#include "win16/kernel/system_profile.h"

#include <iconv.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "win16/kernel/dos_path.h"
#include "win16/kernel/files_read.h"
#include "win16/kernel/profile_parser.h"
#include "win16/kernel/startup.h"
#include "win16/kernel/user_folders.h"

namespace win16 {
namespace {

// The ranges of the numbers the display is built from; a value outside keeps the default. The
// desktop is one 32-bit framebuffer and the window layer keeps no window surface wider or higher
// than 4096 pixels either; the resolution and the window scale enter products that must stay
// within an int, and beyond these no text or window would be readable anyway.
constexpr int kMaxDesktopSide = 4096;
constexpr int kMinDpi = 24;
constexpr int kMaxDpi = 1200;
constexpr int kMaxScale = 16;

bool& Loaded() {
  static bool loaded = false;
  return loaded;
}

SystemProfile& Profile() {
  static SystemProfile profile;
  return profile;
}

// A whole number; base 0 also takes "0x" hexadecimal (and, as C does, a leading 0 as octal).
std::optional<long> ParseNumber(const std::string& text, int base = 10) {
  if (text.empty()) {
    return std::nullopt;
  }
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, base);
  while (*end == ' ' || *end == '\t') {
    ++end;
  }
  if (*end != '\0') {
    return std::nullopt;
  }
  return value;
}

// "3.95" -> 0x5F03: the major number in the low byte, the minor (two decimal places) in the high.
std::optional<WORD> ParseVersion(const std::string& text) {
  size_t dot = text.find('.');
  std::string major = text.substr(0, dot);
  std::string minor = dot == std::string::npos ? "0" : text.substr(dot + 1);
  if (minor.size() == 1) {
    minor += '0';
  }
  auto ma = ParseNumber(major);
  auto mi = ParseNumber(minor);
  if (!ma || !mi || *ma < 0 || *ma > 255 || *mi < 0 || minor.size() > 2) {
    return std::nullopt;
  }
  return MAKEWORD(static_cast<BYTE>(*ma), static_cast<BYTE>(*mi));
}

// A list of flag values such as "0x0020 0x4000" (blanks, commas or '|' between them), ORed.
std::optional<WORD> ParseFlags(const std::string& text) {
  DWORD flags = 0;
  size_t pos = 0;
  bool any = false;
  while (pos < text.size()) {
    size_t start = text.find_first_not_of(" \t,|", pos);
    if (start == std::string::npos) {
      break;
    }
    size_t end = text.find_first_of(" \t,|", start);
    auto value = ParseNumber(text.substr(start, end == std::string::npos ? end : end - start), 0);
    if (!value) {
      return std::nullopt;
    }
    flags |= static_cast<DWORD>(*value);
    any = true;
    pos = end == std::string::npos ? text.size() : end;
  }
  if (!any) {
    return std::nullopt;
  }
  return static_cast<WORD>(flags);
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

void ReadInt(const IniFile& ini, const char* section, const char* key, int& field, long low,
             long high) {
  if (auto text = ini.Value(section, key)) {
    if (auto value = ParseNumber(*text); value && *value >= low && *value <= high) {
      field = static_cast<int>(*value);
    }
  }
}

void ReadText(const IniFile& ini, const char* section, const char* key, std::string& field) {
  if (auto text = ini.Value(section, key); text && !text->empty()) {
    field = Lower(*text);
  }
}

void SetDrive(SystemProfile& profile, char letter, const std::string& folder) {
  auto& drives = profile.drives;
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if (it->first == letter) {
      drives.erase(it);
      break;
    }
  }
  if (!folder.empty()) {
    auto at = drives.begin();
    while (at != drives.end() && at->first < letter) {
      ++at;
    }
    drives.insert(at, {letter, folder});
  }
}

// A face name written in UTF-8 (as a text editor saves the file) in the bytes of the system's code
// page, where the GDI and the program compare face names; bytes that are no UTF-8 (a file saved in
// Shift-JIS already) and names the code page cannot hold stay as they are.
std::string FaceInCodePage(const std::string& face, int codePage) {
  bool ascii = true;
  for (char c : face) {
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (ascii) {
    return face;
  }
  iconv_t cd = iconv_open(codePage == 932 ? "CP932" : "CP1252", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return face;
  }
  std::string in = face;
  std::string out(face.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || inLeft != 0) {
    return face;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

namespace {

// The first system profile that exists, noted among the files read.
IniFile FindSystemProfile(const std::string& exeHostPath, SystemProfile& profile) {
  for (const std::string& path : SystemProfileCandidates(exeHostPath)) {
    bool found = access(path.c_str(), F_OK) == 0;
    NoteFileRead("system profile", path, found);
    if (found) {
      profile.profileFile = path;
      return IniFile::Load(path);
    }
  }
  return IniFile();
}

// [Windows]: the version, the flags, the GUI font ("Face,height"; an empty value means the
// system has none), the resolution and the code page.
void ReadWindowsSection(const IniFile& ini, SystemProfile& profile) {
  if (auto text = ini.Value("Windows", "Version")) {
    if (auto version = ParseVersion(*text)) {
      profile.version = *version;
    }
  }
  ReadInt(ini, "Windows", "CodePage", profile.codePage, 0, 65535);
  if (profile.codePage != 1252 && profile.codePage != 932) {
    profile.codePage = 1252;
  }
  if (auto text = ini.Value("Windows", "WinFlags")) {
    if (auto flags = ParseFlags(*text)) {
      profile.winFlags = *flags;
    }
  }
  if (auto text = ini.Value("Windows", "GuiFont")) {
    size_t comma = text->rfind(',');
    std::string face = text->substr(0, comma);
    while (!face.empty() && (face.back() == ' ' || face.back() == '\t')) {
      face.pop_back();
    }
    profile.hasGuiFont = !face.empty();
    if (profile.hasGuiFont) {
      profile.guiFace = FaceInCodePage(face, profile.codePage);
      if (comma != std::string::npos) {
        std::string height = text->substr(comma + 1);
        height.erase(0, height.find_first_not_of(" \t"));
        if (auto value = ParseNumber(height)) {
          profile.guiHeight = static_cast<int>(*value);
        }
      }
    }
  }
  ReadInt(ini, "Windows", "Dpi", profile.dpi, kMinDpi, kMaxDpi);
}

// [Drives]: C: on the home folder and Z: on the root unless the section says otherwise (an empty
// value removes a default drive).
void ReadDrivesSection(const IniFile& ini, const std::string& exeFolder, SystemProfile& profile) {
  if (std::string home = HomeFolder(); !home.empty()) {
    SetDrive(profile, 'C', home);
  }
  SetDrive(profile, 'Z', "/");
  for (const std::string& key : ini.Keys("Drives")) {
    if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0]))) {
      continue;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    SetDrive(profile, letter, ExpandUserPath(ini.Value("Drives", key).value_or(""), exeFolder));
  }
}

// [Drivers]: which winaspi.dll and CTL3DV2.DLL, the emulated bus and the sg driver's time-outs.
void ReadDriversSection(const IniFile& ini, const std::string& exeHostPath,
                        SystemProfile& profile) {
  std::string exeFolder = FolderOf(exeHostPath);
  ReadText(ini, "Drivers", "winaspi.dll", profile.aspiDriver);
  std::string bus = ini.Value("Drivers", "VirtualBus").value_or("");
  if (bus.empty()) {
    // The bus beside the program, unless the user keeps an own copy of it.
    std::string beside = exeFolder + "/virtual-bus.ini";
    profile.virtualBus = UserCopyOf(beside, exeHostPath).value_or(beside);
  } else {
    profile.virtualBus = ExpandUserPath(bus, exeFolder);
  }
  ReadText(ini, "Drivers", "CTL3DV2.DLL", profile.ctl3d);
  // Below a second every command would fail, and no drive needs more than a day; such values
  // keep the default.
  for (auto [key, field] : {std::pair{"SgTimeout", &profile.sgTimeout},
                            std::pair{"SgDownloadTimeout", &profile.sgDownloadTimeout}}) {
    ReadInt(ini, "Drivers", key, *field, 1, 86400);
  }
}

// The environment's word over the profile's: WIN16_DISPLAY, WIN16_SCRIPT, WIN16_TRACE.
void ReadEnvironment(SystemProfile& profile) {
  if (const char* display = std::getenv("WIN16_DISPLAY"); display != nullptr && *display != '\0') {
    profile.backend = Lower(display);
  }
  if (const char* script = std::getenv("WIN16_SCRIPT"); script != nullptr) {
    profile.script = script;
  }
  if (const char* trace = std::getenv("WIN16_TRACE"); trace != nullptr) {
    profile.trace = trace;
  }
}

}  // namespace

void LoadSystemProfile(const std::string& exeHostPath) {
  SystemProfile profile;
  profile.exeHostPath = exeHostPath;
  std::string exeFolder = FolderOf(exeHostPath);
  ForgetFilesRead();
  IniFile ini = FindSystemProfile(exeHostPath, profile);
  ReadWindowsSection(ini, profile);
  ReadText(ini, "Display", "Backend", profile.backend);
  ReadInt(ini, "Display", "Width", profile.width, 1, kMaxDesktopSide);
  ReadInt(ini, "Display", "Height", profile.height, 1, kMaxDesktopSide);
  ReadInt(ini, "Display", "Scale", profile.scale, 0, kMaxScale);
  ReadDrivesSection(ini, exeFolder, profile);
  ReadDriversSection(ini, exeHostPath, profile);
  ReadEnvironment(profile);

  Profile() = std::move(profile);
  Loaded() = true;
  ResetCurrentDosDirectory();
}

std::vector<std::string> SystemProfileCandidates(const std::string& exeHostPath) {
  if (const char* named = std::getenv("WIN16_PROFILE"); named != nullptr && *named != '\0') {
    return {named};
  }
  std::vector<std::string> paths;
  if (std::string own = UserCopiesFolder(exeHostPath); !own.empty()) {
    paths.push_back(own + "/win16.ini");
  }
  paths.push_back(FolderOf(exeHostPath) + "/win16.ini");
  return paths;
}

const SystemProfile& GetSystemProfile() {
  return MutableSystemProfile();
}

SystemProfile& MutableSystemProfile() {
  if (!Loaded()) {
    LoadSystemProfile(HostExecutablePath(nullptr));
  }
  return Profile();
}

}  // namespace win16
