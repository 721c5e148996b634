// The script's dialogs in the platform's template records, encoded by its codec.
#include "tools/rc/dialog_template.h"

namespace rc {
namespace {

namespace formats = win16::formats;

// Copies a parsed dialog into the codec's records and leaves the byte layout to the codec:
// EncodeDialog fills the header fields, then has ItemRecord convert each control in script order.
formats::DialogItemTemplate ItemRecord(const DialogItem& item) {
  formats::DialogItemTemplate r;
  r.x = item.x;
  r.y = item.y;
  r.cx = item.cx;
  r.cy = item.cy;
  r.id = item.id;
  r.style = item.style;
  // A nonzero class code wins over the class text; a PUSHBUTTON, say, is parsed with a code and an
  // empty className.
  r.className = item.classCode != 0 ? formats::PredefinedClassName(item.classCode) : item.className;
  r.text.isOrdinal = item.textIsOrdinal;
  r.text.ordinal = item.ordinal;
  r.text.text = item.text;
  return r;
}

}  // namespace

std::vector<uint8_t> EncodeDialog(const DialogTemplate& dialog) {
  formats::DialogTemplate t;
  t.style = dialog.style;
  t.x = dialog.x;
  t.y = dialog.y;
  t.cx = dialog.cx;
  t.cy = dialog.cy;
  t.menu.isOrdinal = dialog.menuKind == DialogTemplate::Menu::Ordinal;
  t.menu.ordinal = dialog.menuId;
  // With Ordinal or None the menu text stays empty.
  if (dialog.menuKind == DialogTemplate::Menu::Name)
    t.menu.text = dialog.menuName;
  t.className = dialog.className;
  t.caption = dialog.caption;
  t.pointSize = dialog.pointSize;
  t.faceName = dialog.face;
  for (const DialogItem& item : dialog.items) {
    t.items.push_back(ItemRecord(item));
  }
  return formats::EncodeDialogTemplate(t);
}

}  // namespace rc
