// Tests of the command-line split and the -N switch.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

#include "frame/frame_values.h"
#include "tests/param_name.h"

namespace {

struct CommandLineCase {
  const char* line;
  WORD expected;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SetsTheSwitchOnlyForDashN) {
  VendorOnlySwitch = 0;
  ParseCommandLine(GetParam().line);
  EXPECT_EQ(VendorOnlySwitch, GetParam().expected) << "line: [" << GetParam().line << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"-n", 1}, CommandLineCase{"-N", 1}, CommandLineCase{"-Nothing", 1},
        CommandLineCase{"\"-N\"", 1}, CommandLineCase{"/N", 0}, CommandLineCase{"N", 0},
        CommandLineCase{"-", 0}, CommandLineCase{"", 0}, CommandLineCase{"   \t\r\n", 0},
        // Blanks of every kind separate tokens.
        CommandLineCase{"a\t-N", 1}, CommandLineCase{"a\v-n\fb", 1},
        // A quote inside -x drops "-x" and opens a quoted token " -N": it starts with a blank.
        CommandLineCase{"-x\" -N\"", 0},
        // What follows a closing quote directly starts a new token.
        CommandLineCase{"\"abc\"-N", 1},
        // A quote inside a plain token starts a quoted token after the quote.
        CommandLineCase{"abc\"-N", 1},
        // An unclosed quote: the rest of the line is still a token and is tested.
        CommandLineCase{"file \"-n rest", 1}, CommandLineCase{"file \" -n", 0},
        // The switch is the token's start only.
        CommandLineCase{"x-N", 0}, CommandLineCase{"\"a b\" -N", 1}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
      return param_name::Numbered(info.index, info.param.line);
    });

TEST(CommandLine, LeavesTheCallersTextUnchanged) {
  char line[] = "one \"two three\" -N";
  const std::string before = line;
  ParseCommandLine(line);
  EXPECT_EQ(before, line);
}

TEST(CommandLine, OnlyTheFirst511CharactersAreSplit) {
  // The work buffer holds 511 characters: a -N lying beyond them is never seen.
  std::string line(511, 'x');
  line[0] = ' ';
  VendorOnlySwitch = 0;
  ParseCommandLine((line + " -N").c_str());
  EXPECT_EQ(VendorOnlySwitch, 0);
  line.replace(505, 3, " -N");
  ParseCommandLine(line.c_str());
  EXPECT_EQ(VendorOnlySwitch, 1);
}

TEST(FrameValues, MainWindowIsZeroUntilSet) {
  EXPECT_FALSE(GetMainWindow());
  SetMainWindow(HWND(WORD{7}));
  EXPECT_EQ(GetMainWindow(), HWND(WORD{7}));
}

}  // namespace
