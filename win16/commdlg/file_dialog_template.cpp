// The file dialog's template: the header, then each control, in the layout and tab order of the
// Windows 3.1 dialogs, encoded by the platform's template codec.
#include "win16/commdlg/file_dialog_template.h"

#include "win16/commdlg.h"
#include "win16/formats/dialog_template.h"
#include "win16/user.h"

namespace win16::commdlg {

namespace {

using formats::kClassButton;
using formats::kClassComboBox;
using formats::kClassEdit;
using formats::kClassListBox;
using formats::kClassStatic;

// The dialog's header with its font; each control visible, a child, with no creation data.
class TemplateWriter {
 public:
  // DS_SETFONT is added here because the font fields of a template count only with that style.
  // Positions and sizes are dialog units, narrowed to the template's 16-bit fields.
  TemplateWriter(DWORD style, int x, int y, int cx, int cy, const std::string& caption,
                 int pointSize, const std::string& face) {
    t_.style = style | DS_SETFONT;
    t_.x = static_cast<int16_t>(x);
    t_.y = static_cast<int16_t>(y);
    t_.cx = static_cast<int16_t>(cx);
    t_.cy = static_cast<int16_t>(cy);
    t_.caption = caption;
    t_.pointSize = static_cast<WORD>(pointSize);
    t_.faceName = face;
  }
  // The order of calls is the order of the controls in the template, and therefore their tab
  // order. An id of -1 is stored as 0xFFFF.
  void Item(BYTE classCode, int id, DWORD style, int x, int y, int cx, int cy,
            const std::string& text) {
    formats::DialogItemTemplate item;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.cx = static_cast<int16_t>(cx);
    item.cy = static_cast<int16_t>(cy);
    item.id = static_cast<WORD>(id);
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.className = formats::PredefinedClassName(classCode);
    item.text.text = text;
    t_.items.push_back(item);
  }
  std::vector<BYTE> Take() { return formats::EncodeDialogTemplate(t_); }

 private:
  formats::DialogTemplate t_;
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
  t.Item(kClassStatic, stc3, SS_LEFT, 6, 6, 76, 9, "File &Name:");
  t.Item(kClassEdit, edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12, "");
  t.Item(kClassListBox, lst1, kList, 6, 32, 90, 68, "");
  t.Item(kClassStatic, -1, SS_LEFT, 110, 6, 92, 9, "&Directories:");
  t.Item(kClassStatic, stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9, "");
  // The folder tree and the drives are drawn by the dialog: pictures before the names.
  t.Item(kClassListBox, lst2, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 110, 32, 92, 68, "");
  t.Item(kClassStatic, stc2, SS_LEFT, 6, 104, 90, 9,
         save ? "Save File as &Type:" : "List Files of &Type:");
  t.Item(kClassComboBox, cmb1, kDrop, 6, 114, 90, 36, "");
  t.Item(kClassStatic, stc4, SS_LEFT, 110, 104, 92, 9, "Dri&ves:");
  t.Item(kClassComboBox, cmb2, kDrop | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 110, 114, 92, 68, "");
  t.Item(kClassButton, IDOK, BS_DEFPUSHBUTTON | kButtonStyle, 208, 6, 50, 14, "OK");
  t.Item(kClassButton, IDCANCEL, BS_PUSHBUTTON | kButtonStyle, 208, 24, 50, 14, "Cancel");
  t.Item(kClassButton, pshHelp, BS_PUSHBUTTON | kButtonStyle, 208, 46, 50, 14, "&Help");
  t.Item(kClassButton, chx1, BS_AUTOCHECKBOX | kButtonStyle, 208, 68, 50, 12, "&Read Only");
  return t.Take();
}

}  // namespace win16::commdlg
