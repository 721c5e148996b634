// The resource compiler on small scripts: each statement kind, styles, escapes, includes, errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/resources/dialog_template_reader.h"
#include "tools/rc/script_parser.h"

namespace {

namespace fs = std::filesystem;
using testing_rc::ReadDialogTemplate;

// Compiles short scripts in-process with rc::CompileScript and checks the resources that come out,
// or the text of the ScriptError thrown. The fixture writes each script into a scratch folder, so
// includes and icon files are looked up on a real disk. Find picks a resource by its numeric type
// and id; dialogs are then decoded with ReadDialogTemplate, so that a test can compare fields
// instead of raw bytes. The constants here are the style bits that the expected values are built
// from.
constexpr uint32_t kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kBorder = 0x00800000;

// Gives each test its own folder, emptied before and removed after. Scripts from Compile and
// ErrorOf share the name test.rc, so a later call overwrites the earlier script, while the
// CompiledScript already returned keeps its data.
class ScriptCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("rc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates the folders on the way, so "ids/app_ids.h" works directly, and returns the full path,
  // which is also the form in which error messages name the file.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  rc::CompiledScript Compile(const std::string& script, std::vector<std::string> includes = {}) {
    return rc::CompileScript(Write("test.rc", script), includes);
  }

  // The message of the compile error, or "" when the script compiled.
  std::string ErrorOf(const std::string& script) {
    // Only ScriptError is turned into text. Another exception escapes and fails the test instead
    // of passing for a reported script error.
    try {
      Compile(script);
    } catch (const rc::ScriptError& e) {
      return e.what();
    }
    return "";
  }

  // Matches resources that are numbered in both type and id; one with a name is skipped even if
  // its numeric fields happen to agree. The pointer leads into s, so s must outlive it.
  static const rc::Resource* Find(const rc::CompiledScript& s, uint16_t type, uint16_t id) {
    for (const rc::Resource& r : s.resources) {
      if (r.typeId == type && r.id == id && r.typeName.empty() && r.name.empty()) {
        return &r;
      }
    }
    return nullptr;
  }

  static std::string Text(const rc::Resource* r) {
    // A missing resource becomes visible text, so a comparison fails with a readable message
    // instead of following a null pointer.
    return r ? std::string(r->data.begin(), r->data.end()) : "<missing>";
  }

  fs::path dir_;
};

TEST_F(ScriptCompile, StringEscapesGiveTheirBytes) {
  // The expected bytes are a std::string because one row contains a NUL. In "\x41BC" the escape
  // takes 41 and leaves BC as plain letters, giving "ABC"; "\101\60" is octal for 65 and 48,
  // giving "A0".
  struct Case {
    const char* literal;
    std::string bytes;
  } cases[] = {
      {R"("plain")", "plain"},
      {R"("two\nlines")", "two\nlines"},
      {R"("tab\there")", "tab\there"},
      {R"("back\\slash \"quoted\"")", "back\\slash \"quoted\""},
      {R"("say ""hi""")", "say \"hi\""},
      {R"("\x82\x6C\x82\x72")", "\x82\x6C\x82\x72"},
      {R"("\x41BC")", "ABC"},  // at most two hex digits
      {R"("\x9")", "\t"},
      {R"("\101\60")", "A0"},
      {R"("nul\0inside")", std::string("nul\0inside", 10)},
      {R"("joined " "from " "three")", "joined from three"},
      {R"("")", ""},
      {"\"\x93\xFA\x96\x7B\"", "\x93\xFA\x96\x7B"},  // bytes of the file go through unchanged
  };
  for (const Case& c : cases) {
    // Each literal becomes string 1 of a table, with the comma after the id that the grammar also
    // lets a script leave out.
    rc::CompiledScript s =
        Compile(std::string("STRINGTABLE\nBEGIN\n  1, ") + c.literal + "\nEND\n");
    ASSERT_EQ(s.resources.size(), 1u) << c.literal;
    // Strings are stored with a closing NUL, so even the empty literal yields one byte. Each
    // string is a resource of its own, with type 6 and the string's id.
    EXPECT_EQ(Text(Find(s, 6, 1)), c.bytes + '\0') << c.literal;
  }
}

TEST_F(ScriptCompile, StringTablesTakeIdsFromHeadersAndBothBlockForms) {
  Write("ids/app_ids.h",
        "// ids\n#ifndef APP_IDS_H\n#define APP_IDS_H\n"
        "#pragma once\n"
        "constexpr int kNotSeen = 3;  /* a comment that hides\n#define IDS_HIDDEN 99\n*/\n"
        "#define IDS_FIRST 8000\n"
        "#define IDS_SECOND (IDS_FIRST + 1)  // comment\n"
        "#define IDS_NEG (-1)\n"
        "#define IDS_OCTAL 010\n"
        "#endif\n");
  // The header lies in a subfolder, not beside test.rc, so it is found only through the include
  // list passed as the second argument.
  rc::CompiledScript s = Compile(
      "#include \"app_ids.h\"\n"
      "STRINGTABLE DISCARDABLE\nBEGIN\n  IDS_FIRST \"first\"\n  IDS_SECOND, \"second\"\nEND\n"
      "STRINGTABLE { 0x10 \"hex\"  IDS_OCTAL \"octal\" }\n",
      {(dir_ / "ids").string()});
  EXPECT_EQ(Text(Find(s, 6, 8000)), std::string("first") + '\0');
  EXPECT_EQ(Text(Find(s, 6, 8001)), std::string("second") + '\0');
  EXPECT_EQ(Text(Find(s, 6, 16)), std::string("hex") + '\0');
  EXPECT_EQ(Text(Find(s, 6, 8)), std::string("octal") + '\0');
  EXPECT_EQ(s.resources.size(), 4u);
  // The #define inside the header's comment was not taken.
  try {
    // ErrorOf passes no include folders, so this case calls the compiler and catches the error
    // itself.
    rc::CompileScript(
        Write("hidden.rc", "#include \"app_ids.h\"\nSTRINGTABLE { IDS_HIDDEN \"x\" }\n"),
        {(dir_ / "ids").string()});
    ADD_FAILURE() << "IDS_HIDDEN was defined";
  } catch (const rc::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("undefined symbol IDS_HIDDEN"), std::string::npos);
  }
}

TEST_F(ScriptCompile, DialogTemplateHasTheWindows31Layout) {
  // The statements before BEGIN come in a different order from the fields of the template, which
  // has menu, class, caption and font in that sequence. The output must follow the template's
  // order.
  rc::CompiledScript s = Compile(
      "7 DIALOG DISCARDABLE 1, -2, 300, 0x20\n"
      "STYLE WS_POPUP | DS_MODALFRAME\n"
      "CAPTION \"Cap\"\n"
      "FONT 8, \"Arial\"\n"
      "CLASS \"Mine\"\n"
      "MENU 12\n"
      "BEGIN\n"
      "  CONTROL \"Go\", 258, \"button\", 0, 10, 20, 30, 40\n"
      "  CONTROL 15000, -1, \"PercentGraph\", NOT WS_VISIBLE, -1, 2, 3, 4\n"
      "END\n");
  const rc::Resource* r = Find(s, 5, 7);
  ASSERT_NE(r, nullptr);
  // Numbers are little-endian: 300 is 0x012C and is stored as 2C 01, and -2 as FE FF. The byte
  // 0xFF announces a number in place of a text, so menu 12 is FF 0C 00 and the control text 15000,
  // or 0x3A98, is FF 98 3A. A known class is a single byte, 0x80 for a button, and an unknown one
  // is spelled out. The 0 that ends each item says that no extra data follows.
  const std::vector<uint8_t> expected = {
      0xC0, 0x00, 0xC0, 0x80,  // WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
      2,                       // items
      1,    0,    0xFE, 0xFF, 0x2C, 0x01, 0x20, 0x00,  // x, y, cx, cy
      0xFF, 12,   0,                                   // menu by id
      'M',  'i',  'n',  'e',  0,                       // class
      'C',  'a',  'p',  0,                             // caption
      8,    0,    'A',  'r',  'i',  'a',  'l',  0,     // point size and face
      10,   0,    20,   0,    30,   0,    40,   0,    0x02, 0x01, 0x00, 0x00, 0x00,
      0x50, 0x80, 'G',  'o',  0,    0,    0xFF, 0xFF, 2,    0,    3,    0,    4,
      0,    0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 'P',  'e',  'r',  'c',  'e',  'n',
      't',  'G',  'r',  'a',  'p',  'h',  0,    0xFF, 0x98, 0x3A, 0,
  };
  EXPECT_EQ(r->data, expected);
}

TEST_F(ScriptCompile, DialogDefaultsAndNamedMenu) {
  // The first dialog has no STYLE and the second gives one after its CAPTION, which shows that
  // STYLE replaces the default style but not the bit the caption brought.
  rc::CompiledScript s = Compile(
      "MAINBOX DIALOG 0, 0, 10, 10\nMENU appmenu\nBEGIN\nEND\n"
      "8 DIALOG 0, 0, 10, 10\nCAPTION \"x\"\nSTYLE WS_CHILD\nBEGIN\nEND\n");
  ASSERT_EQ(s.resources.size(), 2u);
  EXPECT_EQ(s.resources[0].name, "MAINBOX");
  auto named = ReadDialogTemplate(s.resources[0].data);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->style, 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU without STYLE
  EXPECT_FALSE(named->menu.isOrdinal);
  // An unquoted menu name is stored in capitals, as resource names are.
  EXPECT_EQ(named->menu.text, "APPMENU");
  EXPECT_FALSE(named->hasFont);
  auto captioned = ReadDialogTemplate(s.resources[1].data);
  ASSERT_TRUE(captioned);
  // WS_CHILD is 0x40000000 and WS_CAPTION 0x00C00000; the popup and system menu bits of the
  // default are gone.
  EXPECT_EQ(captioned->style, 0x40C00000u);  // a caption brings WS_CAPTION, STYLE or not
}

TEST_F(ScriptCompile, ControlStatementsHaveTheirClassesAndDefaultStyles) {
  // The numbers in each statement are fixed at id 5 and rectangle 1, 2, 3, 4, because the checks
  // below the table rely on them. A style in a statement is applied on top of that statement's
  // default: LTEXT starts at 0x50020000, and SS_LEFTNOWORDWRAP | NOT WS_GROUP turns that into
  // 0x5000000C. Plain CONTROL starts with just WS_CHILD | WS_VISIBLE and accepts its class in any
  // case, quoted or not.
  struct Case {
    const char* statement;
    uint8_t classCode;
    uint32_t style;
  } cases[] = {
      {"LTEXT \"t\", 5, 1, 2, 3, 4", 0x82, kChildVisible | kGroup | 0x0},
      {"CTEXT \"t\", 5, 1, 2, 3, 4", 0x82, kChildVisible | kGroup | 0x1},
      {"RTEXT \"t\", 5, 1, 2, 3, 4", 0x82, kChildVisible | kGroup | 0x2},
      {"LTEXT \"t\", 5, 1, 2, 3, 4, SS_LEFTNOWORDWRAP | NOT WS_GROUP", 0x82, kChildVisible | 0xC},
      {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4", 0x80, kChildVisible | kTabStop | 0x0},
      {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4, WS_GROUP", 0x80, kChildVisible | kTabStop | kGroup | 1},
      {"CHECKBOX \"t\", 5, 1, 2, 3, 4", 0x80, kChildVisible | kTabStop | 0x2},
      {"AUTOCHECKBOX \"t\", 5, 1, 2, 3, 4", 0x80, kChildVisible | kTabStop | 0x3},
      {"GROUPBOX \"t\", 5, 1, 2, 3, 4", 0x80, kChildVisible | 0x7},
      {"LISTBOX 5, 1, 2, 3, 4", 0x83, kChildVisible | kBorder | 0x1},
      {"LISTBOX 5, 1, 2, 3, 4, LBS_NOINTEGRALHEIGHT | WS_VSCROLL", 0x83,
       kChildVisible | kBorder | 0x00200101},
      {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWNLIST", 0x85, kChildVisible | kTabStop | 0x3},
      {"COMBOBOX 5, 1, 2, 3, 4", 0x85, kChildVisible | kTabStop | 0x1},
      {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWN | WS_VSCROLL", 0x85,
       kChildVisible | kTabStop | 0x00200002},  // the type named replaces CBS_SIMPLE
      {"CHECKBOX \"t\", 5, 1, 2, 3, 4, BS_AUTO3STATE", 0x80, kChildVisible | kTabStop | 0x6},
      {"EDITTEXT 5, 1, 2, 3, 4, ES_AUTOHSCROLL", 0x81, kChildVisible | kBorder | kTabStop | 0x80},
      {"ICON 15000, 5, 1, 2, 3, 4", 0x82, kChildVisible | 0x3},
      {"CONTROL \"t\", 5, \"Static\", SS_CENTER, 1, 2, 3, 4", 0x82, kChildVisible | 0x1},
      {"CONTROL \"t\", 5, EDIT, WS_TABSTOP, 1, 2, 3, 4", 0x81, kChildVisible | kTabStop},
      {"CONTROL \"t\", 5, \"ListBox\", 0, 1, 2, 3, 4", 0x83, kChildVisible},
      {"CONTROL \"t\", 5, \"SCROLLBAR\", SBS_VERT, 1, 2, 3, 4", 0x84, kChildVisible | 1},
      {"CONTROL \"t\", 5, \"combobox\", 0, 1, 2, 3, 4", 0x85, kChildVisible},
  };
  for (const Case& c : cases) {
    rc::CompiledScript s =
        Compile(std::string("1 DIALOG 0, 0, 9, 9\nBEGIN\n  ") + c.statement + "\nEND\n");
    auto d = ReadDialogTemplate(Find(s, 5, 1)->data);
    ASSERT_TRUE(d) << c.statement;
    ASSERT_EQ(d->items.size(), 1u) << c.statement;
    const win16::formats::DialogItemTemplate& item = d->items[0];
    EXPECT_EQ(testing_rc::ClassCodeOf(item), c.classCode) << c.statement;
    // For COMBOBOX the type must be replaced, not combined: the default 1 or'ed with CBS_DROPDOWN,
    // 2, would give 3, which is CBS_DROPDOWNLIST.
    EXPECT_EQ(item.style, c.style) << std::hex << c.statement;
    EXPECT_EQ(item.id, 5) << c.statement;
    EXPECT_EQ(item.x, 1) << c.statement;
    EXPECT_EQ(item.y, 2) << c.statement;
    EXPECT_EQ(item.cx, 3) << c.statement;
    EXPECT_EQ(item.cy, 4) << c.statement;
  }
}

TEST_F(ScriptCompile, StyleExpressions) {
  // Terms apply from left to right to the starting style. NOT clears bits, so NOT WS_VISIBLE turns
  // 0x50000000 into 0x40000000, and WS_TABSTOP with its NOT ends set or clear depending on which
  // comes last. The last row needs all 32 bits: 0x80000000 must survive without being cut or
  // sign-changed.
  struct Case {
    const char* style;
    uint32_t expected;  // what a CONTROL (starting at WS_CHILD | WS_VISIBLE) gets
  } cases[] = {
      {"0", kChildVisible},
      {"WS_BORDER | WS_GROUP", kChildVisible | kBorder | kGroup},
      {"NOT WS_VISIBLE", 0x40000000},
      {"NOT WS_VISIBLE | WS_DISABLED", 0x48000000},
      {"WS_TABSTOP | NOT WS_TABSTOP", kChildVisible},
      {"NOT WS_TABSTOP | WS_TABSTOP", kChildVisible | kTabStop},
      {"(WS_GROUP | WS_TABSTOP)", kChildVisible | kGroup | kTabStop},
      {"0x0C | 0x100", kChildVisible | 0x10C},
      {"WS_GROUP + 1", kChildVisible | kGroup | 1},
      {"~0 & 0x0F", kChildVisible | 0x0F},
      {"0x80000000L", kChildVisible | 0x80000000},
  };
  for (const Case& c : cases) {
    // CONTROL takes its style before the rectangle, unlike the other control statements, where it
    // is the optional last argument.
    rc::CompiledScript s = Compile(std::string("1 DIALOG 0, 0, 9, 9\nBEGIN\n CONTROL \"\", -1, "
                                               "\"Static\", ") +
                                   c.style + ", 0, 0, 1, 1\nEND\n");
    auto d = ReadDialogTemplate(Find(s, 5, 1)->data);
    ASSERT_TRUE(d) << c.style;
    EXPECT_EQ(d->items.at(0).style, c.expected) << std::hex << c.style;
    // Ids are 16 bits wide, so the customary -1 reads back as 0xFFFF.
    EXPECT_EQ(d->items.at(0).id, 0xFFFF) << c.style;
  }
}

TEST_F(ScriptCompile, IconControlTextByNumberOrName) {
  // Three ways to name the icon: a defined symbol becomes its number, an undefined bare word
  // becomes a name in capitals, and a quoted name keeps its case. Width and height may be left
  // out, which stores 0.
  rc::CompiledScript s = Compile(
      "#define IDI_APP 15000\n"
      "1 DIALOG 0, 0, 9, 9\nBEGIN\n  ICON IDI_APP, -1, 5, 9\n  ICON appicon, -1, 5, 9, 16, 14,"
      " WS_GROUP\n  ICON \"Other\", -1, 0, 0\nEND\n");
  auto d = ReadDialogTemplate(Find(s, 5, 1)->data);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->items.size(), 3u);
  EXPECT_TRUE(d->items[0].text.isOrdinal);
  EXPECT_EQ(d->items[0].text.ordinal, 15000);
  EXPECT_EQ(d->items[0].cx, 0);
  EXPECT_EQ(d->items[1].text.text, "APPICON");
  EXPECT_EQ(d->items[1].style, kChildVisible | kGroup | 0x3);
  EXPECT_EQ(d->items[1].cy, 14);
  EXPECT_EQ(d->items[2].text.text, "Other");
}

TEST_F(ScriptCompile, DataResourcesHoldExactlyTheirBytes) {
  // The bytes are kept as written, with no closing NUL added, unlike in a string table. Commas
  // between the items are optional.
  rc::CompiledScript s = Compile(
      "19001 30000 BEGIN \"HEX File (*.hex)\\0\" \"*.hex\\0\", \"\\0\" END\n"
      "2 RCDATA { 1, -1, 0x1234, 2L, -2L, \"ab\" }\n"
      "3 30000 BEGIN END\n"
      "table fontdata MOVEABLE BEGIN \"x\" END\n");
  ASSERT_EQ(s.resources.size(), 4u);
  // The length is given because the text has NULs inside: 16 characters and a NUL, 5 and a NUL,
  // and one more NUL make 24.
  EXPECT_EQ(Text(Find(s, 30000, 19001)), std::string("HEX File (*.hex)\0*.hex\0\0", 24));
  // Plain numbers take two bytes, low byte first, and those with L take four: 0x1234 is 34 12 and
  // -2L is FE FF FF FF. Text follows without padding.
  const std::vector<uint8_t> raw = {1, 0, 0xFF, 0xFF, 0x34, 0x12, 2,   0,
                                    0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'};
  ASSERT_NE(Find(s, 10, 2), nullptr);
  EXPECT_EQ(Find(s, 10, 2)->data, raw);
  ASSERT_NE(Find(s, 30000, 3), nullptr);
  // An empty block still makes a resource, just one without data.
  EXPECT_TRUE(Find(s, 30000, 3)->data.empty());
  // A type that is a word without a number of its own is kept as a name in capitals, with typeId
  // left at 0.
  EXPECT_EQ(s.resources[3].typeName, "FONTDATA");
  EXPECT_EQ(s.resources[3].typeId, 0);
  EXPECT_EQ(s.resources[3].name, "TABLE");
  EXPECT_EQ(Text(&s.resources[3]), "x");
}

TEST_F(ScriptCompile, IconFileIsStoredWholeFromBesideTheScript) {
  // The smallest well-formed directory: one entry whose 4 data bytes follow it.
  std::string ico(
      "\0\0\1\0\1\0"
      "\x20\x20\x10\0\1\0\4\0"
      "\4\0\0\0"
      "\x16\0\0\0"
      "DATA",
      26);
  // A 6-byte header and one 16-byte entry make 22, the 0x16 stored as the offset of the image
  // data; 4 data bytes bring the file to 26.
  Write("art/app.ico", ico);
  Write("art/notes.txt", "not an icon at all");
  rc::CompiledScript s = Compile("15000 ICON DISCARDABLE \"art/app.ico\"\n");
  ASSERT_NE(Find(s, 14, 15000), nullptr);
  EXPECT_EQ(Text(Find(s, 14, 15000)), ico);
  // The files read are recorded with the folder in front, although the script names the icon
  // relative to itself.
  EXPECT_NE(std::find(s.files.begin(), s.files.end(), (dir_ / "art/app.ico").string()),
            s.files.end());
  EXPECT_NE(ErrorOf("1 ICON \"art/notes.txt\"\n").find("is not an icon file"), std::string::npos);
}

TEST_F(ScriptCompile, BadInputNamesFileLineAndReason) {
  struct Case {
    const char* script;
    int line;
    const char* reason;
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", 3, "unterminated string"},
      {"STRINGTABLE\nBEGIN\n  1 \"\\q\"\nEND\n", 3, "unknown escape \\q"},
      {"STRINGTABLE\nBEGIN\n  1 \"\\x\"\nEND\n", 3, "\\x without hex digits"},
      {"STRINGTABLE\nBEGIN\n  IDS_NONE \"x\"\nEND\n", 3, "undefined symbol IDS_NONE"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", 4, "string 1 defined twice"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND\n", 3, "string id out of range"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", 2, "END missing"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n\n1 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n", 5,
       "duplicate resource"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  BUTTON \"x\", 1, 0, 0, 1, 1\nEND\n", 3,
       "unknown control statement"},
      {"1 DIALOG 0, 0, 9, 9\nTITLE \"x\"\nBEGIN\nEND\n", 2, "unknown dialog statement"},
      {"1 DIALOG 0, 0, 9, 9\nSTYLE DS_SETFONT\nBEGIN\nEND\n", 2, "DS_SETFONT without a FONT"},
      {"1 DIALOG 0, 0, 70000, 9\nBEGIN\nEND\n", 1, "width out of 16-bit range"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1\nEND\n", 4,  // seen at END
       "expected ',', found 'END'"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1, 0, 0\nEND\n", 3,
       "too many arguments"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  CONTROL \"x\", 1, \"Static\", 0, 0, 0, 1, 1, 0\nEND\n", 3,
       "too many arguments"},
      {"1 DIALOG 0, 0, 9, 9\nCAPTION \"a\\0b\"\nBEGIN\nEND\n", 2, "may not contain a NUL"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"\\xFFx\", 1, 0, 0, 1, 1\nEND\n", 3,
       "may not start with byte 0xFF"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1, WS_NOSUCH\nEND\n", 3,
       "undefined symbol WS_NOSUCH"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"x\", NOT 1, 0, 0, 1, 1\nEND\n", 3,
       "NOT is allowed only in a style"},
      {"1 MENU\nBEGIN\nEND\n", 1, "resource type MENU is not supported"},
      {"1 RCDATA BEGIN 70000 END\n", 1, "add L for a 32-bit value"},
      {"0 RCDATA BEGIN END\n", 1, "resource id 0"},
      {"\"\" RCDATA BEGIN END\n", 1, "must be a non-empty text"},
      {"1 \"a\\0b\" BEGIN END\n", 1, "without NUL bytes"},
      {"1 ICON \"missing.ico\"\n", 1, "cannot open icon file"},
      {"\n#if 1\n", 2, "unsupported directive #if"},
      {"#include \"nowhere.h\"\n", 1, "cannot find include file"},
      {"#include <windows.h>\n", 1, "expected #include \"file\""},
      {"#define A 1\n#define A 2\n", 2, "A redefined"},
      {"#define F(x) x\n", 1, "macros with parameters"},
      {"/* open\n\n", 1, "unterminated comment"},
      {"1 RCDATA BEGIN 0x END\n", 1, "without digits"},
      {"1 RCDATA BEGIN 12ab END\n", 1, "bad number"},
      {"1 RCDATA BEGIN L\"w\" END\n", 1, "wide strings"},
      {"1 RCDATA BEGIN ; END\n", 1, "unexpected character ';'"},
      {"1\n", 2, "resource type missing"},  // found at the end of the file
  };
  for (const Case& c : cases) {
    // Checked as a prefix, so both the file and the exact line must match. A script that wrongly
    // compiles gives an empty error and fails here too.
    std::string expected = (dir_ / "test.rc").string() + ":" + std::to_string(c.line) + ": ";
    std::string error = ErrorOf(c.script);
    EXPECT_EQ(error.rfind(expected, 0), 0u) << c.script << "\n got: " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.script << "\n got: " << error;
  }
}

TEST_F(ScriptCompile, ErrorsInsideAnIncludeNameTheIncludedFile) {
  // No include folder is passed: the header is found because it lies beside test.rc. The macro
  // with a parameter is on its third line, and the message must name the header, not the script
  // that included it.
  std::string header = Write("bad.h", "#define OK 1\n\n#define WORSE(x) x\n");
  std::string error = ErrorOf("#include \"bad.h\"\n");
  EXPECT_EQ(error.rfind(header + ":3: ", 0), 0u) << error;
  // A file that includes itself would never end, so the compiler has to stop at a depth limit and
  // report it.
  Write("self.rc", "#include \"self.rc\"\n");
  EXPECT_NE(ErrorOf("#include \"self.rc\"\n").find("nested too deeply"), std::string::npos);
}

TEST_F(ScriptCompile, TooManyControls) {
  std::string script = "1 DIALOG 0, 0, 9, 9\nBEGIN\n";
  // A template stores its item count in one byte, so 255 controls is the most it can hold.
  for (int i = 0; i < 255; ++i) {
    script += "  LTEXT \"\", -1, 0, 0, 1, 1\n";
  }
  // The script is still open here: END is added to a copy, so that the same text can take one more
  // control below. The temporary CompiledScript lives to the end of the statement, which keeps the
  // pointer from Find valid while the template is read.
  auto full = ReadDialogTemplate(Find(Compile(script + "END\n"), 5, 1)->data);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->items.size(), 255u);
  std::string error = ErrorOf(script + "  LTEXT \"\", -1, 0, 0, 1, 1\nEND\n");
  EXPECT_NE(error.find(":258: more than 255 controls"), std::string::npos) << error;
}

}  // namespace
