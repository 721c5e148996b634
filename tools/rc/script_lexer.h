// Splits a resource script into tokens: comments, #define/#include, macro expansion, literals.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/rc/script_error.h"

namespace rc {

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier name, punctuation character, or the string's bytes after escapes
  int64_t number = 0;
  bool isLong = false;  // the number was written with an L suffix
  SourcePos pos;
};

// Reads a script and the files it includes, one token at a time. Identifiers that name a
// #define or a built-in style constant are replaced by their value, as the C preprocessor would.
// Files ending in .h, .hh or .hpp are id headers: only their directives are read, the rest of
// their text (C or C++ code) is skipped. Throws ScriptError on bad input.
class ScriptLexer {
 public:
  explicit ScriptLexer(std::vector<std::string> includeDirs);

  void Open(const std::string& path);  // the main script
  Token Next();
  const Token& Peek();

  // Every file read so far, the script first: the build's dependencies.
  const std::vector<std::string>& FilesRead() const { return filesRead_; }

 private:
  struct Source {
    std::string path;
    std::string text;
    size_t pos = 0;
    int line = 1;
    bool headerOnly = false;
    bool atLineStart = true;
  };
  struct Macro {
    std::vector<Token> tokens;
    bool builtin = false;
  };

  void Push(const std::string& path, const SourcePos& from);
  Token ReadToken();
  bool SkipBlank(Source& s, bool stopAtNewline);
  void SkipBlockComment(Source& s);
  void SkipLine(Source& s);
  Token LexOne(Source& s);
  void LexString(Source& s, Token& t);
  void LexNumber(Source& s, Token& t);
  void Directive(Source& s);
  void Define(Source& s, const SourcePos& pos);
  void Include(Source& s, const SourcePos& pos);
  std::vector<Token> LexRestOfLine(Source& s);
  void Expand(const std::string& name, const SourcePos& at, std::set<std::string>& active,
              std::vector<Token>& out);
  std::string Resolve(const std::string& name, const std::string& fromFile) const;

  std::vector<std::string> includeDirs_;
  std::vector<Source> stack_;
  std::deque<Token> pending_;
  bool peeked_ = false;
  Token peekToken_;
  std::map<std::string, Macro> macros_;
  std::vector<std::string> filesRead_;
};

}  // namespace rc
