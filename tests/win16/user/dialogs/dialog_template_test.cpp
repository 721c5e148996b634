// The dialog template codec: decoding every field, refusing damaged data, and encoding what it
// decodes.
#include "win16/formats/dialog_template.h"

#include <gtest/gtest.h>

#include "tests/win16/user/dialogs/template_builder.h"

namespace win16::formats {
namespace {

using win16::testing::TemplateBuilder;

// A template typed out by hand: DS_SETFONT, two items, x 1, y 2, 30 x 40, no menu, the dialog
// class, "Cap", 8 point "Ar"; a BUTTON "OK" (id 1), and a "Graph" with the ordinal text 15000,
// id 0xFFFF and two bytes of creation data.
const std::vector<BYTE> kLayout = {
    0x40, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02, 0x00, 0x1E, 0x00, 0x28, 0x00,  // header
    0x00, 0x00, 'C',  'a',  'p',  0x00, 0x08, 0x00, 'A',  'r',  0x00,              // names, font
    0x01, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
    0x50, 0x80, 'O',  'K',  0x00, 0x00,  // the button
    0x01, 0x00, 0x14, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x02,
    0x50, 'G',  'r',  'a',  'p',  'h',  0x00, 0xFF, 0x98, 0x3A, 0x02, 0xAA, 0xBB,  // the graph
};
constexpr size_t kFirstClassAt = 38;  // the button's class code

TEST(DialogTemplate, DecodesHeaderFontAndItems) {
  TemplateBuilder b(0x80C80080, 20, 30, 250, 128, "Caption", 8, "Arial");
  b.Item(0x80, 1, 0x50010001, 22, 109, 50, 14, "Update");
  b.Item("PercentGraph", 104, 0x50820000, 10, 85, 140, 12, "");
  b.OrdinalItem(0x82, 0xFFFF, 0x50020003, 5, 9, 16, 14, 15000);
  b.Item(0x85, 103, 0x50230003, -3, 86, 72, 45, "");

  DialogTemplate t;
  ASSERT_EQ(ParseDialogTemplate(b.Bytes().data(), b.Bytes().size(), t), TemplateError::None);
  EXPECT_EQ(t.style, 0x80C800C0u);  // DS_SETFONT added by the builder
  EXPECT_EQ(t.x, 20);
  EXPECT_EQ(t.y, 30);
  EXPECT_EQ(t.cx, 250);
  EXPECT_EQ(t.cy, 128);
  EXPECT_EQ(t.caption, "Caption");
  EXPECT_TRUE(t.className.empty());
  EXPECT_TRUE(t.hasFont);
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.faceName, "Arial");
  ASSERT_EQ(t.items.size(), 4u);

  EXPECT_EQ(t.items[0].className, "BUTTON");
  EXPECT_EQ(t.items[0].id, 1);
  EXPECT_EQ(t.items[0].style, 0x50010001u);
  EXPECT_EQ(t.items[0].text.text, "Update");
  EXPECT_EQ(t.items[0].cy, 14);

  EXPECT_EQ(t.items[1].className, "PercentGraph");
  EXPECT_EQ(t.items[1].id, 104);

  EXPECT_EQ(t.items[2].className, "STATIC");
  EXPECT_TRUE(t.items[2].text.isOrdinal);
  EXPECT_EQ(t.items[2].text.ordinal, 15000);
  EXPECT_EQ(t.items[2].id, 0xFFFF);

  EXPECT_EQ(t.items[3].className, "COMBOBOX");
  EXPECT_EQ(t.items[3].x, -3);  // positions are signed
}

TEST(DialogTemplate, NoFontWithoutSetFontStyle) {
  TemplateBuilder b(0x80C00000, 0, 0, 10, 10, "");
  DialogTemplate t;
  ASSERT_EQ(ParseDialogTemplate(b.Bytes().data(), b.Bytes().size(), t), TemplateError::None);
  EXPECT_FALSE(t.hasFont);
  EXPECT_TRUE(t.items.empty());
}

TEST(DialogTemplate, MenuOrdinalAndName) {
  // Header with a 0xFF ordinal menu, then one with a named menu and a class name.
  std::vector<BYTE> ordinal = {0, 0, 0, 0x80, 0,    1,    0, 2,   0, 3,
                               0, 4, 0, 0xFF, 0x34, 0x12, 0, 'C', 0};
  DialogTemplate t;
  ASSERT_EQ(ParseDialogTemplate(ordinal.data(), ordinal.size(), t), TemplateError::None);
  EXPECT_TRUE(t.menu.isOrdinal);
  EXPECT_EQ(t.menu.ordinal, 0x1234);
  EXPECT_EQ(t.caption, "C");

  std::vector<BYTE> named = {0, 0, 0, 0x80, 0, 1, 0, 2, 0, 3, 0, 4, 0, 'M', 0, 'K', 0, 'C', 0};
  ASSERT_EQ(ParseDialogTemplate(named.data(), named.size(), t), TemplateError::None);
  EXPECT_EQ(t.menu.text, "M");
  EXPECT_EQ(t.className, "K");
}

TEST(DialogTemplate, ExtraBytesAreKept) {
  TemplateBuilder b(0, 0, 0, 10, 10, "");
  b.Item(0x82, 5, 0, 0, 0, 1, 1, "x");
  std::vector<BYTE> bytes = b.Bytes();
  ASSERT_FALSE(bytes.empty());
  bytes.at(bytes.size() - 1) = 2;  // the extra count of the last item
  bytes.push_back(0xAA);
  bytes.push_back(0xBB);
  DialogTemplate t;
  ASSERT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), t), TemplateError::None);
  EXPECT_EQ(t.items[0].extra, (std::vector<BYTE>{0xAA, 0xBB}));
}

TEST(DialogTemplate, DamagedDataIsRefused) {
  TemplateBuilder good(0x80C80080, 1, 2, 30, 40, "Cap", 8, "Arial");
  good.Item(0x80, 1, 0x50010000, 1, 1, 10, 10, "OK");
  good.Item(0x82, 2, 0x50000000, 1, 20, 10, 10, "Text");
  const auto& bytes = good.Bytes();
  DialogTemplate t;

  // Every cut short of the whole template fails, wherever it falls.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_EQ(ParseDialogTemplate(bytes.data(), n, t), TemplateError::Truncated) << "size " << n;
  EXPECT_EQ(ParseDialogTemplate(nullptr, 100, t), TemplateError::Null);

  // A count larger than the items present runs off the end.
  auto more = bytes;
  more[4] = 3;
  EXPECT_EQ(ParseDialogTemplate(more.data(), more.size(), t), TemplateError::Truncated);

  // A one-byte class code outside the predefined range.
  std::vector<BYTE> bad = kLayout;
  bad[kFirstClassAt] = 0x86;
  EXPECT_EQ(ParseDialogTemplate(bad.data(), bad.size(), t), TemplateError::BadClassCode);
  EXPECT_TRUE(t.items.empty());
}

// The layout itself, byte by byte as the Windows 3.1 template has it, read field by field.
TEST(DialogTemplate, ReadsTheWindows31Layout) {
  DialogTemplate t;
  size_t used = 0;
  ASSERT_EQ(ParseDialogTemplate(kLayout.data(), kLayout.size(), t, &used), TemplateError::None);
  EXPECT_EQ(used, kLayout.size());
  EXPECT_EQ(t.style, 0x40u);
  EXPECT_EQ(t.x, 1);
  EXPECT_EQ(t.y, 2);
  EXPECT_EQ(t.cx, 30);
  EXPECT_EQ(t.cy, 40);
  EXPECT_EQ(t.caption, "Cap");
  EXPECT_TRUE(t.hasFont);
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.faceName, "Ar");
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].className, "BUTTON");
  EXPECT_EQ(t.items[0].style, 0x50010000u);
  EXPECT_EQ(t.items[0].text.text, "OK");
  EXPECT_EQ(t.items[1].id, 0xFFFF);
  EXPECT_EQ(t.items[1].y, 20);
  EXPECT_EQ(t.items[1].className, "Graph");
  EXPECT_TRUE(t.items[1].text.isOrdinal);
  EXPECT_EQ(t.items[1].text.ordinal, 15000);
  EXPECT_EQ(t.items[1].extra, (std::vector<BYTE>{0xAA, 0xBB}));
  EXPECT_EQ(EncodeDialogTemplate(t), kLayout);
}

// The encoder writes what the decoder reads back, byte for byte the layout the builder writes
// by hand; predefined class names become their codes in any case.
TEST(DialogTemplate, EncodesWhatItDecodes) {
  TemplateBuilder b(0x80C80080, 20, 30, 250, 128, "Caption", 8, "Arial");
  b.Item(0x80, 1, 0x50010001, 22, 109, 50, 14, "Update");
  b.Item("PercentGraph", 104, 0x50820000, 10, 85, 140, 12, "");
  b.OrdinalItem(0x82, 0xFFFF, 0x50020003, 5, 9, 16, 14, 15000);
  DialogTemplate t;
  ASSERT_EQ(ParseDialogTemplate(b.Bytes().data(), b.Bytes().size(), t), TemplateError::None);
  EXPECT_EQ(EncodeDialogTemplate(t), b.Bytes());

  t.items[0].className = "button";
  t.items[1].extra = {1, 2, 3};
  t.menu = TemplateName{true, 7, ""};
  t.style &= ~kDsSetFont;  // no font fields without the style
  std::vector<BYTE> bytes = EncodeDialogTemplate(t);
  DialogTemplate back;
  size_t used = 0;
  ASSERT_EQ(ParseDialogTemplate(bytes.data(), bytes.size(), back, &used), TemplateError::None);
  EXPECT_EQ(used, bytes.size());
  EXPECT_FALSE(back.hasFont);
  EXPECT_TRUE(back.menu.isOrdinal);
  EXPECT_EQ(back.menu.ordinal, 7);
  EXPECT_EQ(back.items[0].className, "BUTTON");
  EXPECT_EQ(back.items[1].extra, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(back.items[2].text.ordinal, 15000);
  EXPECT_EQ(PredefinedClassCode("ComboBox"), kClassComboBox);
  EXPECT_EQ(PredefinedClassCode("PercentGraph"), 0);
}

}  // namespace
}  // namespace win16::formats
