// The automation script parser on any text. A script either parses or is refused with its line
// and reason; what it parses into is what it says: written out again with every word quoted, it
// parses into the same commands.
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_input.h"
#include "win16/automation/script.h"

namespace {

std::string Quoted(const std::string& word) {
  std::string out = "\"";
  for (char c : word) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<win16::automation::ScriptCommand> commands;
  std::string error;
  if (!win16::automation::ParseScript(text, commands, error)) {
    fuzz::Check(!error.empty() && error.find(": ") != std::string::npos,
                "a refused script says which line and why");
    return 0;
  }
  std::string again;
  for (const auto& c : commands) {
    fuzz::Check(c.args.size() == c.quoted.size(), "every argument says whether it was quoted");
    // A verb is a bare word, so it goes out as it came; the arguments go out quoted, and a line
    // end inside one would start a new line, so such a command cannot be written back.
    again += c.verb;
    for (const std::string& a : c.args) {
      if (a.find_first_of("\r\n") != std::string::npos)
        return 0;
      again += " " + Quoted(a);
    }
    again += "\n";
  }
  std::vector<win16::automation::ScriptCommand> back;
  fuzz::Check(win16::automation::ParseScript(again, back, error), "a parsed script parses again");
  fuzz::Check(back.size() == commands.size(), "into as many commands");
  for (size_t i = 0; i < back.size(); ++i)
    fuzz::Check(back[i].verb == commands[i].verb && back[i].args == commands[i].args,
                "with the same verbs and words");
  return 0;
}
