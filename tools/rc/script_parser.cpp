// The resource script grammar: STRINGTABLE, DIALOG with its controls, ICON, RCDATA and data types.
#include "tools/rc/script_parser.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "tools/rc/dialog_template.h"
#include "tools/rc/script_lexer.h"
#include "tools/rc/source_file.h"

namespace rc {
namespace {

// Turns a script's tokens into binary resources by recursive descent. CompileScript opens the
// script in a lexer and gives it to a Parser, whose Run calls Statement until the End token;
// finished resources collect in out_. The methods share one token of lookahead: they Peek to
// choose and Next to consume, and copy a token they still need after reading on. A dialog is first
// gathered in a DialogTemplate and encoded once its block is closed. A fault in the script throws
// ScriptError at once, so no partial result is returned.
constexpr uint32_t kWsPopup = 0x80000000;
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsBorder = 0x00800000;
constexpr uint32_t kWsSysMenu = 0x00080000;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;

// A dialog without STYLE gets what the usual resource compilers give it.
constexpr uint32_t kDefaultDialogStyle = kWsPopup | kWsBorder | kWsSysMenu;
// The item count is one byte.
constexpr size_t kMaxDialogItems = 255;

// The control statements with their class and the style every item of that kind starts from;
// a style written in the statement is ORed into it (NOT clears bits of it), except that a control
// type it names (the bits of typeMask) replaces the statement's own: COMBOBOX with CBS_DROPDOWN
// is a drop-down combo box, not CBS_SIMPLE | CBS_DROPDOWN, which would be a drop-down list.
struct ControlKind {
  // Must be upper case, because SameWord raises only the script's side of the comparison.
  const char* keyword;
  uint8_t classCode;
  uint32_t style;
  // With 0 nothing is replaced and all written style bits are simply added, as for LISTBOX.
  uint32_t typeMask;
  // When false the statement has no text argument and begins with the control id.
  bool hasText;
};

const ControlKind kControlKinds[] = {
    {"LTEXT", kClassStatic, 0x0 | kWsGroup, 0xF, true},
    {"CTEXT", kClassStatic, 0x1 | kWsGroup, 0xF, true},
    {"RTEXT", kClassStatic, 0x2 | kWsGroup, 0xF, true},
    {"PUSHBUTTON", kClassButton, 0x0 | kWsTabStop, 0xF, true},
    {"DEFPUSHBUTTON", kClassButton, 0x1 | kWsTabStop, 0xF, true},
    {"CHECKBOX", kClassButton, 0x2 | kWsTabStop, 0xF, true},
    {"AUTOCHECKBOX", kClassButton, 0x3 | kWsTabStop, 0xF, true},
    {"RADIOBUTTON", kClassButton, 0x4 | kWsTabStop, 0xF, true},
    {"AUTORADIOBUTTON", kClassButton, 0x9 | kWsTabStop, 0xF, true},
    {"GROUPBOX", kClassButton, 0x7, 0xF, true},
    {"LISTBOX", kClassListBox, 0x1 | kWsBorder, 0x0, false},             // LBS_NOTIFY
    {"COMBOBOX", kClassComboBox, 0x1 | kWsTabStop, 0x3, false},          // CBS_SIMPLE
    {"EDITTEXT", kClassEdit, 0x0 | kWsBorder | kWsTabStop, 0x3, false},  // ES_LEFT
    {"SCROLLBAR", kClassScrollBar, 0x0, 0x0, false},                     // SBS_HORZ
};
// The kind of a static control is a number in its low four bits, not a set of flags, so it has to
// be replaced as a whole.
constexpr uint32_t kSsIcon = 0x3;
constexpr uint32_t kStaticTypeMask = 0xF;

// Resource types that other compilers know but this program has no use for; taking them for
// data types of the program's own would silently produce the wrong bytes.
const char* const kUnsupportedTypes[] = {"MENU",         "MENUEX",  "ACCELERATORS", "BITMAP",
                                         "CURSOR",       "FONT",    "DIALOGEX",     "VERSIONINFO",
                                         "MESSAGETABLE", "FONTDIR", "HTML",         "DLGINCLUDE"};

const char* const kLoadOptions[] = {"PRELOAD",     "LOADONCALL", "MOVEABLE", "FIXED",
                                    "DISCARDABLE", "PURE",       "IMPURE"};

// Ignores case in a only; b must already be upper case.
bool SameWord(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) {
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) {
      return false;
    }
  }
  return true;
}

// Only an unquoted word can be a keyword. A quoted "DIALOG" is a string token and never matches.
bool IsWord(const Token& t, const char* keyword) {
  return t.kind == TokenKind::Identifier && SameWord(t.text, keyword);
}

bool IsPunct(const Token& t, char c) {
  return t.kind == TokenKind::Punct && t.text.size() == 1 && t.text[0] == c;
}

// Resource and type names pass through here, so that names differing only in case are the same
// resource.
std::string Upper(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

// A number is shown as the script wrote it. A string's content is left out, since it may be long
// or hold control bytes.
std::string Describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::End:
      return "end of file";
    case TokenKind::Identifier:
      return "'" + t.text + "'";
    case TokenKind::Number:
      return "number " + t.text;
    case TokenKind::String:
      return "a string";
    case TokenKind::Punct:
      return "'" + t.text + "'";
  }
  return "?";
}

// isLong records whether an L suffix occurred anywhere in the expression; Data picks the width of
// its output by it.
struct Value {
  int64_t v = 0;
  bool isLong = false;
};

// Holds one or the other: with a name the id is 0, with an id the name is empty.
struct NameOrId {
  std::string name;
  uint16_t id = 0;
};

class Parser {
 public:
  explicit Parser(ScriptLexer& lexer) : lex_(lexer) {}

  // To be called once, since it moves the collected resources out. The file list has the scripts
  // and headers first, then the icon files.
  CompiledScript Run() {
    while (lex_.Peek().kind != TokenKind::End) {
      Statement();
    }
    CompiledScript result;
    result.resources = std::move(out_);
    result.files = lex_.FilesRead();
    result.files.insert(result.files.end(), dataFiles_.begin(), dataFiles_.end());
    return result;
  }

 private:
  // Being noreturn, it can end a method that returns a value without a return statement after it.
  [[noreturn]] void Fail(const Token& at, const std::string& message) {
    throw ScriptError(at.pos, message);
  }

  void ExpectPunct(char c) {
    Token t = lex_.Next();
    if (!IsPunct(t, c)) {
      Fail(t, std::string("expected '") + c + "', found " + Describe(t));
    }
  }

  // Consumes the token only when it matches, so that callers can try one alternative after
  // another.
  bool AcceptPunct(char c) {
    if (IsPunct(lex_.Peek(), c)) {
      lex_.Next();
      return true;
    }
    return false;
  }

  bool AcceptWord(const char* keyword) {
    if (IsWord(lex_.Peek(), keyword)) {
      lex_.Next();
      return true;
    }
    return false;
  }

  // Only peeks, so Dialog can end its list of statements here and leave the block start to
  // ExpectBlockStart.
  bool AtBlockStart() {
    const Token& t = lex_.Peek();
    return IsWord(t, "BEGIN") || IsPunct(t, '{');
  }

  void ExpectBlockStart() {
    Token t = lex_.Next();
    if (!IsWord(t, "BEGIN") && !IsPunct(t, '{')) {
      Fail(t, "expected BEGIN, found " + Describe(t));
    }
  }

  // True (and consumed) at END or '}'; a block that runs into the end of the file is an error.
  bool AcceptBlockEnd(const Token& blockStart) {
    const Token& t = lex_.Peek();
    if (t.kind == TokenKind::End) {
      Fail(blockStart, "block not closed: END missing");
    }
    if (IsWord(t, "END") || IsPunct(t, '}')) {
      lex_.Next();
      return true;
    }
    return false;
  }

  // Memory options of 16-bit resources; every resource here is simply part of the program.
  void SkipLoadOptions() {
    for (;;) {
      const Token& t = lex_.Peek();
      bool isOption = false;
      for (const char* option : kLoadOptions) {
        isOption = isOption || IsWord(t, option);
      }
      if (!isOption) {
        return;
      }
      lex_.Next();
    }
  }

  // Expressions: numbers and defined names combined with | & + - ~ and parentheses.
  Value Expression() {
    Value v = AndExpr();
    while (AcceptPunct('|')) {
      Value r = AndExpr();
      v = {v.v | r.v, v.isLong || r.isLong};
    }
    return v;
  }

  Value AndExpr() {
    Value v = AddExpr();
    while (AcceptPunct('&')) {
      Value r = AddExpr();
      v = {v.v & r.v, v.isLong || r.isLong};
    }
    return v;
  }

  // Groups from the left: 10 - 3 - 2 is 5. Number tokens fit in 32 bits and the arithmetic has 64,
  // so an intermediate result may leave the 32-bit range; the callers check the final value.
  Value AddExpr() {
    Value v = Unary();
    for (;;) {
      if (AcceptPunct('+')) {
        Value r = Unary();
        v = {v.v + r.v, v.isLong || r.isLong};
      } else if (AcceptPunct('-')) {
        Value r = Unary();
        v = {v.v - r.v, v.isLong || r.isLong};
      } else {
        return v;
      }
    }
  }

  Value Unary() {
    Token t = lex_.Next();
    if (IsPunct(t, '-')) {
      Value v = Unary();
      return {-v.v, v.isLong};
    }
    if (IsPunct(t, '~')) {
      Value v = Unary();
      // Works on 64 bits, so ~0 is -1, which Word takes as 0xFFFF, but ~0x8000 is -32769, which
      // Word refuses.
      return {~v.v, v.isLong};
    }
    if (IsPunct(t, '(')) {
      Value v = Expression();
      ExpectPunct(')');
      return v;
    }
    if (t.kind == TokenKind::Number) {
      return {t.number, t.isLong};
    }
    // Tested ahead of the general identifier case, which would call NOT an undefined symbol.
    if (IsWord(t, "NOT")) {
      Fail(t, "NOT is allowed only in a style");
    }
    // The lexer has already replaced the names it knows, so an identifier that arrives here has no
    // number to give.
    if (t.kind == TokenKind::Identifier) {
      Fail(t, "undefined symbol " + t.text);
    }
    Fail(t, "expected a number, found " + Describe(t));
  }

  // A 16-bit field: signed values and unsigned ones are both taken, -1 is 0xFFFF.
  uint16_t Word(const char* what) {
    // Copied before the expression is read, so that a range error points at the value's first
    // token.
    Token at = lex_.Peek();
    Value v = Expression();
    if (v.v < -32768 || v.v > 65535) {
      Fail(at, std::string(what) + " out of 16-bit range: " + std::to_string(v.v));
    }
    return static_cast<uint16_t>(v.v);
  }

  // For ids and sizes where a negative number is a mistake: -1 is refused here, while Word would
  // turn it into 65535.
  uint16_t UnsignedWord(const char* what) {
    Token at = lex_.Peek();
    Value v = Expression();
    if (v.v < 0 || v.v > 65535) {
      Fail(at, std::string(what) + " out of range 0 to 65535: " + std::to_string(v.v));
    }
    return static_cast<uint16_t>(v.v);
  }

  // Covers both the signed and the unsigned 32-bit range, so -1 and 0xFFFFFFFF are both taken and
  // give the same bits.
  static bool FitsDword(int64_t v) { return v >= -2147483648LL && v <= 0xFFFFFFFFLL; }

  // A style: terms joined by |, each ORed into the starting style, or cleared from it by NOT.
  // `ored` receives the bits that were ORed in.
  uint32_t Style(uint32_t style, uint32_t* ored = nullptr) {
    do {
      bool clear = AcceptWord("NOT");
      Token at = lex_.Peek();
      // Reads with AndExpr because Expression would swallow the | signs, and each term must be
      // able to have its own NOT.
      Value v = AndExpr();
      if (!FitsDword(v.v)) {
        Fail(at, "style out of 32-bit range");
      }
      uint32_t bits = static_cast<uint32_t>(v.v);
      // Terms take effect from left to right, so a later NOT also clears a bit that an earlier
      // term set.
      style = clear ? (style & ~bits) : (style | bits);
      if (ored && !clear) {
        *ored |= bits;
      }
    } while (AcceptPunct('|'));
    return style;
  }

  // One string, or several written side by side, joined.
  std::string Strings() {
    Token t = lex_.Next();
    if (t.kind != TokenKind::String) {
      Fail(t, "expected a string, found " + Describe(t));
    }
    std::string text = t.text;
    while (lex_.Peek().kind == TokenKind::String) {
      text += lex_.Next().text;
    }
    return text;
  }

  // Texts stored NUL-terminated in a template may not hold a NUL, nor start with the byte that
  // marks an ordinal, or the dialog manager would read a different template.
  void CheckTemplateText(const Token& at, const std::string& text, const char* what) {
    if (text.find('\0') != std::string::npos) {
      Fail(at, std::string(what) + " may not contain a NUL byte");
    }
    // The cast is needed where char is signed; there the byte 0xFF would compare as -1 and slip
    // through.
    if (!text.empty() && static_cast<uint8_t>(text[0]) == 0xFF) {
      Fail(at, std::string(what) + " may not start with byte 0xFF");
    }
  }

  // A name stands in the table as a NUL-terminated text, so it must have one and hold no NUL.
  void CheckName(const Token& t) {
    if (t.text.empty() || t.text.find('\0') != std::string::npos) {
      Fail(t, "a resource or type name must be a non-empty text without NUL bytes");
    }
  }

  // An unquoted word and a quoted text give the same upper-case name; anything else is read as a
  // number expression.
  NameOrId ResourceName() {
    const Token& t = lex_.Peek();
    if (t.kind == TokenKind::Identifier || t.kind == TokenKind::String) {
      Token named = lex_.Next();
      CheckName(named);
      return NameOrId{Upper(named.text), 0};
    }
    Token at = t;
    uint16_t id = UnsignedWord("resource id");
    // An id of 0 is how Resource marks a textual name, so a script may not use it as a number.
    if (id == 0) {
      Fail(at, "resource id 0 is not allowed");
    }
    return NameOrId{"", id};
  }

  // Two resources clash only if both type and name agree: DIALOG 100 and ICON 100 may stand
  // together. The error is placed at the second and names the first.
  void Add(Resource r) {
    for (const Resource& other : out_) {
      if (other.typeId == r.typeId && other.typeName == r.typeName && other.id == r.id &&
          other.name == r.name) {
        throw ScriptError(r.pos, "duplicate resource (first defined at " + other.pos.file + ":" +
                                     std::to_string(other.pos.line) + ")");
      }
    }
    out_.push_back(std::move(r));
  }

  void Statement() {
    Token first = lex_.Peek();
    // Tested before a name is read, since a string table has none. A resource can still bear this
    // name if it is quoted.
    if (IsWord(first, "STRINGTABLE")) {
      lex_.Next();
      StringTable();
      return;
    }
    NameOrId name = ResourceName();
    Token type = lex_.Peek();
    Resource r;
    r.name = name.name;
    r.id = name.id;
    // The resource is placed at its name, where a duplicate is then reported.
    r.pos = first.pos;
    if (IsWord(type, "DIALOG")) {
      lex_.Next();
      r.typeId = kTypeDialog;
      r.data = Dialog();
    } else if (IsWord(type, "ICON")) {
      lex_.Next();
      r.typeId = kTypeGroupIcon;
      r.data = Icon();
    } else if (IsWord(type, "RCDATA")) {
      lex_.Next();
      r.typeId = kTypeRcdata;
      r.data = Data();
    } else if (type.kind == TokenKind::Identifier || type.kind == TokenKind::String) {
      // IsWord matches unquoted words only, so a quoted "BITMAP" is taken as a type name of the
      // program's own.
      for (const char* unsupported : kUnsupportedTypes) {
        if (IsWord(type, unsupported)) {
          Fail(type, "resource type " + Upper(type.text) + " is not supported");
        }
      }
      // Without this check a forgotten type would make BEGIN the type name, and the error would
      // show up later at an unrelated token.
      if (IsWord(type, "BEGIN")) {
        Fail(type, "resource type missing");
      }
      lex_.Next();
      CheckName(type);
      r.typeName = Upper(type.text);
      r.data = Data();
    } else if (type.kind == TokenKind::End) {
      Fail(type, "resource type missing");
    } else {
      r.typeId = UnsignedWord("resource type");
      // A type number of 0 means that typeName holds the type, so it cannot be given as a number.
      if (r.typeId == 0) {
        Fail(type, "resource type 0 is not allowed");
      }
      r.data = Data();
    }
    Add(std::move(r));
  }

  // Each string becomes a resource of its own under its string id; strings are not grouped into
  // blocks.
  void StringTable() {
    SkipLoadOptions();
    Token start = lex_.Peek();
    ExpectBlockStart();
    while (!AcceptBlockEnd(start)) {
      Token at = lex_.Peek();
      uint16_t id = UnsignedWord("string id");
      AcceptPunct(',');
      std::string text = Strings();
      // The set spans every STRINGTABLE of the script, so an id repeated in a second table is
      // caught as well. This check stands in for the one in Add, which is not called here.
      if (!stringIds_.insert(id).second) {
        Fail(at, "string " + std::to_string(id) + " defined twice");
      }
      Resource r;
      r.typeId = kTypeString;
      r.id = id;
      r.pos = at.pos;
      r.data.assign(text.begin(), text.end());
      // The text is stored with its terminator: "Hi" becomes the bytes 48 69 00.
      r.data.push_back(0);
      out_.push_back(std::move(r));
    }
  }

  // Data blocks: a string gives its bytes exactly, with no NUL added (write \0 for one); a number
  // gives a little-endian WORD, or a DWORD when written with an L suffix.
  std::vector<uint8_t> Data() {
    SkipLoadOptions();
    // The opening token is kept so that a missing END is reported where the block starts and not
    // at the end of the file.
    Token start = lex_.Peek();
    ExpectBlockStart();
    std::vector<uint8_t> data;
    while (!AcceptBlockEnd(start)) {
      const Token& t = lex_.Peek();
      if (t.kind == TokenKind::String) {
        std::string text = lex_.Next().text;
        data.insert(data.end(), text.begin(), text.end());
      } else {
        Token at = t;
        Value v = Expression();
        // One L anywhere in the expression makes the result a DWORD: 1 + 2L is written as 03 00 00
        // 00.
        if (v.isLong) {
          if (!FitsDword(v.v)) {
            Fail(at, "value out of 32-bit range: " + std::to_string(v.v));
          }
          uint32_t d = static_cast<uint32_t>(v.v);
          for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(d >> (8 * i)));
          }
        } else {
          if (v.v < -32768 || v.v > 65535) {
            Fail(at,
                 "value out of 16-bit range (add L for a 32-bit value): " + std::to_string(v.v));
          }
          // The cast keeps the low 16 bits and the low byte goes first: 0x1234 gives 34 12, and -2
          // gives FE FF.
          uint16_t w = static_cast<uint16_t>(v.v);
          data.push_back(static_cast<uint8_t>(w & 0xFF));
          data.push_back(static_cast<uint8_t>(w >> 8));
        }
      }
      // Commas are optional, but a minus sign joins what stands before it: 5, -1 is two words,
      // while 5 -1 is a single word with the value 4.
      AcceptPunct(',');
    }
    return data;
  }

  // An icon file, named relative to the script that names it, stored whole.
  std::vector<uint8_t> Icon() {
    SkipLoadOptions();
    Token t = lex_.Next();
    if (t.kind != TokenKind::String) {
      Fail(t, "expected the icon's file name in quotes, found " + Describe(t));
    }
    namespace fs = std::filesystem;
    fs::path path = fs::path(t.text);
    if (path.is_relative()) {
      // Uses the file in which the name stands, which may be an included one. A name that comes
      // from a macro counts as standing where the macro is used.
      path = fs::path(t.pos.file).parent_path() / path;
    }
    std::string bytes;
    if (!ReadSourceFile(path.string(), bytes)) {
      Fail(t, "cannot open icon file \"" + path.string() + "\"");
    }
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    // Recorded so that the dependency list also covers icons, which the lexer never reads.
    dataFiles_.push_back(path.string());
    if (!IsIconFile(data)) {
      Fail(t, "\"" + path.string() + "\" is not an icon file");
    }
    return data;
  }

  // Checks the six-byte header (a zero word, type 1, a count above zero), then the directory of
  // 16-byte entries, then that each image lies within the file. Two images need at least 6 + 32 =
  // 38 bytes before the entries are read.
  static bool IsIconFile(const std::vector<uint8_t>& d) {
    auto word = [&](size_t at) { return static_cast<uint32_t>(d[at] | (d[at + 1] << 8)); };
    auto dword = [&](size_t at) { return word(at) | (word(at + 2) << 16); };
    // The size test has to come first, because the word helper indexes without a bounds check.
    if (d.size() < 6 || word(0) != 0 || word(2) != 1 || word(4) == 0) {
      return false;
    }
    size_t count = word(4);
    if (d.size() < 6 + 16 * count) {
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      size_t entry = 6 + 16 * i;
      // Held in 64 bits so that the sum below cannot wrap: offset 0xFFFFFFF0 with size 0x20 would
      // come out as 0x10 in 32 bits and pass.
      uint64_t size = dword(entry + 8);
      uint64_t offset = dword(entry + 12);
      if (size == 0 || offset + size > d.size()) {
        return false;
      }
    }
    return true;
  }

  // Reads the position, then the optional statements in any order, then the controls. Style bits
  // that depend on other statements are settled after the loop, so it makes no difference whether
  // STYLE comes before or after CAPTION and FONT. If a statement is repeated, the later one wins.
  std::vector<uint8_t> Dialog() {
    DialogTemplate dialog;
    SkipLoadOptions();
    dialog.x = static_cast<int16_t>(Word("x"));
    ExpectPunct(',');
    dialog.y = static_cast<int16_t>(Word("y"));
    ExpectPunct(',');
    dialog.cx = static_cast<int16_t>(Word("width"));
    ExpectPunct(',');
    dialog.cy = static_cast<int16_t>(Word("height"));

    bool styleGiven = false;
    bool captionGiven = false;
    bool fontGiven = false;
    Token styleAt;
    while (!AtBlockStart()) {
      Token t = lex_.Next();
      if (IsWord(t, "STYLE")) {
        styleAt = t;
        // Starts from 0, so a written STYLE replaces the default style and does not add to it.
        dialog.style = Style(0);
        styleGiven = true;
      } else if (IsWord(t, "CAPTION")) {
        dialog.caption = Strings();
        CheckTemplateText(t, dialog.caption, "a caption");
        captionGiven = true;
      } else if (IsWord(t, "FONT")) {
        dialog.pointSize = UnsignedWord("point size");
        ExpectPunct(',');
        dialog.face = Strings();
        CheckTemplateText(t, dialog.face, "a font face");
        fontGiven = true;
      } else if (IsWord(t, "CLASS")) {
        dialog.className = Strings();
        CheckTemplateText(t, dialog.className, "a class name");
      } else if (IsWord(t, "MENU")) {
        NameOrId menu = ResourceName();
        // ResourceName never returns an empty text as a name, so an empty one means that a number
        // was given.
        if (menu.name.empty()) {
          dialog.menuKind = DialogTemplate::Menu::Ordinal;
          dialog.menuId = menu.id;
        } else {
          dialog.menuKind = DialogTemplate::Menu::Name;
          dialog.menuName = menu.name;
        }
      } else if (t.kind == TokenKind::End) {
        Fail(t, "dialog without BEGIN");
      } else {
        Fail(t, "unknown dialog statement " + Describe(t));
      }
    }
    if (!styleGiven) {
      dialog.style = kDefaultDialogStyle;
    }
    // Goes by the flag and not by the text, so an empty CAPTION still gives the dialog a title
    // bar.
    if (captionGiven) {
      dialog.style |= kWsCaption;
    }
    if (fontGiven) {
      dialog.style |= kDsSetFont;
    } else if (dialog.style & kDsSetFont) {
      // The template would promise font fields that are not there.
      Fail(styleAt, "DS_SETFONT without a FONT statement");
    }

    Token start = lex_.Peek();
    ExpectBlockStart();
    while (!AcceptBlockEnd(start)) {
      Token at = lex_.Peek();
      dialog.items.push_back(Control());
      // Tested after the push, so the 256th control fails, and the error points at its first
      // token.
      if (dialog.items.size() > kMaxDialogItems) {
        Fail(at, "more than 255 controls in one dialog");
      }
    }
    return EncodeDialog(dialog);
  }

  void Position(DialogItem& item, bool sizeOptional) {
    item.x = static_cast<int16_t>(Word("x"));
    ExpectPunct(',');
    item.y = static_cast<int16_t>(Word("y"));
    // Without a comma after y the size keeps its initial 0 by 0. With one, width and height must
    // follow, so a style can be given only together with a size.
    if (sizeOptional && !IsPunct(lex_.Peek(), ',')) {
      return;
    }
    ExpectPunct(',');
    item.cx = static_cast<int16_t>(Word("width"));
    ExpectPunct(',');
    item.cy = static_cast<int16_t>(Word("height"));
  }

  void OptionalStyle(DialogItem& item, uint32_t typeMask) {
    if (AcceptPunct(',')) {
      uint32_t ored = 0;
      item.style = Style(item.style, &ored);
      // For CTEXT with SS_RIGHT the start type is 1 and the written one 2; ORed they would make 3,
      // the icon type, so the type bits are replaced and 2 remains. A written type of 0 sets no
      // bits and leaves the statement's own type in place.
      if (ored & typeMask) {
        item.style = (item.style & ~typeMask) | (ored & typeMask);
      }
    }
    NoMoreArguments();
  }

  // Names the cause; otherwise the leftover comma would be reported as an unknown control
  // statement.
  void NoMoreArguments() {
    const Token& t = lex_.Peek();
    if (IsPunct(t, ',')) {
      Fail(t, "too many arguments (extended styles do not exist in this template format)");
    }
  }

  void ClassName(DialogItem& item) {
    Token t = lex_.Next();
    if (t.kind != TokenKind::String && t.kind != TokenKind::Identifier) {
      Fail(t, "expected a class name, found " + Describe(t));
    }
    // A nonzero code stands for a predefined class and leaves className empty; any other class is
    // kept by its text, which is checked first.
    item.classCode = PredefinedClassCode(t.text);
    if (item.classCode == 0) {
      if (t.text.empty()) {
        Fail(t, "empty class name");
      }
      // In the template a first byte of 0x80 or above is read as a predefined class code, so a
      // text may not begin with one.
      if (static_cast<uint8_t>(t.text[0]) >= 0x80 || t.text.find('\0') != std::string::npos) {
        Fail(t, "class name may not start with a byte of 0x80 or above nor contain a NUL");
      }
      item.className = t.text;
    }
  }

  // A control's text: a string, or (for icons) a number or a name of an icon resource.
  void ItemText(DialogItem& item, bool nameAllowed) {
    const Token& t = lex_.Peek();
    if (t.kind == TokenKind::String) {
      Token at = t;
      item.text = Strings();
      CheckTemplateText(at, item.text, "a control text");
    } else if (nameAllowed && t.kind == TokenKind::Identifier) {
      // Raised to upper case to match the form in which ResourceName stores the icon's own name.
      item.text = Upper(lex_.Next().text);
    } else {
      item.textIsOrdinal = true;
      item.ordinal = UnsignedWord("icon id");
    }
  }

  // Reads one control statement. CONTROL and ICON are handled apart from the table: CONTROL names
  // its class and puts the style before the position, and ICON takes a number or name as its text
  // and may omit its size.
  DialogItem Control() {
    Token kw = lex_.Next();
    DialogItem item;
    if (IsWord(kw, "CONTROL")) {
      ItemText(item, false);
      ExpectPunct(',');
      item.id = Word("control id");
      ExpectPunct(',');
      ClassName(item);
      ExpectPunct(',');
      // CONTROL starts without type bits, so the written type needs no replacing as in
      // OptionalStyle.
      item.style = Style(kWsChild | kWsVisible);
      ExpectPunct(',');
      Position(item, false);
      NoMoreArguments();
      return item;
    }
    if (IsWord(kw, "ICON")) {
      item.classCode = kClassStatic;
      item.style = kWsChild | kWsVisible | kSsIcon;
      ItemText(item, true);
      ExpectPunct(',');
      item.id = Word("control id");
      ExpectPunct(',');
      Position(item, true);
      OptionalStyle(item, kStaticTypeMask);
      return item;
    }
    for (const ControlKind& kind : kControlKinds) {
      if (!IsWord(kw, kind.keyword)) {
        continue;
      }
      item.classCode = kind.classCode;
      // The table holds only what differs between the kinds; child and visible are added for all
      // of them here, and a NOT in the statement can still clear them.
      item.style = kWsChild | kWsVisible | kind.style;
      if (kind.hasText) {
        Token at = lex_.Peek();
        item.text = Strings();
        CheckTemplateText(at, item.text, "a control text");
        ExpectPunct(',');
      }
      item.id = Word("control id");
      ExpectPunct(',');
      Position(item, false);
      OptionalStyle(item, kind.typeMask);
      return item;
    }
    Fail(kw, "unknown control statement " + Describe(kw));
  }

  ScriptLexer& lex_;
  std::vector<Resource> out_;
  // String ids already used, across all string tables of the script.
  std::set<uint16_t> stringIds_;
  std::vector<std::string> dataFiles_;
};

}  // namespace

// The parser keeps a reference to the lexer, so the lexer must outlive it. Open has to come before
// Run; with no file open the first token would be End and the result would be empty.
CompiledScript CompileScript(const std::string& path, const std::vector<std::string>& includeDirs) {
  ScriptLexer lexer(includeDirs);
  lexer.Open(path);
  Parser parser(lexer);
  return parser.Run();
}

}  // namespace rc
