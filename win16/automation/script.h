// The automation script: one user action a line, parsed before the program starts.
#pragma once

#include <string>
#include <vector>

namespace win16::automation {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  // quotes removed
  std::vector<bool> quoted;       // per argument: it was written in double quotes
  std::string source;             // the line as written, for messages
};

// A command the script parser knows and how many arguments it takes.
struct ScriptCommandShape {
  const char* verb;
  int minArgs;
  int maxArgs;  // -1: any number
};
// Every command, in the order of the parser's table (docs/AUTOMATION.md lists them alike).
std::vector<ScriptCommandShape> ScriptCommandShapes();

// Parses a whole script. Unknown commands, missing or extra arguments and unclosed quotes are
// errors: `error` then reads "LINE: reason" and the result is false.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);

// Splits one line into words; a word in double quotes may hold blanks ("" inside is a quote).
// `#` outside quotes starts a comment. False for an unclosed quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words,
                     std::vector<bool>* quoted = nullptr);

}  // namespace win16::automation
