// DOS paths as a user types them into the file dialogs, in code page 1252 and 932, over a drive
// whose host names (UTF-8) hold characters that one code page or the other lacks, and, in 932,
// double-byte characters with a backslash trail byte. The dialog and the kernel must read a path
// alike: a file the dialog finds opens under the name it shows, the host path of a full path
// comes back as that path, a listed name (converted or an alias) leads back to its host file, and
// full paths are already full.
#include <string>

#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/commdlg/file_filter.h"
#include "win16/commdlg/file_name_resolution.h"
#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/host_names.h"
#include "win16/kernel/system_profile.h"

namespace {

// In 932 "表" and "ソ" end in a backslash byte, "ア" in a letter's code; "ü", "ï" and "é" are
// not in 932, the kana and the Cyrillic letters not in 1252, and the last name is no UTF-8.
const char* const kFiles[] = {
    "FW/New.hex",
    "FW/sub/Old.HEX",
    "表/ソフト.HEX",
    "ア/A.HEX",
    "a b/c d.hex",
    "FW/firmware-version-2.05-for-the-cdr-880.hex",
    "ünï ファーム/Téléchargements.hex",
    "ünï ファーム/ünï ファーム.hex",
    "Документы/Документ.hex",
    "Документы/Документы.hex",
    "Документы/\xff\xfe.hex",
};
// Host folders under the drive's root.
const char* const kFolders[] = {"", "FW", "表", "FW/sub", "ア", "ünï ファーム", "Документы"};

// The two spellings differ only in the case of single-byte letters: no double-byte character
// (whose second byte may be a letter's code) was taken for another.
FUZZ_UNINSTRUMENTED bool SameButCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  bool dbcs = win16::GetSystemProfile().codePage == 932;
  for (size_t i = 0; i < a.size(); ++i) {
    auto c = static_cast<unsigned char>(a[i]);
    if (dbcs && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1])
        return false;
      ++i;
      continue;
    }
    auto fold = [](char x) { return x >= 'a' && x <= 'z' ? char(x - 32) : x; };
    if (fold(a[i]) != fold(b[i]))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* file : kFiles) fuzz::WriteScratchFile(file, "x");
  return 0;
}

// Input: the code page (odd: 932), the dialog's folder (and a file of the drive), then the text
// typed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchRoot();
  fuzz::FuzzInput in(data, size);
  win16::MutableSystemProfile().codePage = (in.Byte() & 1) ? 932 : 1252;
  BYTE choice = in.Byte();
  std::string hostFolder = fuzz::ScratchRoot();
  if (*kFolders[choice % (sizeof kFolders / sizeof kFolders[0])])
    hostFolder += std::string("/") + kFolders[choice % (sizeof kFolders / sizeof kFolders[0])];
  std::string folder = win16::HostToDos(hostFolder).value_or("C:\\");
  std::string typed = in.Text();  // an edit control's text ends at its first NUL
  using namespace win16::commdlg;

  if (auto full = win16::FullDosPath(typed))
    fuzz::Check(win16::FullDosPath(*full) == full, "a full path is its own full path");

  TypedName t = InterpretTypedName(folder, typed);
  if (t.kind == TypedName::Kind::Pattern) {
    if (auto entries = win16::ListDosDirectory(t.folder))
      for (const win16::DosDirEntry& e : *entries) MatchesPatterns(e.name, t.pattern);
  } else if (t.kind == TypedName::Kind::Path) {
    std::string name = NamePart(t.path), where = FolderPart(t.path);
    if (!name.empty() && t.path.size() > 3)
      fuzz::Check(where + (where.size() == 3 ? "" : "\\") + name == t.path,
                  "folder and name make up the path");
    if (KindOf(t.path) != PathKind::Missing) {
      std::string shown = ActualCase(t.path);
      auto host = win16::DosToHost(t.path);
      fuzz::Check(host && win16::DosToHost(shown) == host,
                  "the name the dialog shows is the file it found");
      // A character that 932 spells two ways shows in the spelling it converts to.
      fuzz::Check(SameButCase(shown, t.path) ||
                      SameButCase(win16::NewHostName(shown), win16::NewHostName(t.path)),
                  "the name shown differs from the typed one in case only");
      fuzz::Check(win16::HostToDos(*host) == shown, "the host path reads back as the shown name");
      if (KindOf(t.path) == PathKind::File && shown.size() < 128) {
        OFSTRUCT info;
        HFILE file = OpenFile(shown.c_str(), &info, OF_READ);
        fuzz::Check(file != HFILE_ERROR, "a file the dialog finds opens");
        fuzz::Check(win16::DosToHost(info.szPathName) == host, "and is recorded under its name");
        _lclose(file);
      }
    }
  }

  // Every file of the drive, typed as the dialog lists it (in the code page, or its alias), is
  // found, shown as it is listed, and leads back to its host file.
  std::string hostFile =
      fuzz::ScratchRoot() + "/" + kFiles[choice % (sizeof kFiles / sizeof kFiles[0])];
  auto listedName = win16::HostToDos(hostFile);
  fuzz::Check(listedName.has_value(), "every file of the drive has a DOS path");
  TypedName listed = InterpretTypedName("C:\\", listedName->substr(3));
  fuzz::Check(listed.kind == TypedName::Kind::Path && KindOf(listed.path) == PathKind::File,
              "a file of the drive, typed as listed, is found");
  fuzz::Check(ActualCase(listed.path) == *listedName, "and shown as it is listed");
  fuzz::Check(win16::DosToHost(listed.path) == hostFile, "and leads back to its host file");
  return 0;
}
