// Tests of the pure message box rules: title cutting, confirm style codes, resource id texts.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "frame/message_box.h"
#include "tests/param_name.h"
#include "win16/user.h"

namespace {

// Runs the text and number rules behind the message boxes against tables of inputs and expected
// results, one test per row. A caption is cut in place in a local buffer, a confirm code is turned
// into a box style, and a resource name or id is turned into printable text. No window or box is
// created, so a failing row points at the rule itself.
struct TitleCase {
  const char* caption;
  const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << '"' << c.caption << '"';
}

class TitleCutTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleCutTest, CutsBeforeTheFirstMarkedBlank) {
  char buffer[200];
  // CutTitleText writes into its argument, so the literal is copied to a writable buffer first;
  // lstrcpyn keeps the terminator within the given size.
  lstrcpyn(buffer, GetParam().caption, sizeof(buffer));
  CutTitleText(buffer);
  EXPECT_STREQ(buffer, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, TitleCutTest,
    ::testing::Values(
        TitleCase{"Updater - C:\\FW\\NEW.HEX", "Updater"},
        TitleCase{"Updater (Drive 1)", "Updater"}, TitleCase{"Updater [busy]", "Updater"},
        TitleCase{"Updater <x>", "Updater"}, TitleCase{"Updater {x}", "Updater"},
        // A dash after a blank but not followed by one is no separator.
        TitleCase{"Ketra -N mode", "Ketra -N mode"},
        TitleCase{"Ketra CD-R Firmware Updater", "Ketra CD-R Firmware Updater"},
        TitleCase{"A -x - rest", "A -x"}, TitleCase{"Name(no blank)", "Name(no blank)"},
        TitleCase{"Trailing -", "Trailing -"}, TitleCase{" (all)", ""}, TitleCase{"", ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) {
      return param_name::Numbered(info.index, info.param.caption);
    });

struct StyleCase {
  WORD code;
  UINT style;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << "code " << param_name::Hex4(c.code);
}

class ConfirmStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(ConfirmStyleTest, ReadsIconButtonsAndDefault) {
  EXPECT_EQ(ConfirmBoxStyle(GetParam().code), GetParam().style)
      << std::hex << "code 0x" << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConfirmStyleTest,
    ::testing::Values(StyleCase{0x0111, MB_ICONINFORMATION | MB_YESNO | MB_DEFBUTTON2},
                      StyleCase{0x0322, MB_ICONSTOP | MB_YESNOCANCEL | MB_DEFBUTTON3},
                      StyleCase{0x0000, MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON1},
                      StyleCase{0x0200, MB_ICONEXCLAMATION | MB_OKCANCEL},
                      // Values without a meaning pick the first choice of each field.
                      StyleCase{0x0F33, MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON1},
                      StyleCase{0x4444, MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON1},
                      // Bits 15-12 belong to no field.
                      StyleCase{0xF111, MB_ICONINFORMATION | MB_YESNO | MB_DEFBUTTON2}),
    [](const ::testing::TestParamInfo<StyleCase>& info) {
      return "code_" + param_name::Hex4(info.param.code);
    });

TEST(ResourceIdText, TextStaysAndIdsArePrintedIntoOneSharedBuffer) {
  const char* name = "PercentGraph";
  // Compares addresses, not characters: a real name must come back as the same pointer.
  EXPECT_EQ(ResourceIdText(name), name);
  LPCSTR first = ResourceIdText(MAKEINTRESOURCE(6001));
  EXPECT_STREQ(first, "#6001");
  LPCSTR second = ResourceIdText(MAKEINTRESOURCE(19000));
  // The second call overwrites the text behind the first pointer, so a result must be used or
  // copied before the next id is printed.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "#19000");
}

}  // namespace
