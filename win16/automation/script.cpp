// Parsing of automation scripts: words, quotes, comments and the argument rules of each command.
#include "win16/automation/script.h"

#include <cstddef>
#include <iterator>
#include <sstream>

namespace win16::automation {

namespace {

using CommandShape = ScriptCommandShape;

// Every command the runner knows, with how many words it takes.
constexpr CommandShape kShapes[] = {
    {"wait-window", 1, 2},
    {"wait-box", 0, 1},
    {"wait-gone", 0, 1},
    {"click", 1, 1},
    {"double-click", 1, 1},
    {"select", 2, 2},
    {"key", 1, -1},
    {"type", 1, 1},
    {"hold", 1, -1},
    {"release", 0, 0},
    {"expect", 3, 3},
    {"dump", 0, 1},
    {"shot", 1, 1},
    {"sleep", 1, 1},
    {"wait-until", 3, 4},
    {"click-caption", 1, 1},
    {"double-click-caption", 1, 1},
    {"wait-file", 1, 2},
};

// Compares the whole verb, case included; null tells ParseScript that the command is unknown.
const CommandShape* FindShape(const std::string& verb) {
  for (const CommandShape& shape : kShapes) {
    if (verb == shape.verb)
      return &shape;
  }
  return nullptr;
}

}  // namespace

std::vector<ScriptCommandShape> ScriptCommandShapes() {
  return std::vector<ScriptCommandShape>(std::begin(kShapes), std::end(kShapes));
}

bool SplitScriptLine(const std::string& line, std::vector<std::string>& words,
                     std::vector<bool>* quoted) {
  words.clear();
  if (quoted)
    quoted->clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // Seen just where a word would begin: a#b stays one word, while a #b ends after a.
    if (c == '#')
      break;
    std::string word;
    // Pushed before the word is read, so after an unclosed quote this list is one longer than
    // words.
    if (quoted)
      quoted->push_back(c == '"');
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote is one literal quote, and both characters are skipped: "a""b" gives
          // a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        word += line[i++];
      }
      if (!closed)
        return false;
    } else {
      // Quotes inside an unquoted word are kept as plain characters. Text right after a closing
      // quote begins a word of its own: "ab"cd gives ab and cd.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '\n') {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 std::string& error) {
  // After an error the commands before the bad line remain here, so callers must go by the result.
  commands.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, which keeps the numbers in messages equal to those in an
    // editor.
    ++number;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!SplitScriptLine(line, words, &quoted)) {
      error = std::to_string(number) + ": unclosed quote: " + line;
      return false;
    }
    if (words.empty())
      continue;
    ScriptCommand command;
    command.line = number;
    command.verb = words[0];
    command.args.assign(words.begin() + 1, words.end());
    // Drops the verb's entry just as args does, so quoted[i] describes args[i].
    command.quoted.assign(quoted.begin() + 1, quoted.end());
    command.source = line;
    const CommandShape* shape = FindShape(command.verb);
    if (!shape) {
      error = std::to_string(number) + ": unknown command \"" + command.verb + "\": " + line;
      return false;
    }
    int count = static_cast<int>(command.args.size());
    // The runner's handlers index their arguments relying on this check. For example, select with
    // one argument fails as 1 < 2, while key, with maxArgs -1, has no upper limit.
    if (count < shape->minArgs || (shape->maxArgs >= 0 && count > shape->maxArgs)) {
      error =
          std::to_string(number) + ": wrong number of arguments for " + command.verb + ": " + line;
      return false;
    }
    commands.push_back(std::move(command));
  }
  return true;
}

}  // namespace win16::automation
