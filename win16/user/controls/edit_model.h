// The text, caret and selection of a single-line edit field, apart from its window.
#pragma once

#include <string>
#include <string_view>

namespace win16::user {

enum class EditCase { AsTyped, Upper, Lower };

// Positions are byte offsets between characters; a double-byte character of the system's code
// page is never split. The caret is the active end of the selection, the anchor the other end;
// they are equal when nothing is selected.
struct EditModel {
  std::string text;
  int caret = 0;
  int anchor = 0;
  int limit = 30000;  // the most bytes typing may produce
  EditCase textCase = EditCase::AsTyped;

  int SelStart() const { return caret < anchor ? caret : anchor; }
  int SelEnd() const { return caret < anchor ? anchor : caret; }
  bool HasSelection() const { return caret != anchor; }
  int Length() const { return static_cast<int>(text.size()); }

  // The character boundaries around `pos`.
  int Previous(int pos) const;
  int Next(int pos) const;
  // The start of the word before `pos` and the end of the word after it (Ctrl+arrows, double
  // clicks); words are runs of anything but blanks.
  int WordStartBefore(int pos) const;
  int WordEndAfter(int pos) const;

  // Moves the caret; with `extend` the anchor stays and the selection grows or shrinks.
  void MoveTo(int pos, bool extend);
  // EM_SETSEL: start -1 only drops the selection; an end of -1 or past the text is the end.
  void SetSelection(int start, int end);
  // Replaces the selection by `insert` in the field's case, cut to what the limit leaves room
  // for when `limited` (typing); the caret ends behind the insertion. Returns whether the text
  // changed; `truncated` tells that the limit took something away.
  bool ReplaceSelection(std::string_view insert, bool limited, bool* truncated = nullptr);
  // Back and Delete: the selection, else the character before or after the caret.
  bool DeleteBackward();
  bool DeleteForward();
  // WM_SETTEXT: the new text in the field's case, caret at its start, nothing selected.
  void SetText(std::string_view newText);

  // Snaps `pos` into the text and onto a character boundary.
  int Clamp(int pos) const;
};

}  // namespace win16::user
