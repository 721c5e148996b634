// The single-line edit field's text operations: caret moves, selection, insertion, deletion.
#include "win16/user/controls/edit_model.h"

#include <algorithm>

#include "win16/kernel.h"

namespace win16::user {

namespace {

// Edits a byte string while keeping caret and anchor on character boundaries. Positions passed in
// go through Clamp, and steps are made by Previous and Next, which count a lead byte and its trail
// byte as one. Insertions and both deletions end in ReplaceSelection, which applies case and limit
// and collapses the selection.
bool IsLead(char c) {
  return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Converted(char c, EditCase textCase) {
  if (textCase == EditCase::AsTyped)
    return c;
  // The one-character form takes the character as the pointer's value. The unsigned cast keeps
  // bytes from 0x80 up from being sign-extended into what looks like a real address.
  auto asPointer = reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(c)));
  LPSTR r = textCase == EditCase::Upper ? AnsiUpper(asPointer) : AnsiLower(asPointer);
  return static_cast<char>(reinterpret_cast<uintptr_t>(r) & 0xFF);
}

// `s` in the field's case; the trail bytes of double-byte characters are left alone.
std::string InCase(std::string_view s, EditCase textCase) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLead(out[i]) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = Converted(out[i], textCase);
  }
  return out;
}

// The longest prefix of `s` of at most `room` bytes that ends on a character boundary.
size_t FittingPrefix(std::string_view s, size_t room) {
  size_t i = 0;
  // With room 3, two double-byte characters give 2, since the second would need 4.
  while (i < s.size()) {
    size_t step = (IsLead(s[i]) && i + 1 < s.size()) ? 2 : 1;
    if (i + step > room)
      break;
    i += step;
  }
  return i;
}

}  // namespace

// Walks from the start, because a trail byte can have the value of a lead byte. Rounds down: in a
// single-byte character followed by a double-byte one, 2 becomes 1.
int EditModel::Clamp(int pos) const {
  int n = Length();
  if (pos <= 0)
    return 0;
  if (pos >= n)
    return n;
  int i = 0;
  while (i < pos) {
    int step = (IsLead(text[i]) && i + 1 < n) ? 2 : 1;
    if (i + step > pos)
      break;
    i += step;
  }
  return i;
}

int EditModel::Previous(int pos) const {
  pos = Clamp(pos);
  int i = 0, last = 0;
  while (i < pos) {
    last = i;
    i += (IsLead(text[i]) && i + 1 < Length()) ? 2 : 1;
  }
  return last;
}

int EditModel::Next(int pos) const {
  pos = Clamp(pos);
  if (pos >= Length())
    return Length();
  return std::min(Length(), pos + ((IsLead(text[pos]) && pos + 1 < Length()) ? 2 : 1));
}

// Skips blanks first, then the word: in "one two  " position 9 goes to 7, then to 4.
int EditModel::WordStartBefore(int pos) const {
  pos = Clamp(pos);
  while (pos > 0 && IsBlank(text[Previous(pos)])) pos = Previous(pos);
  while (pos > 0 && !IsBlank(text[Previous(pos)])) pos = Previous(pos);
  return pos;
}

// Skips the rest of the word and the blanks behind it: in "one two" position 0 goes to 3, then to
// 4.
int EditModel::WordEndAfter(int pos) const {
  pos = Clamp(pos);
  while (pos < Length() && !IsBlank(text[pos])) pos = Next(pos);
  while (pos < Length() && IsBlank(text[pos])) pos = Next(pos);
  return pos;
}

void EditModel::MoveTo(int pos, bool extend) {
  caret = Clamp(pos);
  if (!extend)
    anchor = caret;
}

void EditModel::SetSelection(int start, int end) {
  if (start == -1) {
    anchor = caret;
    return;
  }
  if (end == -1)
    end = Length();
  // A start beyond the end is kept as given, which leaves the caret at the lower end.
  anchor = Clamp(start);
  caret = Clamp(end);
}

bool EditModel::ReplaceSelection(std::string_view insert, bool limited, bool* truncated) {
  std::string add = InCase(insert, textCase);
  int start = SelStart();
  int removed = SelEnd() - start;
  if (truncated)
    *truncated = false;
  if (limited) {
    // The selection's bytes count as free: limit 10, length 9 and 3 selected leave room for 4.
    int room = std::max(0, limit - (Length() - removed));
    size_t fit = FittingPrefix(add, static_cast<size_t>(room));
    if (fit < add.size()) {
      add.resize(fit);
      if (truncated)
        *truncated = true;
    }
  }
  if (removed == 0 && add.empty())
    return false;
  text.replace(static_cast<size_t>(start), static_cast<size_t>(removed), add);
  caret = anchor = start + static_cast<int>(add.size());
  return true;
}

bool EditModel::DeleteBackward() {
  if (!HasSelection()) {
    if (caret == 0)
      return false;
    // Selects the one character, so that ReplaceSelection removes it like any selection.
    anchor = caret;
    caret = Previous(caret);
  }
  return ReplaceSelection({}, false);
}

bool EditModel::DeleteForward() {
  if (!HasSelection()) {
    if (caret >= Length())
      return false;
    anchor = caret;
    caret = Next(caret);
  }
  return ReplaceSelection({}, false);
}

void EditModel::SetText(std::string_view newText) {
  text = InCase(newText, textCase);
  caret = anchor = 0;
}

}  // namespace win16::user
