// File types, DOS wildcards and the meaning of typed names, without a dialog.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/param_name.h"
#include "tests/win16/commdlg/drive_fixture.h"
#include "win16/commdlg/file_filter.h"
#include "win16/commdlg/file_name_resolution.h"
#include "win16/kernel.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/system_profile.h"

namespace {

using win16::commdlg::TypedName;

TEST(FileTypesTest, PairsUpToTheEmptyTextAndAHalfPairIsDropped) {
  // The explicit \0 after Orphan and the terminator the compiler adds make two zero bytes in a
  // row. The second reads as an empty text, so Orphan has no patterns to pair with and the list
  // ends there.
  const char filter[] = "HEX File (*.hex)\0*.hex\0All Files\0*.*\0Orphan\0";
  auto types = win16::commdlg::ParseFileTypes(filter);
  // An assertion, because the lines below index both entries.
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].description, "HEX File (*.hex)");
  EXPECT_EQ(types[0].patterns, "*.hex");
  EXPECT_EQ(types[1].patterns, "*.*");
  EXPECT_TRUE(win16::commdlg::ParseFileTypes(nullptr).empty());
}

struct MatchCase {
  const char* name;
  const char* patterns;
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << '"' << c.name << "\" against \"" << c.patterns << '"';
}

class PatternTest : public ::testing::TestWithParam<MatchCase> {};

// One body runs once for each row of the table below; the streamed text names the row that failed.
TEST_P(PatternTest, DosWildcardsWithoutCase) {
  EXPECT_EQ(win16::commdlg::MatchesPatterns(GetParam().name, GetParam().patterns),
            GetParam().matches)
      << GetParam().name << " against " << GetParam().patterns;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    ::testing::Values(MatchCase{"NEW.HEX", "*.hex", true}, MatchCase{"new.Hex", "*.HEX", true},
                      MatchCase{"new.hex.bak", "*.hex", false}, MatchCase{"README", "*.*", true},
                      MatchCase{"fw1.bin", "*.hex; fw?.bin", true},
                      MatchCase{"fw12.bin", "fw?.bin", false}, MatchCase{"README", "*.", true},
                      MatchCase{"a.b", "*.", false}, MatchCase{"abcabd", "*abd", true},
                      MatchCase{"x.hex", "", false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) {
      return param_name::Numbered(info.index,
                                  std::string(info.param.name) + " " + info.param.patterns);
    });

class TypedNameTest : public ::testing::Test {
 protected:
  commdlg_test::ScratchDrives drives_;
};

// Resolving is textual where it can be: sub\.. cancels out though no sub was created, and letters
// after the drive keep their typed case. c:readme gives C:\readme, not a name in the dialog folder
// C:\FW. A wildcard counts as a pattern only in the last component, so *\new.hex is invalid.
TEST_F(TypedNameTest, RelativeRootedAndDriveNamesResolveAgainstTheDialogFolder) {
  struct Case {
    const char* typed;
    TypedName::Kind kind;
    const char* path;  // the path, or the folder of a pattern
    const char* pattern;
  };
  const Case cases[] = {
      {"new.hex", TypedName::Kind::Path, "C:\\FW\\new.hex", ""},
      {"  sub\\..\\old.hex ", TypedName::Kind::Path, "C:\\FW\\old.hex", ""},
      {"\\dump\\out.bin", TypedName::Kind::Path, "C:\\dump\\out.bin", ""},
      {"c:\\fw\\new.hex", TypedName::Kind::Path, "C:\\fw\\new.hex", ""},
      {"c:readme", TypedName::Kind::Path, "C:\\readme", ""},
      {"*.txt", TypedName::Kind::Pattern, "C:\\FW", "*.txt"},
      {"..\\*.bin", TypedName::Kind::Pattern, "C:\\", "*.bin"},
      {"x:\\fw\\new.hex", TypedName::Kind::Invalid, "", ""},
      {"   ", TypedName::Kind::Invalid, "", ""},
      {"*\\new.hex", TypedName::Kind::Invalid, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypedName t = win16::commdlg::InterpretTypedName("C:\\FW", c.typed);
    EXPECT_EQ(t.kind, c.kind);
    // Only the fields that belong to the kind are compared; for Invalid the kind alone is checked.
    if (c.kind == TypedName::Kind::Path) {
      EXPECT_EQ(t.path, c.path);
    }
    if (c.kind == TypedName::Kind::Pattern) {
      EXPECT_EQ(t.folder, c.path);
      EXPECT_EQ(t.pattern, c.pattern);
    }
  }
}

TEST_F(TypedNameTest, ActualCaseSpellsExistingComponentsAsTheHostDoes) {
  drives_.File("FW/NEW.HEX");
  using win16::commdlg::ActualCase;
  EXPECT_EQ(ActualCase("C:\\fw\\new.hex"), "C:\\FW\\NEW.HEX");
  // Other.hex does not exist, so it keeps its typed spelling while the folder before it is still
  // corrected.
  EXPECT_EQ(ActualCase("C:\\fw\\Other.hex"), "C:\\FW\\Other.hex");
  EXPECT_EQ(ActualCase("C:\\"), "C:\\");
  EXPECT_EQ(win16::commdlg::KindOf("C:\\fw\\new.hex"), win16::commdlg::PathKind::File);
  EXPECT_EQ(win16::commdlg::KindOf("C:\\fw"), win16::commdlg::PathKind::Folder);
  EXPECT_EQ(win16::commdlg::KindOf("C:\\fw\\none.hex"), win16::commdlg::PathKind::Missing);
  // The root keeps its backslash, unlike the deeper folder C:\FW in the next test.
  EXPECT_EQ(win16::commdlg::FolderPart("C:\\NEW.HEX"), "C:\\");
  EXPECT_EQ(win16::commdlg::NamePart("C:\\FW\\NEW.HEX"), "NEW.HEX");
}

TEST(DbcsPathTest, ATrailByteBackslashIsNoSeparator) {
  int saved = win16::MutableSystemProfile().codePage;
  // The code page is global state read at each call. Under 932, 0x83 is a lead byte and takes the
  // following 0x5C with it.
  win16::MutableSystemProfile().codePage = 932;
  const std::string path = "C:\\FW\\\x83\x5C.HEX";  // the name is one double-byte character
  EXPECT_EQ(win16::commdlg::NamePart(path), "\x83\x5C.HEX");
  EXPECT_EQ(win16::commdlg::FolderPart(path), "C:\\FW");
  win16::MutableSystemProfile().codePage = saved;
  // The same bytes now split after 0x83, which shows that the result depends on the code page and
  // not on the string.
  EXPECT_EQ(win16::commdlg::NamePart(path), ".HEX");  // in 1252 it is a backslash
}

// A typed name whose double-byte character ends in 0x5C names the file the dialog shows: the
// kernel reads the path as the dialog does, so the folders pair up and none is dropped, and a
// trail byte that is a letter's code is never folded to another character.
TEST_F(TypedNameTest, DoubleByteNamesWithABackslashTrailByteResolveWhole) {
  int saved = win16::MutableSystemProfile().codePage;
  win16::MutableSystemProfile().codePage = 932;
  drives_.File("表/ソフト.HEX");  // "\x95\x5C\\\x83\x5C\x83\x74\x83\x67.HEX" in 932
  drives_.File("ア/A.HEX");       // "\x83\x41\\A.HEX"
  using win16::commdlg::ActualCase;
  using win16::commdlg::KindOf;
  using win16::commdlg::PathKind;

  TypedName t =
      win16::commdlg::InterpretTypedName("C:\\", "\x95\x5C\\\x83\x5C\x83\x74\x83\x67.hex");
  ASSERT_EQ(t.kind, TypedName::Kind::Path);
  EXPECT_EQ(KindOf(t.path), PathKind::File);
  EXPECT_EQ(ActualCase(t.path), "C:\\\x95\x5C\\\x83\x5C\x83\x74\x83\x67.HEX");
  EXPECT_EQ(win16::DosToHost(t.path), drives_.Host("表/ソフト.HEX"));
  EXPECT_EQ(win16::HostToDos(drives_.Host("表/ソフト.HEX")),
            "C:\\\x95\x5C\\\x83\x5C\x83\x74\x83\x67.HEX");
  OFSTRUCT info;
  HFILE file = OpenFile(ActualCase(t.path).c_str(), &info, OF_READ);
  EXPECT_NE(file, HFILE_ERROR);
  _lclose(file);

  EXPECT_EQ(KindOf("C:\\\x83\x41\\a.hex"), PathKind::File);
  EXPECT_EQ(KindOf("C:\\\x83\x61\\a.hex"), PathKind::Missing);  // another character
  win16::MutableSystemProfile().codePage = saved;
}

}  // namespace
