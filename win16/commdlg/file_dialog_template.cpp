// Writes the file dialog's template byte by byte: the header, then each control with its
// one-byte class code, in the layout and tab order of the Windows 3.1 dialogs.
#include "win16/commdlg/file_dialog_template.h"

#include "win16/commdlg.h"
#include "win16/user.h"

namespace win16::commdlg {

namespace {

constexpr BYTE kButton = 0x80;
constexpr BYTE kEdit = 0x81;
constexpr BYTE kStatic = 0x82;
constexpr BYTE kListBox = 0x83;
constexpr BYTE kComboBox = 0x85;

class TemplateWriter {
 public:
  TemplateWriter(DWORD style, int x, int y, int cx, int cy, const std::string& caption,
                 int pointSize, const std::string& face) {
    Dword(style | DS_SETFONT);
    countAt_ = bytes_.size();
    bytes_.push_back(0);
    Word(x), Word(y), Word(cx), Word(cy);
    bytes_.push_back(0);  // no menu
    Text("");             // the dialog class
    Text(caption);
    Word(pointSize);
    Text(face);
  }
  void Item(BYTE classCode, int id, DWORD style, int x, int y, int cx, int cy,
            const std::string& text) {
    Word(x), Word(y), Word(cx), Word(cy), Word(id);
    Dword(WS_CHILD | WS_VISIBLE | style);
    bytes_.push_back(classCode);
    Text(text);
    bytes_.push_back(0);  // no creation data
    ++bytes_[countAt_];
  }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  void Word(int v) {
    bytes_.push_back(static_cast<BYTE>(v & 0xFF));
    bytes_.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
  }
  void Dword(DWORD v) {
    Word(static_cast<int>(v & 0xFFFF));
    Word(static_cast<int>(v >> 16));
  }
  void Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }
  std::vector<BYTE> bytes_;
  size_t countAt_ = 0;
};

}  // namespace

std::vector<BYTE> FileDialogTemplate(const std::string& title, bool save,
                                     const FileDialogLook& look) {
  constexpr DWORD kList = LBS_NOTIFY | LBS_DISABLENOSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kDrop = CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kButtonStyle = WS_GROUP | WS_TABSTOP;
  // The layout stays that of Windows 3.1 in every look, as it did for 16-bit programs.
  TemplateWriter t(
      DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | (look.threeD ? DS_3DLOOK : 0), 36, 24,
      264, 134, title, look.pointSize, look.face);
  t.Item(kStatic, stc3, SS_LEFT, 6, 6, 76, 9, "File &Name:");
  t.Item(kEdit, edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12, "");
  t.Item(kListBox, lst1, kList, 6, 32, 90, 68, "");
  t.Item(kStatic, -1, SS_LEFT, 110, 6, 92, 9, "&Directories:");
  t.Item(kStatic, stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9, "");
  t.Item(kListBox, lst2, kList, 110, 32, 92, 68, "");
  t.Item(kStatic, stc2, SS_LEFT, 6, 104, 90, 9,
         save ? "Save File as &Type:" : "List Files of &Type:");
  t.Item(kComboBox, cmb1, kDrop, 6, 114, 90, 36, "");
  t.Item(kStatic, stc4, SS_LEFT, 110, 104, 92, 9, "Dri&ves:");
  t.Item(kComboBox, cmb2, kDrop, 110, 114, 92, 68, "");
  t.Item(kButton, IDOK, BS_DEFPUSHBUTTON | kButtonStyle, 208, 6, 50, 14, "OK");
  t.Item(kButton, IDCANCEL, BS_PUSHBUTTON | kButtonStyle, 208, 24, 50, 14, "Cancel");
  t.Item(kButton, pshHelp, BS_PUSHBUTTON | kButtonStyle, 208, 46, 50, 14, "&Help");
  t.Item(kButton, chx1, BS_AUTOCHECKBOX | kButtonStyle, 208, 68, 50, 12, "&Read Only");
  return t.Take();
}

}  // namespace win16::commdlg
