// The edit field's text operations without a window: selection, limits, case, deletion, words.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

#include "win16/kernel/system_profile.h"
#include "win16/user/controls/edit_model.h"

namespace {

using win16::user::EditCase;
using win16::user::EditModel;

// Puts an EditModel into a known state, applies one operation and compares text, anchor and caret
// with the expected ones, row by row from a table. The selection is the span between anchor and
// caret, in either order, and is empty when they are equal. A separate test covers double-byte
// text, which depends on the code page in the shared system profile and so changes that profile
// while it runs.
struct ModelCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  const char* text;
  // The anchor may lie after the caret, as in the row that starts at 4 and 2 and deletes the same
  // "cd" as 2 and 4 would.
  int anchor, caret;
  // May also set a limit or a case first, or check a return value that the table has no column
  // for.
  std::function<void(EditModel&)> op;
  const char* wantText;
  int wantAnchor, wantCaret;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
  *os << c.name;
}

// Writes the fields directly instead of calling SetText, which would move the caret and convert
// case.
EditModel Make(const ModelCase& c) {
  EditModel m;
  m.text = c.text;
  m.anchor = c.anchor;
  m.caret = c.caret;
  return m;
}

class EditModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(EditModelTest, OperationLeavesTextAndSelection) {
  EditModel m = Make(GetParam());
  GetParam().op(m);
  EXPECT_EQ(m.text, GetParam().wantText);
  EXPECT_EQ(m.anchor, GetParam().wantAnchor);
  EXPECT_EQ(m.caret, GetParam().wantCaret);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditModelTest,
    ::testing::Values(ModelCase{"TypingReplacesTheSelection", "abcdef", 1, 4,
                                [](EditModel& m) { m.ReplaceSelection("XY", true); }, "aXYef", 3,
                                3},
                      ModelCase{"TypingStopsAtTheLimit", "abc", 3, 3,
                                [](EditModel& m) {
                                  // Three characters are there, so two of the four typed ones fit
                                  // and "fg" is dropped.
                                  m.limit = 5;
                                  m.ReplaceSelection("defg", true);
                                },
                                "abcde", 5, 5},
                      ModelCase{"TheLimitCountsWhatTheSelectionFrees", "abcde", 0, 5,
                                [](EditModel& m) {
                                  // The selection covers all five characters and frees their room,
                                  // so five of the six typed ones fit and just the "!" is lost.
                                  m.limit = 5;
                                  m.ReplaceSelection("vwxyz!", true);
                                },
                                "vwxyz", 5, 5},
                      ModelCase{"UnlimitedReplaceIgnoresTheLimit", "abc", 3, 3,
                                [](EditModel& m) {
                                  m.limit = 3;
                                  // The false argument lifts the limit, so the text grows to five
                                  // characters although the limit is 3.
                                  m.ReplaceSelection("de", false);
                                },
                                "abcde", 5, 5},
                      ModelCase{"UpperCaseFieldConvertsTypedText", "", 0, 0,
                                [](EditModel& m) {
                                  m.textCase = EditCase::Upper;
                                  m.ReplaceSelection("c:\\fw\\new.hex", true);
                                },
                                "C:\\FW\\NEW.HEX", 13, 13},
                      ModelCase{"LowerCaseFieldConvertsSetText", "", 0, 0,
                                [](EditModel& m) {
                                  m.textCase = EditCase::Lower;
                                  // SetText leaves anchor and caret at 0, unlike typing, which
                                  // leaves them behind the new text.
                                  m.SetText("ReadMe.TXT");
                                },
                                "readme.txt", 0, 0},
                      ModelCase{"BackDeletesTheCharacterBefore", "abc", 2, 2,
                                [](EditModel& m) { m.DeleteBackward(); }, "ac", 1, 1},
                      ModelCase{"BackAtTheStartDoesNothing", "abc", 0, 0,
                                [](EditModel& m) { EXPECT_FALSE(m.DeleteBackward()); }, "abc", 0,
                                0},
                      ModelCase{"DeleteRemovesTheSelectionOnly", "abcdef", 4, 2,
                                [](EditModel& m) { m.DeleteForward(); }, "abef", 2, 2},
                      ModelCase{"DeleteAtTheEndDoesNothing", "abc", 3, 3,
                                [](EditModel& m) { EXPECT_FALSE(m.DeleteForward()); }, "abc", 3, 3},
                      ModelCase{"SetSelectionToMinusOneSelectsToTheEnd", "abcdef", 0, 0,
                                [](EditModel& m) { m.SetSelection(2, -1); }, "abcdef", 2, 6},
                      ModelCase{"SetSelectionStartMinusOneOnlyDropsTheSelection", "abcdef", 1, 4,
                                [](EditModel& m) { m.SetSelection(-1, 0); }, "abcdef", 4, 4},
                      ModelCase{"SetSelectionClampsPastTheEnd", "abc", 0, 0,
                                [](EditModel& m) { m.SetSelection(7, 0xFFFF); }, "abc", 3, 3},
                      ModelCase{"ExtendingKeepsTheAnchor", "abcdef", 3, 3,
                                [](EditModel& m) {
                                  // Goes from 3 to 2 and then to 0; with true passed both times
                                  // the anchor stays at 3.
                                  m.MoveTo(m.Previous(m.caret), true);
                                  m.MoveTo(0, true);
                                },
                                "abcdef", 3, 0},
                      ModelCase{"WordMovesStepOverBlanks", "one two  three", 9, 9,
                                [](EditModel& m) {
                                  // From 9, the start of "three", this steps back over the blanks
                                  // at 8 and 7 to the start of "two" at 4.
                                  m.MoveTo(m.WordStartBefore(m.caret), false);
                                  EXPECT_EQ(m.caret, 4);
                                  // From 4 the move passes "two" and both blanks after it, ending
                                  // at 9 where the next word begins.
                                  m.MoveTo(m.WordEndAfter(m.caret), false);
                                },
                                "one two  three", 9, 9}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// In code page 932 a double-byte character is one step for the caret and for Back, and its
// second byte is never cased, even where it looks like a letter or a backslash.
TEST(EditModelDbcsTest, DoubleByteCharactersAreNeverSplit) {
  // The profile is shared by the whole program, so the code page is put back at the end; the
  // checks are EXPECTs, which let the test run on to that line.
  int saved = win16::MutableSystemProfile().codePage;
  win16::MutableSystemProfile().codePage = 932;
  EditModel m;
  // The literal is split because B is a hex digit and would otherwise be read as part of the
  // escape. Bytes: A at 0, the pair at 1 and 2, B at 3.
  m.text =
      "A\x83\x5C"
      "B";  // A, a character whose trail byte is 0x5C, B
  EXPECT_EQ(m.Next(1), 3);
  EXPECT_EQ(m.Previous(3), 1);
  // Offset 2 lies inside the pair, so it is pulled back to the pair's first byte.
  EXPECT_EQ(m.Clamp(2), 1);
  m.MoveTo(3, false);
  // One Back removes both bytes, 1 and 2, and leaves the caret at 1 between A and B.
  EXPECT_TRUE(m.DeleteBackward());
  EXPECT_EQ(m.text, "AB");
  EXPECT_EQ(m.caret, 1);

  EditModel upper;
  upper.textCase = EditCase::Upper;
  upper.ReplaceSelection("\x82\x61x", true);  // the trail byte 0x61 is no 'a'
  EXPECT_EQ(upper.text, "\x82\x61X");
  // The limit never leaves half a character behind.
  EditModel limited;
  // A takes one of the two bytes allowed; the pair needs two, so it is refused whole.
  limited.limit = 2;
  limited.ReplaceSelection("A\x83\x5C", true);
  EXPECT_EQ(limited.text, "A");
  win16::MutableSystemProfile().codePage = saved;
}

}  // namespace
