// The items, selection and scroll position of a list box, apart from any window.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::user {

// The list box and the combo box's list share this. Indexes are ints; -1 means none, as LB_ERR.
class ListModel {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on) { sorted_ = on; }

  // LB_ADDSTRING: at the end, or in order when sorted. Returns the index.
  int Add(const std::string& text);
  // LB_INSERTSTRING: at `index` (-1: the end), never sorted. Returns the index or -1.
  int Insert(int index, const std::string& text);
  // LB_DELETESTRING: returns the count left, or -1 for a bad index.
  int Delete(int index);
  void Reset();

  const std::string* Text(int index) const;
  LPARAM Data(int index) const;
  bool SetData(int index, LPARAM data);

  // LB_FINDSTRING: the first item after `start` (-1: from the first) whose text starts with
  // `prefix`, without case, going round to the start; -1 when none does. An empty prefix
  // matches any item.
  int FindPrefix(int start, const std::string& prefix) const;
  // The same for a whole text, for LB_FINDSTRINGEXACT.
  int FindExact(int start, const std::string& text) const;

  int Selection() const { return selection_; }
  // Returns false for an index out of range; -1 clears the selection (and returns true).
  bool Select(int index);
  int Top() const { return top_; }
  // Clamps to the range that keeps `visible` rows filled; returns the new top.
  int SetTop(int index, int visible);
  // Moves the top so that `index` shows within `visible` rows.
  void EnsureVisible(int index, int visible);
  // The largest useful top index for `visible` rows.
  int MaxTop(int visible) const;

 private:
  struct Item {
    std::string text;
    LPARAM data = 0;
  };
  std::vector<Item> items_;
  bool sorted_ = false;
  int selection_ = -1;
  int top_ = 0;
};

// Compares two texts as LBS_SORT orders them: without case, byte by byte.
int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace win16::user
