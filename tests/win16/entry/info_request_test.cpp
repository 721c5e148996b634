// --help and --version are the platform's; every other command line is the program's.
#include <gtest/gtest.h>

#include <vector>

#include "win16/entry/info_request.h"

namespace {

using win16::entry::FindInfoRequest;
using win16::entry::InfoRequest;

// A switch counts at any position but must match whole, including case. Help wins over version
// even when it comes second, and quotation marks that are part of the argument prevent a match.
TEST(InfoRequest, OnlyTheExactSwitchesAreTheirs) {
  struct Case {
    std::vector<const char*> args;
    InfoRequest request;
  } cases[] = {
      {{}, InfoRequest::None},
      {{"-N"}, InfoRequest::None},
      {{"--help"}, InfoRequest::Help},
      {{"-N", "--help"}, InfoRequest::Help},
      {{"--version"}, InfoRequest::Version},
      {{"--version", "--help"}, InfoRequest::Help},
      {{"--helpme", "-help", "--HELP", "--versions", "-v", "\"--help\""}, InfoRequest::None},
  };
  for (const Case& c : cases) {
    // The search takes arguments laid out as for main, so the program name has to fill slot 0
    // before the case's own.
    std::vector<const char*> argv = {"zelnorak"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(FindInfoRequest(static_cast<int>(argv.size()), argv.data()), c.request)
        << (c.args.empty() ? "(none)" : c.args.front());
  }
}

TEST(InfoRequest, TheVersionLineNamesTheCommandAndTheProgram) {
  // Just the last component of the path is printed, so the directory the program was started from
  // does not show.
  EXPECT_EQ(win16::entry::VersionText(win16ProgramInfo, "/usr/bin/zelnorak"),
            "zelnorak (Test program) 2.50\n");
}

}  // namespace
