// The win16_rc command: exit codes, the report on standard error, the files it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built command in a shell, as a build would, and checks what that leaves behind. A test
// writes its scripts into a folder of its own, passes a command line to Run, then looks at the
// exit code, at stderr_ and at the output read back with Read. stderr_ holds the text of the
// latest Run alone, so it has to be checked before the next one. Run adds no quotes, so an
// argument that the shell would split or interpret must arrive already quoted.
class RcTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test processes that run the same test at once out of each other's
    // folder.
    dir_ =
        fs::path(::testing::TempDir()) /
        ("rctool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the command reads it. Folders in the name are not created here, so a name like
    // "first/a.h" needs its folder made beforehand.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs the compiler with the arguments (already quoted as needed); returns its exit code.
  int Run(const std::string& args) {
    // The redirection truncates stderr.txt on each run, so messages from an earlier run cannot
    // satisfy a later check.
    std::string command = std::string(WIN16_RC_PATH) + " " + args + " 2>" + Path("stderr.txt");
    int status = std::system(command.c_str());
    stderr_ = Read(Path("stderr.txt"));
    // system() returns a wait status, not an exit code. -1 stands for a run that did not exit
    // normally and equals neither 0 nor 1, the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string stderr_;
};

TEST_F(RcTool, CompilesToTheNamedSymbolAndListsDependencies) {
  Write("ids.h", "#define IDS_HELLO 5\n");
  Write("ok.rc", "#include \"ids.h\"\nSTRINGTABLE BEGIN IDS_HELLO \"hi\" END\n");
  ASSERT_EQ(
      Run(Path("ok.rc") + " -o " + Path("ok.cpp") + " --symbol mySymbol --depfile " + Path("ok.d")),
      0)
      << stderr_;
  std::string source = Read(Path("ok.cpp"));
  EXPECT_NE(source.find("#include \"win16/kernel/resource_table.h\""), std::string::npos);
  EXPECT_NE(source.find("extern const win16::ResourceTable mySymbol;"), std::string::npos);
  // The row for string 5: type 6 and id 5, null for both names, and 3 bytes of data, which are
  // "hi" and its closing NUL.
  EXPECT_NE(source.find("{nullptr, 6, nullptr, 5, kData0, 3}"), std::string::npos) << source;
  std::string deps = Read(Path("ok.d"));
  // rfind with position 0 can match only at the start, so the output file must be the first thing
  // in the dependency rule.
  EXPECT_EQ(deps.rfind(Path("ok.cpp") + ":", 0), 0u) << deps;
  EXPECT_NE(deps.find(Path("ids.h")), std::string::npos) << deps;
}

TEST_F(RcTool, IncludeFoldersInBothSpellings) {
  fs::create_directories(dir_ / "first");
  fs::create_directories(dir_ / "second");
  Write("first/a.h", "#define IDS_A 1\n");
  Write("second/b.h", "#define IDS_B 2\n");
  Write("ok.rc", "#include \"a.h\"\n#include \"b.h\"\nSTRINGTABLE { IDS_A \"a\" IDS_B \"b\" }\n");
  EXPECT_EQ(Run(Path("ok.rc") + " -o " + Path("ok.cpp") + " -I " + Path("first") + " -I" +
                Path("second")),
            0)
      << stderr_;
  EXPECT_EQ(Run(Path("ok.rc") + " -o " + Path("ok.cpp") + " -I " + Path("first")), 1);
  EXPECT_NE(stderr_.find("ok.rc:2: cannot find include file \"b.h\""), std::string::npos)
      << stderr_;
}

TEST_F(RcTool, DefaultSymbolIsTheProgramsTable) {
  Write("ok.rc", "");
  // An empty script is valid and gives a table with no entries and a count of 0.
  ASSERT_EQ(Run(Path("ok.rc") + " -o " + Path("ok.cpp")), 0) << stderr_;
  EXPECT_NE(
      Read(Path("ok.cpp")).find("const win16::ResourceTable win16AppResources = {nullptr, 0}"),
      std::string::npos);
}

TEST_F(RcTool, BadScriptReportsFileLineAndLeavesNoOutput) {
  Write("bad.rc", "STRINGTABLE\nBEGIN\n  1 \"open\nEND\n");
  EXPECT_EQ(Run(Path("bad.rc") + " -o " + Path("bad.cpp")), 1);
  EXPECT_EQ(stderr_, Path("bad.rc") + ":3: unterminated string\n");
  EXPECT_FALSE(fs::exists(Path("bad.cpp")));
  // The temporary name is checked as well, since a failed run must not leave a partial output
  // behind either.
  EXPECT_FALSE(fs::exists(Path("bad.cpp.tmp")));
}

// Names that are no file (a folder, a device) are reported like any missing file, never left to
// a stream that throws or reads on without end.
TEST_F(RcTool, FilesThatAreNoFilesAreReportedWithTheirPlace) {
  fs::create_directories(Path("folder"));
  // The message is what follows the script's own path. Relative names are expected with the
  // script's folder in front, while /dev/zero is absolute and stays as written.
  struct Case {
    const char* script;
    std::string message;
  } cases[] = {
      {"1 ICON \".\"\n", ":1: cannot open icon file \"" + Path(".") + "\"\n"},
      {"\n2 ICON \"folder\"\n", ":2: cannot open icon file \"" + Path("folder") + "\"\n"},
      {"3 ICON \"/dev/zero\"\n", ":1: cannot open icon file \"/dev/zero\"\n"},
      {"#include \"/dev/zero\"\n", ":1: cannot find include file \"/dev/zero\"\n"},
  };
  for (const Case& c : cases) {
    Write("files.rc", c.script);
    EXPECT_EQ(Run(Path("files.rc") + " -o " + Path("files.cpp")), 1) << c.script;
    EXPECT_EQ(stderr_, Path("files.rc") + c.message) << c.script;
  }
  EXPECT_EQ(Run(Path("folder") + " -o " + Path("files.cpp")), 1);
  EXPECT_EQ(stderr_, Path("folder") + ":0: cannot open \"" + Path("folder") + "\"\n");
  EXPECT_FALSE(fs::exists(Path("files.cpp")));
}

TEST_F(RcTool, BadCommandLinesFail) {
  Write("ok.rc", "");
  // The single quotes around a;b are for the shell, which would otherwise end the command at the
  // semicolon and never pass the bad symbol on.
  const std::string cases[] = {
      "",                                                          // nothing
      Path("ok.rc"),                                               // no output
      Path("missing.rc") + " -o " + Path("x.cpp"),                 // no such script
      Path("ok.rc") + " -o " + Path("x.cpp") + " --symbol 'a;b'",  // not an identifier
      Path("ok.rc") + " -o " + Path("x.cpp") + " --frobnicate",
      Path("ok.rc") + " -o " + Path("nodir/x.cpp"),  // cannot write
  };
  for (const std::string& args : cases) {
    EXPECT_EQ(Run(args), 1) << args;
    EXPECT_FALSE(stderr_.empty()) << args;
  }
  EXPECT_FALSE(fs::exists(Path("x.cpp")));
}

}  // namespace
