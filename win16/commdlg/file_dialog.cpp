// The Open and Save As dialog: lists the folder's files of the chosen type and its subfolders,
// follows typed names, patterns and paths, checks the choice and hands back its full DOS path.
#include "win16/commdlg/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "win16/commdlg/commdlg_error.h"
#include "win16/commdlg/file_dialog_template.h"
#include "win16/commdlg/file_filter.h"
#include "win16/commdlg/file_name_resolution.h"
#include "win16/commdlg/folder_line.h"
#include "win16/commdlg/folder_tree.h"
#include "win16/commdlg/list_pictures.h"
#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/host_names.h"
#include "win16/kernel/system_look.h"
#include "win16/kernel/system_profile.h"
#include "win16/user.h"
#include "win16/user/frames/look.h"

namespace win16::commdlg {

namespace {

// Sent to itself once the dialog shows, when its first folder could not be read.
constexpr UINT kReportFirstFolder = WM_USER + 0x100;

// How far each level of the folder tree is indented.
constexpr int kTreeIndent = 8;
// The most characters of a volume label.
constexpr size_t kLabelLength = 11;

struct FileDialog {
  OPENFILENAME* ofn = nullptr;
  bool save = false;
  std::string title;
  std::vector<FileType> types;
  int typeIndex = -1;
  std::string pattern = "*.*";
  std::string folder;           // the full DOS folder listed
  std::vector<TreeEntry> tree;  // the Directories list's entries
  std::string unreadFolder;     // the first folder, when it could not be listed
  // Set by ChooseFile and read after the dialog has closed, so that RunFileDialog can tell this
  // failure from a plain Cancel.
  bool bufferTooSmall = false;
};

// Open dialogs by the low word of their handle. The map does not own its entries: one is added at
// WM_INITDIALOG and must be gone before RunFileDialog's local record dies.
std::map<WORD, FileDialog*>& Dialogs() {
  static std::map<WORD, FileDialog*> dialogs;
  return dialogs;
}

// Uses find rather than operator[], so a lookup for an unknown window adds no empty entry. Null
// means that the dialog is not initialised yet or is already destroyed.
FileDialog* DialogOf(HWND hwnd) {
  auto it = Dialogs().find(WORD(hwnd));
  return it == Dialogs().end() ? nullptr : it->second;
}

// Text beyond 1023 characters is cut, since the buffer also holds the terminator.
std::string ItemText(HWND dialog, int id) {
  char buffer[1024];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Serves list boxes and combo boxes alike, as the caller passes the matching pair of messages. A
// bad index makes the length query negative (LB_ERR or CB_ERR) and gives an empty text.
std::string ListText(HWND list, int index, UINT getLength, UINT getText) {
  LRESULT n = SendMessage(list, getLength, static_cast<WPARAM>(index), 0);
  if (n < 0)
    return {};
  // One byte more than the length, because the control writes a terminator too; the resize below
  // drops it again.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessage(list, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

int Warn(HWND dialog, const FileDialog* d, const std::string& text, UINT buttons = MB_OK) {
  return MessageBox(dialog, text.c_str(), d->title.c_str(), buttons | MB_ICONEXCLAMATION);
}

void ReportUnreadable(HWND dialog, const FileDialog* d, const std::string& folder) {
  Warn(dialog, d,
       folder +
           "\nThis folder cannot be read.\nPlease verify that it exists and that you may open it.");
}

// Names that the host keeps out of sight stay out of the lists, as hidden files did on DOS.
bool Hidden(const DosDirEntry& e) {
  return !e.name.empty() && e.name[0] == '.';
}

// The drives list shows "c:" for drive C, as the platform's dialogs did.
std::string DriveItem(char letter) {
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) + ":";
}

// A drive's volume label, as the drives list shows it after the letter: the name of the host
// folder behind the drive (in the code page), in lower case, at most as long as a label (11
// characters; a double-byte character of code page 932 is kept whole or left out). Empty for the
// host's root.
std::string DriveLabel(char letter) {
  std::optional<std::string> host = DriveFolder(letter);
  if (!host)
    return {};
  std::string folder = *host;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == folder.size())
    return {};
  // The folder's name as the dialogs show it everywhere: in the code page, or its alias.
  std::string name =
      ShownHostName(slash == 0 ? "/" : folder.substr(0, slash), folder.substr(slash + 1));
  std::string label;
  for (size_t i = 0; i < name.size();) {
    auto b = static_cast<unsigned char>(name[i]);
    size_t width = IsDBCSLeadByte(b) && i + 1 < name.size() ? 2 : 1;
    if (label.size() + width > kLabelLength)
      break;
    if (width == 1)
      label += static_cast<char>(std::tolower(b));
    else
      label += name.substr(i, 2);
    i += width;
  }
  return label;
}

std::string DriveLine(char letter) {
  std::string label = DriveLabel(letter);
  return DriveItem(letter) + (label.empty() ? "" : " " + label);
}

void SelectDriveOf(HWND dialog, const std::string& folder) {
  if (folder.empty())
    return;
  std::string drive = DriveItem(folder[0]);
  // Starting at -1 searches the list from its top. The message matches by prefix without case, so
  // FillDrives must have run before this can find anything.
  SendDlgItemMessage(dialog, cmb2, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(drive.c_str()));
}

// Lists `folder` into both lists; false (and nothing changed) when it cannot be read.
bool Fill(HWND dialog, FileDialog* d, const std::string& folder) {
  std::optional<std::vector<DosDirEntry>> entries = ListDosDirectory(folder);
  if (!entries)
    return false;
  HWND files = GetDlgItem(dialog, lst1);
  HWND folders = GetDlgItem(dialog, lst2);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  SendMessage(folders, WM_SETREDRAW, FALSE, 0);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  SendMessage(folders, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> subfolders;
  for (const DosDirEntry& e : *entries) {
    if (Hidden(e))
      continue;
    if (e.isFolder)
      subfolders.push_back(e.name);
    else if (MatchesPatterns(e.name, d->pattern))
      SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
  }
  d->tree = FolderTree(folder, subfolders);
  for (const TreeEntry& e : d->tree) {
    LRESULT at = SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
    if (at >= 0)
      SendMessage(folders, LB_SETITEMDATA, static_cast<WPARAM>(at),
                  static_cast<LPARAM>(PackTreeEntry(e)));
  }
  // The folder listed is the one marked in the tree.
  SendMessage(folders, LB_SETCURSEL, static_cast<WPARAM>(ListedEntry(d->tree)), 0);
  SendMessage(files, WM_SETREDRAW, TRUE, 0);
  SendMessage(folders, WM_SETREDRAW, TRUE, 0);
  d->folder = folder;
  SetFolderLine(dialog, folder);
  SelectDriveOf(dialog, folder);
  return true;
}

bool ChangeFolder(HWND dialog, FileDialog* d, const std::string& folder) {
  if (Fill(dialog, d, folder))
    return true;
  ReportUnreadable(dialog, d, folder);
  // The user's pick in the drives list has already moved its selection, so a failed change puts it
  // back to the drive of the folder still listed.
  SelectDriveOf(dialog, d->folder);
  return false;
}

// Moves the focus through the dialog manager, which also selects the edit's text, so that typing
// replaces the name. TRUE says that the handle, not a direction, is in wParam.
void FocusName(HWND dialog, const std::string& text) {
  SetDlgItemText(dialog, edt1, text.c_str());
  SendMessage(dialog, WM_NEXTDLGCTL, WORD(GetDlgItem(dialog, edt1)), TRUE);
}

void OpenListedFolder(HWND dialog, FileDialog* d) {
  HWND folders = GetDlgItem(dialog, lst2);
  int index = static_cast<int16_t>(SendMessage(folders, LB_GETCURSEL, 0, 0));
  if (index < 0)
    return;
  std::string target = TreeEntryFolder(d->folder, d->tree, index);
  if (target.empty() || target == d->folder)
    return;
  ChangeFolder(dialog, d, target);
}

// WM_DRAWITEM of the Directories list (a folder of the tree, indented by its level) and of the
// Drives box (the drive's picture, its letter and label).
bool DrawListItem(const DRAWITEMSTRUCT* dis) {
  if (!dis || static_cast<int16_t>(dis->itemID) < 0)
    return false;
  int index = static_cast<int>(dis->itemID);
  if (dis->CtlType == ODT_LISTBOX && dis->CtlID == lst2) {
    std::string text = ListText(dis->hwndItem, index, LB_GETTEXTLEN, LB_GETTEXT);
    TreeEntry e = UnpackTreeEntry(dis->itemData);
    // A deep folder is indented no further than half the list, so that it and its subfolders
    // stay in sight.
    int half = (dis->rcItem.right - dis->rcItem.left) / 2;
    DrawPictureItem(*dis, text, std::min(e.level * kTreeIndent, std::max(0, half)),
                    e.open ? ListPicture::OpenFolder : ListPicture::ClosedFolder);
    return true;
  }
  if (dis->CtlType == ODT_COMBOBOX && dis->CtlID == cmb2) {
    std::string text = ListText(dis->hwndItem, index, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    DrawPictureItem(*dis, text, 0, ListPicture::FixedDrive);
    return true;
  }
  return false;
}

// Copies the choice into the caller's record; false when the buffer cannot hold it.
bool Deliver(HWND dialog, FileDialog* d, const std::string& path) {
  OPENFILENAME* ofn = d->ofn;
  // The terminator needs a byte as well, so a path of 13 characters needs nMaxFile of at least 14.
  // This test precedes every write, which leaves the record untouched on failure.
  if (path.size() + 1 > ofn->nMaxFile)
    return false;
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  std::string name = NamePart(path);
  // For "C:\FW\NEW.HEX" the name has 7 of the 13 characters, so the offset is 6. The dot is at 3
  // within the name, so the extension starts at 6 + 3 + 1 = 10. Without a dot the extension offset
  // points at the terminator.
  ofn->nFileOffset = static_cast<UINT>(path.size() - name.size());
  size_t dot = name.find_last_of('.');
  ofn->nFileExtension =
      static_cast<UINT>(dot == std::string::npos ? path.size() : ofn->nFileOffset + dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    lstrcpyn(ofn->lpstrFileTitle, name.c_str(), static_cast<int>(ofn->nMaxFileTitle));
  ofn->nFilterIndex = static_cast<DWORD>(d->typeIndex + 1);
  // With the check box hidden the user had no say, so the caller's OFN_READONLY stays as it was.
  if (!(ofn->Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(dialog, chx1))
      ofn->Flags |= OFN_READONLY;
    else
      ofn->Flags &= ~OFN_READONLY;
  }
  // As on the platform, the chosen file's folder becomes the current one (relative names the
  // program opens later start there) unless the caller asked to keep it.
  if (!(ofn->Flags & OFN_NOCHANGEDIR))
    SetCurrentDosDirectory(FolderPart(path));
  return true;
}

// A dot anywhere in the name counts as an extension, so "NEW." stays as typed, while a dot in a
// folder name does not. At most three characters are used: "NEW" with the default "text" becomes
// "NEW.tex".
std::string WithDefaultExtension(const FileDialog* d, const std::string& path) {
  const char* ext = d->ofn->lpstrDefExt;
  if (!ext || !*ext || NamePart(path).find('.') != std::string::npos)
    return path;
  return path + "." + std::string(ext).substr(0, 3);
}

// A file path the user asked for: checked against the dialog's rules, then delivered.
void ChooseFile(HWND dialog, FileDialog* d, std::string path) {
  // The extension comes first so that the checks below look at the very name that will be
  // delivered.
  path = WithDefaultExtension(d, path);
  std::string shown = ActualCase(path);
  if (KindOf(FolderPart(path)) != PathKind::Folder) {
    Warn(dialog, d, shown + "\nPath not found.\nPlease verify the correct path was given.");
    return;
  }
  PathKind kind = KindOf(path);
  DWORD flags = d->ofn->Flags;
  // A folder of that name fails this test too, since its kind is not File.
  if ((flags & OFN_FILEMUSTEXIST) && kind != PathKind::File) {
    Warn(dialog, d, shown + "\nFile not found.\nPlease verify the correct filename was given.");
    return;
  }
  // The conditions run left to right, so the question appears just for a save over an existing
  // file. Any answer but Yes keeps the dialog open with the name ready to edit.
  if (d->save && (flags & OFN_OVERWRITEPROMPT) && kind == PathKind::File &&
      Warn(dialog, d, shown + " already exists.\nDo you want to replace it?", MB_YESNO) != IDYES) {
    FocusName(dialog, NamePart(shown));
    return;
  }
  if (!Deliver(dialog, d, shown))
    d->bufferTooSmall = true;
  // The dialog closes even when the buffer was too small. The result is then 0, and RunFileDialog
  // turns the flag into the extended error.
  EndDialog(dialog, d->bufferTooSmall ? 0 : IDOK);
}

void Ok(HWND dialog, FileDialog* d) {
  // Enter in the folder list arrives as IDOK through the default button, and there it means
  // opening the selected folder, not taking the typed name.
  if (GetFocus() == GetDlgItem(dialog, lst2)) {
    OpenListedFolder(dialog, d);
    return;
  }
  std::string typed = ItemText(dialog, edt1);
  TypedName t = InterpretTypedName(d->folder, typed);
  switch (t.kind) {
    case TypedName::Kind::Invalid:
      // Nothing but blanks gets a beep, as there is no path to name in a message.
      if (typed.find_first_not_of(" \t") == std::string::npos) {
        MessageBeep(0);
      } else {
        Warn(dialog, d, typed + "\nPath not found.\nPlease verify the correct path was given.");
      }
      return;
    case TypedName::Kind::Pattern:
      if (KindOf(t.folder) != PathKind::Folder) {
        Warn(dialog, d, t.folder + "\nPath not found.\nPlease verify the correct path was given.");
        return;
      }
      // Must precede ChangeFolder, because Fill filters the files by the pattern stored here.
      d->pattern = t.pattern;
      if (ChangeFolder(dialog, d, t.folder))
        FocusName(dialog, d->pattern);
      return;
    case TypedName::Kind::Path:
      // An existing folder is opened rather than chosen. Everything else, missing names included,
      // goes to ChooseFile, where the flags decide.
      if (KindOf(t.path) == PathKind::Folder) {
        if (ChangeFolder(dialog, d, ActualCase(t.path)))
          FocusName(dialog, d->pattern);
        return;
      }
      ChooseFile(dialog, d, t.path);
      return;
  }
}

void TypeChanged(HWND dialog, FileDialog* d) {
  int index = static_cast<int16_t>(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0));
  if (index < 0 || index >= static_cast<int>(d->types.size()))
    return;
  // The index is kept for Deliver. The new pattern has to be in place before the folder is listed
  // again, and it then replaces whatever name was in the edit.
  d->typeIndex = index;
  d->pattern = d->types[index].patterns;
  Fill(dialog, d, d->folder);
  SetDlgItemText(dialog, edt1, d->pattern.c_str());
}

void DriveChanged(HWND dialog, FileDialog* d) {
  HWND drives = GetDlgItem(dialog, cmb2);
  int index = static_cast<int16_t>(SendMessage(drives, CB_GETCURSEL, 0, 0));
  std::string item = ListText(drives, index, CB_GETLBTEXTLEN, CB_GETLBTEXT);
  if (item.empty())
    return;
  std::optional<std::string> root = FullDosPath(item.substr(0, 1) + ":\\");
  if (!root)
    return;
  // Picking the drive already in use keeps the current folder instead of jumping to its root.
  if (root->substr(0, 2) == d->folder.substr(0, 2))
    return;
  ChangeFolder(dialog, d, *root);
}

void FillDrives(HWND dialog) {
  for (char letter : DriveLetters()) {
    std::string item = DriveLine(letter);
    SendDlgItemMessage(dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

void FillTypes(HWND dialog, FileDialog* d) {
  for (const FileType& t : d->types)
    SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(t.description.c_str()));
  if (d->typeIndex >= 0) {
    SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, static_cast<WPARAM>(d->typeIndex), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so TypeChanged does not run and the first pattern must
    // be set here.
    d->pattern = d->types[d->typeIndex].patterns;
  }
}

// An initial folder that is missing or cannot be resolved is passed over silently in favour of the
// current DOS folder.
std::string StartFolder(const OPENFILENAME* ofn) {
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
    std::optional<std::string> dir = FullDosPath(ofn->lpstrInitialDir);
    if (dir && KindOf(*dir) == PathKind::Folder)
      return ActualCase(*dir);
  }
  return CurrentDosDirectory();
}

// The caller's initial text, read no further than its buffer.
std::string InitialName(const OPENFILENAME* ofn) {
  const char* p = ofn->lpstrFile;
  size_t n = 0;
  while (n < ofn->nMaxFile && p[n]) ++n;
  return std::string(p, n);
}

// Drives and types are filled before the first Fill, which selects a drive and filters by the
// type's pattern.
void Init(HWND dialog, FileDialog* d) {
  const OPENFILENAME* ofn = d->ofn;
  SetWindowText(dialog, d->title.c_str());
  FillDrives(dialog);
  FillTypes(dialog, d);
  if (ofn->Flags & OFN_HIDEREADONLY)
    ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
  CheckDlgButton(dialog, chx1, (ofn->Flags & OFN_READONLY) ? 1 : 0);
  if (!(ofn->Flags & OFN_SHOWHELP))
    ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);

  std::string folder = StartFolder(ofn);
  std::string name = InitialName(ofn);
  TypedName t = InterpretTypedName(folder, name);
  // The caller's initial text may be a pattern, a folder or a file. With "C:\FW\NEW.HEX" the
  // dialog lists C:\FW and shows NEW.HEX; with "*.hex" it lists the start folder by that pattern;
  // with a folder or no text it shows the current pattern.
  if (t.kind == TypedName::Kind::Pattern && KindOf(t.folder) == PathKind::Folder) {
    folder = t.folder;
    d->pattern = t.pattern;
    name = t.pattern;
  } else if (t.kind == TypedName::Kind::Path && KindOf(t.path) == PathKind::Folder) {
    folder = ActualCase(t.path);
    name = d->pattern;
  } else if (t.kind == TypedName::Kind::Path && KindOf(FolderPart(t.path)) == PathKind::Folder) {
    folder = ActualCase(FolderPart(t.path));
    name = NamePart(name);
  } else if (name.empty()) {
    name = d->pattern;
  }
  if (!Fill(dialog, d, folder)) {
    // Fill left the folder unset, yet typed names still need one to be resolved against. The
    // report is posted, not sent, so that the message box waits until WM_INITDIALOG is over.
    d->folder = folder;
    d->unreadFolder = folder;
    SetFolderLine(dialog, folder);
    SelectDriveOf(dialog, folder);
    PostMessage(dialog, kReportFirstFolder, 0, 0);
  }
  FocusName(dialog, name);
}

BOOL CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<FileDialog*>(lParam);
    Dialogs()[WORD(dialog)] = d;
    Init(dialog, d);
    return FALSE;  // the focus is set
  }
  FileDialog* d = DialogOf(dialog);
  if (!d)
    return FALSE;
  switch (message) {
    case kReportFirstFolder:
      ReportUnreadable(dialog, d, d->unreadFolder);
      return TRUE;
    case WM_DESTROY:
      Dialogs().erase(WORD(dialog));
      return FALSE;
    case WM_DRAWITEM:
      return DrawListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_COMMAND: {
      UINT code = HIWORD(static_cast<DWORD>(lParam));
      switch (wParam) {
        case IDOK:
          Ok(dialog, d);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case lst1:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            HWND files = GetDlgItem(dialog, lst1);
            int index = static_cast<int16_t>(SendMessage(files, LB_GETCURSEL, 0, 0));
            if (index >= 0)
              SetDlgItemText(dialog, edt1,
                             ListText(files, index, LB_GETTEXTLEN, LB_GETTEXT).c_str());
            if (code == LBN_DBLCLK && index >= 0)
              Ok(dialog, d);
          }
          return TRUE;
        case lst2:
          if (code == LBN_DBLCLK)
            OpenListedFolder(dialog, d);
          return TRUE;
        case cmb1:
          if (code == CBN_SELCHANGE)
            TypeChanged(dialog, d);
          return TRUE;
        case cmb2:
          if (code == CBN_SELCHANGE)
            DriveChanged(dialog, d);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

HINSTANCE DialogInstance(const OPENFILENAME* ofn) {
  if (ofn->hInstance)
    return ofn->hInstance;
  // The owner's instance, so that the dialog takes the owner's look (3-D when it registered
  // with the 3-D controls library).
  if (ofn->hwndOwner && IsWindow(ofn->hwndOwner))
    return HINSTANCE(GetWindowWord(ofn->hwndOwner, GWW_HINSTANCE));
  return {};
}

// Windows 95 draws the dialog in 3-D with its GUI font; Windows 3.1 keeps it flat (and the 3-D
// controls library, where the owner registered, makes it 3-D in its bold font).
FileDialogLook DialogLook() {
  FileDialogLook look;
  // Japanese Windows drew its dialogs in its own system font, which holds the kana and kanji of
  // the names listed; Arial has none of them.
  if (GetSystemProfile().codePage == 932)
    look.face = "System";
  if (!Windows95Look())
    return look;
  look.threeD = true;
  std::string face;
  WORD points = 0;
  if (win16::SystemDialogFont(face, points) && points > 0) {
    look.face = face;
    look.pointSize = points;
  }
  return look;
}

}  // namespace

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
  // Cleared first, so that a Cancel leaves 0 and is not mistaken for an earlier failure.
  SetExtendedError(0);
  if (!ofn) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (ofn->lStructSize != kOpenFileNameSize16) {
    SetExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    SetExtendedError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  // Hooks and private templates are not offered; a caller that relies on them is told so
  // rather than shown a dialog without them.
  if (ofn->Flags &
      (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT)) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  FileDialog d;
  d.ofn = ofn;
  d.save = save;
  d.title = (ofn->lpstrTitle && *ofn->lpstrTitle) ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  d.types = ParseFileTypes(ofn->lpstrFilter);
  if (!d.types.empty()) {
    // With three types, nFilterIndex 2 selects entry 1, while 0 or 4 falls back to the first type.
    int index = static_cast<int>(ofn->nFilterIndex);
    d.typeIndex = (index >= 1 && index <= static_cast<int>(d.types.size())) ? index - 1 : 0;
  }

  std::vector<BYTE> bytes = FileDialogTemplate(d.title, save, DialogLook());
  // The 16-bit call takes the template as a global memory handle, not a pointer, so the bytes are
  // copied into a movable block that is locked just for the copy.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  void* data = block ? GlobalLock(block) : nullptr;
  if (!data) {
    if (block)
      GlobalFree(block);
    SetExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  GlobalUnlock(block);
  // Modal: it returns after the dialog has ended, so passing the address of the local `d` is
  // sound.
  int result = DialogBoxIndirectParam(DialogInstance(ofn), block, ofn->hwndOwner, FileDialogProc,
                                      reinterpret_cast<LPARAM>(&d));
  // Freed before the result is examined, so each return below leaves no block behind.
  GlobalFree(block);
  if (result == -1) {
    SetExtendedError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (d.bufferTooSmall) {
    SetExtendedError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  return result == IDOK ? TRUE : FALSE;
}

}  // namespace win16::commdlg
