// The resource script tokenizer: comments, directives, macro expansion and literal decoding.
#include "tools/rc/script_lexer.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "tools/rc/builtin_symbols.h"
#include "tools/rc/source_file.h"

namespace rc {
namespace {

// Deep enough for any sane header structure, shallow enough to stop a file including itself.
constexpr size_t kMaxIncludeDepth = 16;

// The cast matters: a char above 0x7F may be negative, and the ctype functions are undefined for
// negative values other than EOF.
bool IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Only the tail of s is lower-cased, so suffix must be passed in lower case; "IDS.H" then matches
// ".h".
bool EndsWith(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) {
    return false;
  }
  std::string tail = s.substr(s.size() - suffix.size());
  for (char& c : tail) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return tail == suffix;
}

bool IsHeader(const std::string& path) {
  return EndsWith(path, ".h") || EndsWith(path, ".hh") || EndsWith(path, ".hpp");
}

// Control and non-ASCII bytes are shown as hex, so that an error message stays readable: a stray
// byte 1 is reported as 0x01.
std::string Printable(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isprint(u)) {
    return std::string("'") + c + "'";
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", u);
  return buf;
}

// Returns -1 for anything but a hex digit. LexNumber uses it for every base and compares the
// result with the base itself.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Compares the spelling as well as the value, so 16 and 0x10 count as different. Positions are
// ignored, which lets a header that is read twice repeat its own definitions.
bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].number != b[i].number) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Built-in names enter the same table as #define macros, each as a single number token, so
// ReadToken and Expand need no special case for them.
ScriptLexer::ScriptLexer(std::vector<std::string> includeDirs)
    : includeDirs_(std::move(includeDirs)) {
  for (const BuiltinSymbol& symbol : BuiltinSymbols()) {
    Token t;
    t.kind = TokenKind::Number;
    t.number = symbol.value;
    t.text = symbol.name;
    macros_[symbol.name] = Macro{{t}, true};
  }
}

void ScriptLexer::Open(const std::string& path) {
  Push(path, SourcePos{path, 0});
}

void ScriptLexer::Push(const std::string& path, const SourcePos& from) {
  if (stack_.size() >= kMaxIncludeDepth) {
    throw ScriptError(from, "includes nested too deeply (a file including itself?)");
  }
  std::string raw;
  if (!ReadSourceFile(path, raw)) {
    throw ScriptError(from, "cannot open \"" + path + "\"");
  }
  Source s;
  s.path = path;
  // Line ends may be DOS ones; a CR is dropped wherever it stands before a LF.
  s.text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      continue;
    }
    s.text += raw[i];
  }
  s.headerOnly = IsHeader(path);
  stack_.push_back(std::move(s));
  // Every push is recorded, so a file included twice is listed twice; the main script stays first.
  filesRead_.push_back(path);
}

// The reference is to peekToken_, which a later Peek overwrites after a Next. A caller that reads
// on and still needs the token must copy it.
const Token& ScriptLexer::Peek() {
  if (!peeked_) {
    peekToken_ = ReadToken();
    peeked_ = true;
  }
  return peekToken_;
}

Token ScriptLexer::Next() {
  if (peeked_) {
    peeked_ = false;
    return peekToken_;
  }
  return ReadToken();
}

// Takes tokens left from a macro expansion first, then reads from the innermost open file. Each
// pass of the loop either returns a token or uses up a directive, a header line, a macro name or a
// finished file.
Token ScriptLexer::ReadToken() {
  for (;;) {
    if (!pending_.empty()) {
      Token t = pending_.front();
      pending_.pop_front();
      return t;
    }
    if (stack_.empty()) {
      Token end;
      end.pos = SourcePos{filesRead_.empty() ? std::string() : filesRead_.front(), 0};
      return end;
    }
    Source& s = stack_.back();
    SkipBlank(s, false);
    if (s.pos >= s.text.size()) {
      Token end;
      // The position is copied before pop_back, because s refers to the element that is removed.
      // Only the end of the outermost file is returned as End; after an included file, reading
      // resumes in the one that included it.
      end.pos = SourcePos{s.path, s.line};
      stack_.pop_back();
      if (stack_.empty()) {
        return end;
      }
      continue;
    }
    if (s.atLineStart && s.text[s.pos] == '#') {
      Directive(s);
      continue;
    }
    // This test follows the one for '#', so a header's directives still work while its other lines
    // are dropped without being tokenized.
    if (s.headerOnly) {
      SkipLine(s);
      continue;
    }
    Token t = LexOne(s);
    if (t.kind == TokenKind::Identifier && macros_.count(t.text)) {
      std::set<std::string> active;
      std::vector<Token> out;
      Expand(t.text, t.pos, active, out);
      // Expanded tokens are returned from pending_ without another macro lookup. With A defined as
      // B and B as A, a use of A yields the plain identifier A instead of looping. A macro with an
      // empty value adds nothing, and reading goes on.
      pending_.insert(pending_.end(), out.begin(), out.end());
      continue;
    }
    return t;
  }
}

// Skips white space and comments. Returns true when it stopped at a newline (stopAtNewline).
bool ScriptLexer::SkipBlank(Source& s, bool stopAtNewline) {
  while (s.pos < s.text.size()) {
    char c = s.text[s.pos];
    if (c == '\n') {
      // The newline is left unread, so the line count and atLineStart change only when ReadToken
      // later skips it.
      if (stopAtNewline) {
        return true;
      }
      ++s.pos;
      ++s.line;
      s.atLineStart = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++s.pos;
    } else if (c == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '/') {
      while (s.pos < s.text.size() && s.text[s.pos] != '\n') {
        ++s.pos;
      }
    } else if (c == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '*') {
      // A comment leaves atLineStart as it was, so a directive may follow a comment at the start
      // of a line.
      SkipBlockComment(s);
    } else {
      return false;
    }
  }
  // At the end of the text a caller that stops at newlines gets true, so a directive on a last
  // line without a newline still ends.
  return stopAtNewline;
}

void ScriptLexer::SkipBlockComment(Source& s) {
  SourcePos start{s.path, s.line};
  s.pos += 2;
  for (;;) {
    if (s.pos + 1 >= s.text.size()) {
      throw ScriptError(start, "unterminated comment");
    }
    if (s.text[s.pos] == '*' && s.text[s.pos + 1] == '/') {
      s.pos += 2;
      return;
    }
    if (s.text[s.pos] == '\n') {
      ++s.line;
    }
    ++s.pos;
  }
}

// Skips one line of a header's code; a block comment opened there is skipped whole, so that a
// '#' inside it is not taken for a directive.
void ScriptLexer::SkipLine(Source& s) {
  while (s.pos < s.text.size() && s.text[s.pos] != '\n') {
    if (s.text[s.pos] == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '*') {
      SkipBlockComment(s);
    } else if (s.text[s.pos] == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '/') {
      while (s.pos < s.text.size() && s.text[s.pos] != '\n') {
        ++s.pos;
      }
    } else {
      ++s.pos;
    }
  }
  s.atLineStart = false;
}

// The caller must have skipped blanks and made sure that a character is left at s.pos.
Token ScriptLexer::LexOne(Source& s) {
  Token t;
  t.pos = SourcePos{s.path, s.line};
  s.atLineStart = false;
  char c = s.text[s.pos];
  // Tested before identifiers, which would otherwise take the L as a name and the quote as the
  // start of an ordinary string.
  if (c == 'L' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '"') {
    throw ScriptError(t.pos, "wide strings (L\"...\") are not supported");
  }
  if (IsIdentStart(c)) {
    size_t start = s.pos;
    while (s.pos < s.text.size() && IsIdentChar(s.text[s.pos])) {
      ++s.pos;
    }
    t.kind = TokenKind::Identifier;
    t.text = s.text.substr(start, s.pos - start);
    return t;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) {
    LexNumber(s, t);
    return t;
  }
  if (c == '"') {
    LexString(s, t);
    return t;
  }
  static const std::string punct = ",|()-+~&{}";
  if (punct.find(c) != std::string::npos) {
    ++s.pos;
    t.kind = TokenKind::Punct;
    t.text = std::string(1, c);
    return t;
  }
  throw ScriptError(t.pos, "unexpected character " + Printable(c));
}

// Numbers follow C: 0x hexadecimal, a leading 0 octal, else decimal, with optional U and L
// suffixes, so that an id header means the same to the script as to the C++ code including it.
void ScriptLexer::LexNumber(Source& s, Token& t) {
  size_t start = s.pos;
  int base = 10;
  if (s.text[s.pos] == '0' && s.pos + 1 < s.text.size() &&
      (s.text[s.pos + 1] == 'x' || s.text[s.pos + 1] == 'X')) {
    base = 16;
    s.pos += 2;
  } else if (s.text[s.pos] == '0') {
    base = 8;
  }
  uint64_t value = 0;
  size_t digits = 0;
  while (s.pos < s.text.size()) {
    int d = HexValue(s.text[s.pos]);
    // A digit too big for the base ends the number here and is caught by the check after the
    // suffixes: 019 reads 0 and 1 as octal, stops at 9 and is reported as a bad number.
    if (d < 0 || d >= base) {
      break;
    }
    value = value * base + d;
    // Checked after each digit, so value stays below 2 to the 36th and the 64-bit arithmetic
    // cannot wrap.
    if (value > 0xFFFFFFFFull) {
      throw ScriptError(t.pos, "number too large for 32 bits");
    }
    ++digits;
    ++s.pos;
  }
  // Only a bare 0x gets here without digits; a lone 0 counts as one octal digit.
  if (digits == 0) {
    throw ScriptError(t.pos, "hexadecimal number without digits");
  }
  while (s.pos < s.text.size() &&
         std::string_view("uUlL").find(s.text[s.pos]) != std::string_view::npos) {
    if (s.text[s.pos] == 'l' || s.text[s.pos] == 'L') {
      t.isLong = true;
    }
    ++s.pos;
  }
  if (s.pos < s.text.size() && IsIdentChar(s.text[s.pos])) {
    while (s.pos < s.text.size() && IsIdentChar(s.text[s.pos])) {
      ++s.pos;
    }
    throw ScriptError(t.pos, "bad number \"" + s.text.substr(start, s.pos - start) + "\"");
  }
  t.kind = TokenKind::Number;
  t.number = static_cast<int64_t>(value);
  // The text keeps prefix and suffix as written, both for messages and for SameTokens, which tells
  // 1 from 1L by it.
  t.text = s.text.substr(start, s.pos - start);
}

// Texts are bytes: what the file holds goes through unchanged, except the escapes \n \t \r \a
// \b \f \v \\ \" \' \? \xH[H] (one or two hex digits) and octal \o[o[o]] (\0 is a NUL byte),
// and "" for one quote.
void ScriptLexer::LexString(Source& s, Token& t) {
  t.kind = TokenKind::String;
  ++s.pos;
  for (;;) {
    if (s.pos >= s.text.size() || s.text[s.pos] == '\n') {
      throw ScriptError(t.pos, "unterminated string");
    }
    char c = s.text[s.pos++];
    if (c == '"') {
      // A doubled quote continues the string: "a""b" is one token holding a"b, while "a" "b" is
      // two tokens.
      if (s.pos < s.text.size() && s.text[s.pos] == '"') {
        t.text += '"';
        ++s.pos;
        continue;
      }
      return;
    }
    if (c != '\\') {
      t.text += c;
      continue;
    }
    // A backslash at the end of a line does not continue the string on the next one.
    if (s.pos >= s.text.size() || s.text[s.pos] == '\n') {
      throw ScriptError(t.pos, "unterminated string");
    }
    char e = s.text[s.pos++];
    switch (e) {
      case 'n':
        t.text += '\n';
        break;
      case 't':
        t.text += '\t';
        break;
      case 'r':
        t.text += '\r';
        break;
      case 'a':
        t.text += '\a';
        break;
      case 'b':
        t.text += '\b';
        break;
      case 'f':
        t.text += '\f';
        break;
      case 'v':
        t.text += '\v';
        break;
      case '\\':
        t.text += '\\';
        break;
      case '"':
        t.text += '"';
        break;
      case '\'':
        t.text += '\'';
        break;
      case '?':
        t.text += '?';
        break;
      case 'x': {
        int value = 0;
        int digits = 0;
        // At most two digits are taken, where C would take as many as follow: \x41B gives the two
        // bytes 'A' and 'B'.
        while (digits < 2 && s.pos < s.text.size() && HexValue(s.text[s.pos]) >= 0) {
          value = value * 16 + HexValue(s.text[s.pos++]);
          ++digits;
        }
        if (digits == 0) {
          throw ScriptError(t.pos, "\\x without hex digits");
        }
        t.text += static_cast<char>(value);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          // Up to two more octal digits follow the first: \101 is 1, then 8, then 65, the letter
          // A. Three digits can reach 511, hence the check against one byte.
          int value = e - '0';
          for (int i = 0;
               i < 2 && s.pos < s.text.size() && s.text[s.pos] >= '0' && s.text[s.pos] <= '7';
               ++i) {
            value = value * 8 + (s.text[s.pos++] - '0');
          }
          if (value > 0xFF) {
            throw ScriptError(t.pos, "octal escape above \\377");
          }
          t.text += static_cast<char>(value);
          break;
        }
        throw ScriptError(t.pos, "unknown escape \\" + std::string(1, e));
    }
  }
}

// Stops before the newline. A backslash is no token, so a definition continued with one on the
// next line is refused as an unexpected character.
std::vector<Token> ScriptLexer::LexRestOfLine(Source& s) {
  std::vector<Token> tokens;
  while (!SkipBlank(s, true)) {
    tokens.push_back(LexOne(s));
  }
  return tokens;
}

// #define and #include are obeyed; #pragma, #ifndef and #endif (include guards) are skipped;
// any other directive would change what the script means and is refused.
void ScriptLexer::Directive(Source& s) {
  SourcePos pos{s.path, s.line};
  ++s.pos;
  // Blanks between '#' and the name are allowed, as in C.
  SkipBlank(s, true);
  size_t start = s.pos;
  while (s.pos < s.text.size() && IsIdentChar(s.text[s.pos])) {
    ++s.pos;
  }
  std::string name = s.text.substr(start, s.pos - start);
  if (name == "define") {
    Define(s, pos);
  } else if (name == "include") {
    Include(s, pos);
    return;  // the included file is read first; this line's end is consumed when it is done
  } else if (name == "pragma" || name == "ifndef" || name == "endif") {
    // Guards are not evaluated, so a header included twice is read twice; Define accepts its
    // repeated definitions because they are the same.
    SkipLine(s);
  } else if (name.empty()) {
    throw ScriptError(pos, "directive name missing after #");
  } else {
    throw ScriptError(pos, "unsupported directive #" + name);
  }
  s.atLineStart = false;
}

void ScriptLexer::Define(Source& s, const SourcePos& pos) {
  SkipBlank(s, true);
  if (s.pos >= s.text.size() || !IsIdentStart(s.text[s.pos])) {
    throw ScriptError(pos, "#define without a name");
  }
  size_t start = s.pos;
  while (s.pos < s.text.size() && IsIdentChar(s.text[s.pos])) {
    ++s.pos;
  }
  std::string name = s.text.substr(start, s.pos - start);
  // Only a parenthesis directly after the name means parameters; in "#define A (1)" it belongs to
  // the value.
  if (s.pos < s.text.size() && s.text[s.pos] == '(') {
    throw ScriptError(pos, "macros with parameters are not supported (" + name + ")");
  }
  // The value is stored unexpanded. Names in it are looked up when the macro is used, so they may
  // be defined later.
  std::vector<Token> value = LexRestOfLine(s);
  auto it = macros_.find(name);
  // A built-in name may be given another value once; the new entry is no longer marked builtin, so
  // a further, different definition fails.
  if (it != macros_.end() && !it->second.builtin && !SameTokens(it->second.tokens, value)) {
    throw ScriptError(pos, name + " redefined with a different value");
  }
  macros_[name] = Macro{std::move(value), false};
}

void ScriptLexer::Include(Source& s, const SourcePos& pos) {
  SkipBlank(s, true);
  if (s.pos >= s.text.size() || s.text[s.pos] != '"') {
    throw ScriptError(pos, "expected #include \"file\"");
  }
  size_t start = ++s.pos;
  // The file name is taken as it stands; backslashes in it are not escapes.
  while (s.pos < s.text.size() && s.text[s.pos] != '"' && s.text[s.pos] != '\n') {
    ++s.pos;
  }
  if (s.pos >= s.text.size() || s.text[s.pos] != '"') {
    throw ScriptError(pos, "unterminated #include file name");
  }
  std::string file = s.text.substr(start, s.pos - start);
  ++s.pos;
  if (!SkipBlank(s, true) && s.pos < s.text.size()) {
    throw ScriptError(pos, "unexpected text after #include");
  }
  // Must come before Push, which may move the elements of stack_ and leave s dangling. Nothing may
  // use s after that call.
  s.atLineStart = false;
  std::string path = Resolve(file, s.path);
  if (path.empty()) {
    throw ScriptError(pos, "cannot find include file \"" + file + "\"");
  }
  Push(path, pos);
}

// Includes are looked up beside the including file first, then in each -I folder in order.
std::string ScriptLexer::Resolve(const std::string& name, const std::string& fromFile) const {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  fs::path own(name);
  if (own.is_absolute()) {
    candidates.push_back(own);
  } else {
    candidates.push_back(fs::path(fromFile).parent_path() / own);
    for (const std::string& dir : includeDirs_) {
      candidates.push_back(fs::path(dir) / own);
    }
  }
  for (const fs::path& p : candidates) {
    // The error code form keeps a path that cannot be examined from throwing; the search simply
    // goes on to the next candidate.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) {
      return p.string();
    }
  }
  return {};
}

// Appends the full expansion of name to out, depth first. `active` holds the names now being
// expanded, and one met again inside its own expansion is passed on as a plain identifier. Each
// token is a copy placed at the point of use, so errors name the script line and not the #define.
void ScriptLexer::Expand(const std::string& name, const SourcePos& at,
                         std::set<std::string>& active, std::vector<Token>& out) {
  active.insert(name);
  for (Token t : macros_.at(name).tokens) {
    t.pos = at;
    if (t.kind == TokenKind::Identifier && macros_.count(t.text) && !active.count(t.text)) {
      Expand(t.text, at, active, out);
    } else {
      out.push_back(t);
    }
  }
  // Removed again so that the name can be expanded more than once side by side: with B as 1 and A
  // as B+B, A becomes 1+1.
  active.erase(name);
}

}  // namespace rc
