// The updater's compiled resources: every string, the three dialogs field by field, the icon and
// the data resources byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/resources/app_strings.h"
#include "tests/resources/dialog_template_reader.h"
#include "win16/testing/platform_hooks.h"

namespace {

using testing_rc::ClassCodeOf;
using testing_rc::kStrings;
using testing_rc::ReadDialogTemplate;
using testing_rc::StringCase;
using win16::formats::DialogItemTemplate;
using win16::formats::DialogTemplate;

// Style bits as Windows 3.1 defines them.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                   WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000,
                   WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                   WS_MINIMIZEBOX = 0x00020000, DS_MODALFRAME = 0x80, DS_SETFONT = 0x40,
                   SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3, SS_LEFTNOWORDWRAP = 0xC,
                   BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_AUTOCHECKBOX = 3, BS_GROUPBOX = 7,
                   LBS_NOTIFY = 1, LBS_NOINTEGRALHEIGHT = 0x100, CBS_DROPDOWNLIST = 3;
// The one-byte codes a dialog template stores for predefined classes. ClassCodeOf gives 0 for
// other classes, and such a control is then compared by name.
constexpr uint8_t kButton = 0x80, kStatic = 0x82, kListBox = 0x83, kComboBox = 0x85;

// Walks the whole table instead of stopping at the first match, so that a second entry with the
// same type and id is reported as a failure. Entries that carry a type name or a resource name
// never match. Returns null when nothing matches, which callers must handle.
const win16::ResourceEntry* Find(WORD type, WORD id) {
  const win16::ResourceEntry* found = nullptr;
  for (size_t i = 0; i < win16AppResources.count; ++i) {
    const win16::ResourceEntry& e = win16AppResources.entries[i];
    if (!e.typeName && !e.name && e.typeId == type && e.id == id) {
      EXPECT_EQ(found, nullptr) << "resource " << type << "/" << id << " twice";
      found = &e;
    }
  }
  return found;
}

// A null entry gives an empty vector, so a resource that was not found fails the caller's
// comparison instead of crashing the test.
std::vector<uint8_t> Bytes(const win16::ResourceEntry* e) {
  return e ? std::vector<uint8_t>(e->data, e->data + e->size) : std::vector<uint8_t>();
}

TEST(AppStrings, EveryStringHasItsExactText) {
  for (const StringCase& c : kStrings) {
    // Type 6 is RT_STRING. Each string is an entry of its own here, found directly by its string
    // id, not in a block of sixteen as in an ordinary Windows executable.
    const win16::ResourceEntry* e = Find(6, c.id);
    ASSERT_NE(e, nullptr) << c.id;
    // The stored size counts the terminator: "+" must be 2 bytes, the character and a NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->data), e->size),
              std::string(c.text) + '\0')
        << c.id;
  }
  // The loop above proves that each row has its resource; the equal count proves the reverse, that
  // no string resource is without a row.
  size_t strings = 0;
  for (size_t i = 0; i < win16AppResources.count; ++i) {
    strings += win16AppResources.entries[i].typeId == 6;
  }
  EXPECT_EQ(strings, std::size(kStrings)) << "a string the program does not know";
}

// The expected field values of one control.
struct ItemCase {
  // An int so that -1 can be written for controls the program does not address; the comparison
  // casts it to WORD, giving 65535.
  int id;
  uint8_t classCode;  // 0: className
  const char* className;
  uint32_t style;  // without WS_CHILD | WS_VISIBLE, which every control must have
  int16_t x, y, cx, cy;
  const char* text;  // null: an icon by ordinal
  WORD ordinal;
};

// Compares a compiled dialog with its expected header and control rows. The ASSERT checks return
// from this function alone, so they guard the steps that follow: the entry before it is read, the
// template before its fields are used, and the item count before the rows are indexed. The EXPECT
// checks go on, so one run lists all the fields that differ.
void ExpectDialog(WORD id, uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy,
                  const char* caption, const std::vector<ItemCase>& items) {
  SCOPED_TRACE("dialog " + std::to_string(id));
  const win16::ResourceEntry* e = Find(5, id);
  ASSERT_NE(e, nullptr);
  std::optional<DialogTemplate> d = ReadDialogTemplate(e->data, e->size);
  ASSERT_TRUE(d) << "malformed template";
  EXPECT_EQ(d->style, style) << std::hex << d->style;
  // Checked apart from the full style, so that a caller's expected value containing either bit
  // fails as well. A template with DS_SETFONT would carry font data after the caption.
  EXPECT_EQ(d->style & (DS_SETFONT | WS_VISIBLE), 0u) << "no font, not visible";
  EXPECT_EQ(d->x, x);
  EXPECT_EQ(d->y, y);
  EXPECT_EQ(d->cx, cx);
  EXPECT_EQ(d->cy, cy);
  // A dialog without a menu has neither an ordinal nor a name, so both forms are checked.
  EXPECT_FALSE(d->menu.isOrdinal);
  EXPECT_EQ(d->menu.text, "");
  EXPECT_EQ(d->className, "");
  EXPECT_EQ(d->caption, caption);
  ASSERT_EQ(d->items.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemCase& want = items[i];
    const DialogItemTemplate& got = d->items[i];
    SCOPED_TRACE("item " + std::to_string(i) + " id " + std::to_string(want.id));
    EXPECT_EQ(got.id, static_cast<WORD>(want.id));
    EXPECT_EQ(ClassCodeOf(got), want.classCode);
    // Predefined classes are settled by their code, so the rows leave className empty and it is
    // not compared.
    if (want.classCode == 0) {
      EXPECT_EQ(got.className, want.className);
    }
    EXPECT_EQ(got.style, want.style | WS_CHILD | WS_VISIBLE) << std::hex << got.style;
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    // Text and ordinal exclude each other in a template. The form is checked before the value, so
    // that a caption is not mistaken for an icon's number.
    if (want.text) {
      EXPECT_FALSE(got.text.isOrdinal);
      EXPECT_EQ(got.text.text, want.text);
    } else {
      EXPECT_TRUE(got.text.isOrdinal);
      EXPECT_EQ(got.text.ordinal, want.ordinal);
    }
  }
}

// The style adds up to 0x80000000 + 0x00C00000 + 0x00080000 + 0x80 = 0x80C80080. The icon row has
// null text, so its ordinal 15000 is compared, which is the id of the icon resource.
TEST(AppDialogs, AboutBox) {
  ExpectDialog(
      6000, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 50, 50, 196, 55,
      "About Ketra CD-R Firmware Updater",
      {
          {-1, kStatic, "", SS_ICON | WS_GROUP, 5, 9, 16, 14, nullptr, 15000},
          {-1, kStatic, "", SS_CENTER | WS_GROUP, 25, 3, 166, 26,
           "Ketra CD-R Firmware Updater V1.00\n\nCopyright (C) 1997 Ketra Inc.", 0},
          {1, kButton, "", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 73, 37, 50, 14, "OK", 0},
      });
}

// WS_MINIMIZEBOX and WS_GROUP are the same bit, 0x00020000: it gives the dialog a minimize box and
// makes a control start a group. Row order counts too, because the dialog manager takes tab order
// and group boundaries from it: Update starts the group that Close and About belong to.
TEST(AppDialogs, MainDialog) {
  ExpectDialog(
      6001, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, 20, 30, 250, 128,
      "Ketra CD-R Firmware Updater",
      {
          {-1, kButton, "", BS_GROUPBOX | WS_GROUP, 5, 3, 240, 57, "CD-R Unit &List", 0},
          {100, kStatic, "", SS_LEFT | WS_GROUP, 10, 13, 230, 8,
           "SCSI ID Vender   Product          Ver. Date", 0},
          {101, kListBox, "",
           LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 10,
           23, 230, 32, "", 0},
          {105, kButton, "", BS_GROUPBOX | WS_GROUP, 5, 62, 240, 41, "Options", 0},
          {102, kButton, "", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 10, 72, 117, 12,
           "Support E&xtended Write Buffer", 0},
          {-1, kStatic, "", SS_RIGHT | WS_GROUP, 8, 88, 40, 9, "Unit &Type :", 0},
          {103, kComboBox, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 51, 86, 72,
           45, "", 0},
          {1, kButton, "", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 22, 109, 50, 14, "Update", 0},
          {2, kButton, "", BS_PUSHBUTTON | WS_TABSTOP, 100, 109, 50, 14, "Close", 0},
          {104, kButton, "", BS_PUSHBUTTON | WS_TABSTOP, 178, 109, 50, 14, "&About...", 0},
          {32000, kStatic, "", SS_LEFT | WS_GROUP, 0, 140, 184, 8,
           "[%1d:%1d:%1d] %.8s %.16s %.4s %04u/%02u/%02u", 0},
          {32001, kStatic, "", SS_LEFT | WS_GROUP, 0, 150, 184, 8, "[%1d:%1d:%1d] %.8s %.16s %.4s",
           0},
      });
}

// Without WS_SYSMENU the caption offers no system menu to close the dialog with. The bar is the
// one control here with class code 0, so its class is compared by name.
TEST(AppDialogs, ProgressDialog) {
  ExpectDialog(
      6002, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 50, 50, 260, 102, "Ketra CD-R Firmware Updater",
      {
          {-1, kStatic, "", SS_RIGHT | WS_GROUP, 5, 5, 44, 9, "CD-R Unit :", 0},
          {100, kStatic, "", SS_LEFTNOWORDWRAP, 53, 5, 202, 9, "Device Information", 0},
          {-1, kStatic, "", SS_RIGHT | WS_GROUP, 5, 15, 44, 9, "File Name :", 0},
          {101, kStatic, "", SS_LEFTNOWORDWRAP, 53, 15, 202, 9, "File Name", 0},
          {-1, kButton, "", BS_GROUPBOX | WS_GROUP, 5, 28, 250, 52, "Progress", 0},
          {105, kStatic, "", SS_CENTER | WS_GROUP, 10, 38, 240, 9, "Reading File", 0},
          {106, kStatic, "", SS_CENTER, 10, 48, 240, 9, "Computing Error Detection Code", 0},
          {107, kStatic, "", SS_CENTER, 10, 58, 240, 9, "Downloading Firmware", 0},
          {108, kStatic, "", SS_CENTER, 10, 68, 240, 9, "Waiting For ROM Update", 0},
          {104, 0, "PercentGraph", WS_BORDER | WS_GROUP, 10, 85, 140, 12, "", 0},
          {-1, kStatic, "", SS_RIGHT | WS_GROUP, 155, 87, 47, 9, "Elapsed Time", 0},
          {102, kStatic, "", SS_LEFT, 206, 87, 49, 9, "0 Sec.", 0},
          {32000, kStatic, "", SS_LEFT | WS_GROUP, 0, 110, 33, 8, "%lu Sec.", 0},
      });
}

// The hidden format controls must stay out of sight, and everything else inside the dialog.
TEST(AppDialogs, VisibleControlsFitAndFormatControlsLieBelow) {
  for (WORD id : {6000, 6001, 6002}) {
    const win16::ResourceEntry* e = Find(5, id);
    ASSERT_NE(e, nullptr) << id;
    std::optional<DialogTemplate> d = ReadDialogTemplate(e->data, e->size);
    ASSERT_TRUE(d) << id;
    for (const DialogItemTemplate& item : d->items) {
      SCOPED_TRACE("dialog " + std::to_string(id) + " item " + std::to_string(item.id));
      if (item.id == 32000 || item.id == 32001) {
        // The top edge must be at or below the dialog's height: y 110 against 102 in dialog 6002,
        // and y 140 and 150 against 128 in dialog 6001.
        EXPECT_GE(item.y, d->cy);
      } else {
        EXPECT_GE(item.x, 0);
        EXPECT_GE(item.y, 0);
        EXPECT_LE(item.x + item.cx, d->cx);
        // The list in dialog 6001 would fail this check: 86 + 45 = 131, more than the height of
        // 128.
        if (ClassCodeOf(item) != kComboBox) {  // a combo box's height is that of its open list
          EXPECT_LE(item.y + item.cy, d->cy);
        }
      }
    }
  }
}

// Each resource is a run of NUL-terminated strings closed by one more NUL. A lost final zero would
// let a reader of the list run past its end, so the comparison covers the terminators too.
TEST(AppData, FontPairsFiltersAreExactBytes) {
  const std::vector<uint8_t> fontPairs = {
      0x82, 0x6C, 0x82, 0x72, 0x20, 0x82, 0x6F, 0x83, 0x53, 0x83, 0x56, 0x83, 0x62,
      0x83, 0x4E, 0,    0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53, 0x83, 0x56, 0x83,
      0x62, 0x83, 0x4E, 0,    'A',  'r',  'i',  'a',  'l',  0,    'C',  'o',  'u',
      'r',  'i',  'e',  'r',  ' ',  'N',  'e',  'w',  0,    0,
  };
  EXPECT_EQ(Bytes(Find(30000, 19000)), fontPairs);
  const char hex[] = "HEX File (*.hex)\0*.hex\0";  // and the array's own NUL ends the list
  const char bin[] = "BIN File (*.bin)\0*.bin\0";
  // sizeof counts the implicit terminator, unlike strlen, which would stop at the first embedded
  // NUL: 17 bytes of description, 6 of pattern and 1 to end the list make 24.
  EXPECT_EQ(Bytes(Find(30000, 19001)), std::vector<uint8_t>(hex, hex + sizeof hex));
  EXPECT_EQ(Bytes(Find(30000, 19002)), std::vector<uint8_t>(bin, bin + sizeof bin));
}

TEST(AppData, IconIsA32By32SixteenColourIcoFile) {
  std::vector<uint8_t> ico = Bytes(Find(14, 15000));
  // File header, one directory entry, bitmap header, 16 palette entries of 4 bytes, 32 x 32 pixels
  // at half a byte, and a mask of 32 rows of 4 bytes: 766 bytes in all. This is an ASSERT because
  // the reads below index the vector without checking bounds.
  ASSERT_EQ(ico.size(), 6u + 16 + 40 + 64 + 512 + 128);
  // Icon files store numbers low byte first, so they are put together by hand and the result does
  // not depend on the host's byte order or alignment.
  auto word = [&](size_t at) { return ico[at] | (ico[at + 1] << 8); };
  auto dword = [&](size_t at) { return static_cast<uint32_t>(word(at) | (word(at + 2) << 16)); };
  EXPECT_EQ(word(0), 0);  // reserved
  EXPECT_EQ(word(2), 1);  // an icon
  EXPECT_EQ(word(4), 1);  // one image
  EXPECT_EQ(ico[6], 32);  // width
  EXPECT_EQ(ico[7], 32);  // height
  EXPECT_EQ(ico[8], 16);  // colours
  // The directory entry's byte count covers the image without the two headers before it: 766 - 22
  // = 744.
  EXPECT_EQ(dword(14), 40u + 64 + 512 + 128);
  // The image starts right after the 6-byte file header and the single 16-byte directory entry.
  EXPECT_EQ(dword(18), 22u);
  const size_t bih = 22;
  EXPECT_EQ(dword(bih), 40u);
  EXPECT_EQ(dword(bih + 4), 32u);
  EXPECT_EQ(dword(bih + 8), 64u);  // colour bitmap and mask together
  EXPECT_EQ(word(bih + 12), 1);    // planes
  EXPECT_EQ(word(bih + 14), 4);    // bits per pixel
  EXPECT_EQ(dword(bih + 16), 0u);  // uncompressed
  // The mask lets the desktop through around the drawing but not everywhere.
  size_t transparent = 0;
  // The mask is the last 128 bytes, one bit per pixel; a set bit leaves the background showing, so
  // counting set bits counts transparent pixels.
  for (size_t i = ico.size() - 128; i < ico.size(); ++i) {
    transparent += __builtin_popcount(ico[i]);
  }
  EXPECT_GT(transparent, 0u);
  // Fewer than 512 of the 1024 pixels may be transparent, so an all-ones mask, which would hide
  // the drawing, fails.
  EXPECT_LT(transparent, 32u * 32 / 2);
}

}  // namespace
