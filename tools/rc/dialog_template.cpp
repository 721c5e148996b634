// Encodes dialogs into the Windows 3.1 binary template layout.
#include "tools/rc/dialog_template.h"

#include <cctype>

namespace rc {
namespace {

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutDword(std::vector<uint8_t>& out, uint32_t v) {
  PutWord(out, static_cast<uint16_t>(v & 0xFFFF));
  PutWord(out, static_cast<uint16_t>(v >> 16));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace

uint8_t PredefinedClassCode(const std::string& className) {
  std::string upper;
  for (char c : className) {
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (upper == "BUTTON")
    return kClassButton;
  if (upper == "EDIT")
    return kClassEdit;
  if (upper == "STATIC")
    return kClassStatic;
  if (upper == "LISTBOX")
    return kClassListBox;
  if (upper == "SCROLLBAR")
    return kClassScrollBar;
  if (upper == "COMBOBOX")
    return kClassComboBox;
  return 0;
}

std::vector<uint8_t> EncodeDialog(const DialogTemplate& dialog) {
  std::vector<uint8_t> out;
  PutDword(out, dialog.style);
  out.push_back(static_cast<uint8_t>(dialog.items.size()));
  PutWord(out, static_cast<uint16_t>(dialog.x));
  PutWord(out, static_cast<uint16_t>(dialog.y));
  PutWord(out, static_cast<uint16_t>(dialog.cx));
  PutWord(out, static_cast<uint16_t>(dialog.cy));
  switch (dialog.menuKind) {
    case DialogTemplate::Menu::None:
      out.push_back(0);
      break;
    case DialogTemplate::Menu::Ordinal:
      out.push_back(0xFF);
      PutWord(out, dialog.menuId);
      break;
    case DialogTemplate::Menu::Name:
      PutText(out, dialog.menuName);
      break;
  }
  PutText(out, dialog.className);
  PutText(out, dialog.caption);
  if (dialog.style & kDsSetFont) {
    PutWord(out, dialog.pointSize);
    PutText(out, dialog.face);
  }
  for (const DialogItem& item : dialog.items) {
    PutWord(out, static_cast<uint16_t>(item.x));
    PutWord(out, static_cast<uint16_t>(item.y));
    PutWord(out, static_cast<uint16_t>(item.cx));
    PutWord(out, static_cast<uint16_t>(item.cy));
    PutWord(out, item.id);
    PutDword(out, item.style);
    if (item.classCode != 0) {
      out.push_back(item.classCode);
    } else {
      PutText(out, item.className);
    }
    if (item.textIsOrdinal) {
      out.push_back(0xFF);
      PutWord(out, item.ordinal);
    } else {
      PutText(out, item.text);
    }
    out.push_back(0);
  }
  return out;
}

}  // namespace rc
