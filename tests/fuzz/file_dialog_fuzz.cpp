// Names typed into the real Open and Save As dialogs, on the headless desktop, in code page 1252
// and 932, over a drive whose names hold double-byte characters with a backslash trail byte: the
// text goes into the file name box, Enter is pressed, every warning is answered with its default
// button, and the dialog is cancelled if it is still up. A choice must be a path the caller's
// buffer holds whole, whose offsets point into it, and, in the Open dialog, an existing file that
// opens under that name and whose host file shows as that name.
#include <cstring>
#include <string>

#include "tests/fuzz/support/fuzz_desktop.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "win16/commdlg.h"
#include "win16/commdlg/file_name_resolution.h"
#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/system_profile.h"
#include "win16/user.h"
#include "win16/user/input/idle.h"

namespace {

// Host names in UTF-8: in 932 "表" and "ソ" end in a backslash byte, "ア" in a letter's code; the
// code pages lack some of the others' characters, so they show converted or under an alias.
const char* const kFiles[] = {
    "FW/NEW.HEX",
    "FW/sub/Old.hex",
    "表/ソフト.HEX",
    "ア/A.HEX",
    "a b/c d.hex",
    "DUMP/OUT.BIN",
    "FW/ünï ファーム.hex",
    "FW/Téléchargements.hex",
    "Документы/Документ.hex",
};
const char kFilter[] = "HEX File (*.hex)\0*.hex\0All Files (*.*)\0*.*\0";

// What the user does, one step per idle moment of the dialog's loop.
struct Plan {
  std::string typed;
  int folderItem = -1;  // an entry of the folder tree to open after the typed text, or none
  int step = 0;
};
Plan plan;

bool Act(void*) {
  if (win16::testing::Headless()->PendingEvents())
    return true;
  HWND dialog = GetActiveWindow();
  switch (plan.step++) {
    case 0:
      SetDlgItemText(dialog, edt1, plan.typed.c_str());
      return true;
    case 1:
      win16::testing::PressKey(VK_RETURN);
      return true;
    case 2:
      // An entry of the folder tree (maybe past its end), opened from the keyboard.
      if (plan.folderItem >= 0 && IsWindow(GetDlgItem(dialog, lst2))) {
        SetFocus(GetDlgItem(dialog, lst2));
        SendDlgItemMessage(dialog, lst2, LB_SETCURSEL, static_cast<WPARAM>(plan.folderItem), 0);
        win16::testing::PressKey(VK_RETURN);
      }
      return true;
    default:
      // Boxes answer themselves; whatever is still open afterwards is cancelled.
      if (plan.step > 4) {
        win16::testing::PressKey(VK_ESCAPE);
        return true;
      }
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Desktop();
  for (const char* file : kFiles) fuzz::WriteScratchFile(file, "x");
  return 0;
}

// Input: the code page (bit 0: 932), the dialog (bit 1: Save As), whether the chosen file must
// exist (bit 2), a default extension (bit 3), whether an entry of the folder tree is opened
// (bit 4), the buffer size, the entry (only with bit 4), then the typed text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Desktop();
  fuzz::FuzzInput in(data, size);
  BYTE mode = in.Byte();
  win16::MutableSystemProfile().codePage = (mode & 1) ? 932 : 1252;
  bool save = (mode & 2) != 0;
  DWORD bufferSize = 1 + in.Below(300);
  int folderItem = (mode & 16) ? static_cast<int>(in.Below(8)) : -1;
  plan = Plan{in.Text(), folderItem, 0};
  win16::SetCurrentDosDirectory("C:\\FW");

  std::string file(bufferSize + 1, 'X');
  file[0] = '\0';
  char title[13] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = kOpenFileNameSize16;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = bufferSize;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrDefExt = (mode & 8) ? "hex" : nullptr;
  ofn.Flags = OFN_HIDEREADONLY | ((mode & 4) ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0) |
              (save ? OFN_OVERWRITEPROMPT : 0);
  win16::SetUserIdleHook(&Act, nullptr);
  BOOL chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  win16::SetUserIdleHook(nullptr, nullptr);
  win16::testing::PumpMessages();

  fuzz::Check(file[bufferSize] == 'X', "nothing is written past the caller's buffer");
  fuzz::Check(std::memchr(title, 0, sizeof title) != nullptr, "the title is terminated");
  if (chosen) {
    size_t length = std::strlen(file.c_str());
    fuzz::Check(length < bufferSize, "the choice fits the caller's buffer");
    fuzz::Check(ofn.nFileOffset <= length && ofn.nFileExtension <= length,
                "the name's and extension's offsets point into the choice");
    using namespace win16::commdlg;
    fuzz::Check(NamePart(file.c_str()) == file.c_str() + ofn.nFileOffset,
                "the name's offset is where its name starts");
    if (!save && (mode & 4)) {
      fuzz::Check(KindOf(file.c_str()) == PathKind::File, "an Open choice is an existing file");
      OFSTRUCT info;
      HFILE opened = OpenFile(file.c_str(), &info, OF_READ);
      fuzz::Check(opened != HFILE_ERROR || length > 127, "and opens under that name");
      if (opened != HFILE_ERROR)
        _lclose(opened);
      auto host = win16::DosToHost(file.c_str());
      fuzz::Check(host && win16::HostToDos(*host) == std::string(file.c_str()),
                  "and its host file shows under that name");
    }
  }
  fuzz::Desktop().ClearBoxes();
  return 0;
}
