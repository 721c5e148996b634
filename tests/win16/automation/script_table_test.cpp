// The one table of script commands (docs/AUTOMATION.md) against the parser's table, and the
// manual page's list made from it at build time: the same commands, taking the same arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "win16/automation/script.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Arity {
  int minArgs = 0;
  int maxArgs = 0;  // -1: any number
  bool operator==(const Arity&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Arity& a) {
  return os << a.minArgs << ".." << a.maxArgs;
}

// The rows of the documented table, command -> the arguments its syntax shows: "[X]" optional,
// "X..." one or more, "[X...]" any number.
std::map<std::string, Arity> DocumentedCommands(const std::string& doc) {
  std::map<std::string, Arity> commands;
  size_t begin = doc.find("<!-- script commands: begin -->");
  size_t end = doc.find("<!-- script commands: end -->");
  if (begin == std::string::npos || end == std::string::npos)
    return commands;
  std::istringstream lines(doc.substr(begin, end - begin));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0)
      continue;
    size_t close = line.find('`', 3);
    std::istringstream words(line.substr(3, close - 3));
    std::string verb;
    words >> verb;
    Arity arity;
    for (std::string word; words >> word;) {
      bool optional = word.front() == '[';
      bool repeated = word.find("...") != std::string::npos;
      if (!optional)
        ++arity.minArgs;
      if (arity.maxArgs >= 0)
        arity.maxArgs = repeated ? -1 : arity.maxArgs + 1;
    }
    commands[verb] = arity;
  }
  return commands;
}

std::map<std::string, Arity> ParserCommands() {
  std::map<std::string, Arity> commands;
  for (const auto& shape : win16::automation::ScriptCommandShapes())
    commands[shape.verb] = Arity{shape.minArgs, shape.maxArgs};
  return commands;
}

TEST(ScriptCommandTable, TheDocumentedTableIsTheParsersTable) {
  const char* source = std::getenv("WIN16_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::map<std::string, Arity> documented =
      DocumentedCommands(ReadText(std::string(source) + "/docs/AUTOMATION.md"));
  EXPECT_EQ(documented, ParserCommands());
}

// Each command is one tagged paragraph of the manual page, its name in bold.
TEST(ScriptCommandTable, TheManualPageListsEveryCommand) {
  std::string page = ReadText(WIN16_MANUAL_PAGE);
  ASSERT_FALSE(page.empty()) << WIN16_MANUAL_PAGE;
  std::vector<std::string> listed;
  std::istringstream lines(page);
  std::string previous;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (previous != ".TP" || line.rfind("\\fB", 0) != 0 || line.find("\\fR") == std::string::npos)
      continue;
    std::string verb = line.substr(3, line.find("\\fR") - 3);
    for (size_t at; (at = verb.find("\\-")) != std::string::npos;) verb.erase(at, 1);
    listed.push_back(verb);
  }
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> known;
  for (const auto& [verb, arity] : ParserCommands()) known.push_back(verb);
  EXPECT_EQ(listed, known);
}

}  // namespace
