// Parsing of automation scripts: words, quotes, comments, argument counts and errors.
#include <gtest/gtest.h>

#include "win16/automation/script.h"

namespace win16::automation {
namespace {

// Checks the two layers of the script reader: SplitScriptLine cuts one line into words, and
// ParseScript turns a whole text into commands with verb, arguments and line number, or fails with
// a message. No command is carried out here; only the parsing is checked.
TEST(ScriptLine, SplitsWordsQuotesAndComments) {
  std::vector<std::string> words;
  std::vector<bool> quoted;
  ASSERT_TRUE(
      SplitScriptLine("expect \"Unit &Type :\" text \"say \"\"hi\"\"\"  # note", words, &quoted));
  // Inside quotes a doubled quote stands for one quote character, and the # after the closing
  // quote starts a comment.
  EXPECT_EQ(words, (std::vector<std::string>{"expect", "Unit &Type :", "text", "say \"hi\""}));
  // The flags run parallel to the words and tell a quoted word from the same word written bare.
  EXPECT_EQ(quoted, (std::vector<bool>{false, true, false, true}));
  ASSERT_TRUE(SplitScriptLine("   # only a comment", words));
  // The vector still held four words from the call before, so a line without words must clear it
  // and still succeed.
  EXPECT_TRUE(words.empty());
  ASSERT_TRUE(SplitScriptLine("click \"a # b\"", words));
  EXPECT_EQ(words.back(), "a # b");
  EXPECT_FALSE(SplitScriptLine("click \"open", words));
}

TEST(Script, ParsesCommandsWithLineNumbers) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# start\nwait-window Ketra 5000\n\nkey Tab shift\nrelease\n", commands, error))
      << error;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 2);
  EXPECT_EQ(commands[0].verb, "wait-window");
  EXPECT_EQ(commands[0].args, (std::vector<std::string>{"Ketra", "5000"}));
  EXPECT_EQ(commands[1].line, 4);
  EXPECT_EQ(commands[1].args, (std::vector<std::string>{"Tab", "shift"}));
  EXPECT_EQ(commands[2].verb, "release");
}

TEST(Script, RejectsBadLinesNamingThem) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"wait-box\nfrobnicate 1\n", "2: unknown command \"frobnicate\""},
      {"click\n", "1: wrong number of arguments for click"},
      {"expect 101 text\n", "1: wrong number of arguments for expect"},
      {"wait-until 101 text\n", "1: wrong number of arguments for wait-until"},
      {"wait-until 101 text a 10 more\n", "1: wrong number of arguments for wait-until"},
      {"wait-file\n", "1: wrong number of arguments for wait-file"},
      {"wait-file a 10 more\n", "1: wrong number of arguments for wait-file"},
      {"release now\n", "1: wrong number of arguments for release"},
      {"wait-window \"Ketra\n", "1: unclosed quote"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, commands, error)) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace win16::automation
