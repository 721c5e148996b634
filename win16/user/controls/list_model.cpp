// The list box item model: ordered insertion, prefix search, selection and top index.
#include "win16/user/controls/list_model.h"

#include <algorithm>

#include "win16/kernel.h"

namespace win16::user {

namespace {

// Upper case of one byte in the system's code page (AnsiUpper's one-character form).
unsigned char Upper(unsigned char c) {
  // The cast back to one byte drops the rest of the pointer value.
  return static_cast<unsigned char>(
      reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c)))));
}

// An empty prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(static_cast<unsigned char>(text[i])) != Upper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

// The sign gives the order by upper-cased bytes; if one text begins the other, the shorter comes
// first, as "ab" before "ABC".
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = Upper(static_cast<unsigned char>(a[i]));
    int cb = Upper(static_cast<unsigned char>(b[i]));
    if (ca != cb)
      return ca - cb;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

int ListModel::Add(const std::string& text) {
  int index = Count();
  if (sorted_) {
    // After any equal items, so equal texts keep the order in which they were added.
    auto at = std::upper_bound(
        items_.begin(), items_.end(), text,
        [](const std::string& t, const Item& item) { return CompareNoCase(t, item.text) < 0; });
    // The binary search relies on the items being in order already; Insert with an explicit index
    // does not keep that order.
    index = static_cast<int>(at - items_.begin());
  }
  return Insert(index, text);
}

// Accepts 0 to Count(), or -1 to append; returns the new item's index, or -1 if refused.
int ListModel::Insert(int index, const std::string& text) {
  if (index == -1)
    index = Count();
  if (index < 0 || index > Count())
    return -1;
  items_.insert(items_.begin() + index, Item{text, 0});
  // Keeps the same item selected: with 2 selected, an insertion at 1 makes it 3. No selection, -1,
  // is below any index and stays.
  if (selection_ >= index)
    ++selection_;
  return index;
}

// Returns how many items remain, or -1 for a bad index. Deleting the selected item leaves none
// selected.
int ListModel::Delete(int index) {
  if (index < 0 || index >= Count())
    return -1;
  items_.erase(items_.begin() + index);
  if (selection_ == index)
    selection_ = -1;
  else if (selection_ > index)
    --selection_;
  // Only a top past the last item is moved: with 5 items and top 4, a deletion makes it 3.
  if (top_ > 0 && top_ >= Count())
    top_ = std::max(0, Count() - 1);
  return Count();
}

void ListModel::Reset() {
  items_.clear();
  selection_ = -1;
  top_ = 0;
}

// The pointer leads into items_, so it must not be kept across a change of the list.
const std::string* ListModel::Text(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return &items_[index].text;
}

LPARAM ListModel::Data(int index) const {
  if (index < 0 || index >= Count())
    return -1;
  return items_[index].data;
}

bool ListModel::SetData(int index, LPARAM data) {
  if (index < 0 || index >= Count())
    return false;
  items_[index].data = data;
  return true;
}

// Searches from the item after start, wraps round and tries start itself last: with 4 items and
// start 2 the order is 3, 0, 1, 2. A start of -1 or out of range begins at 0.
int ListModel::FindPrefix(int start, const std::string& prefix) const {
  int n = Count();
  if (n == 0)
    return -1;
  if (start < -1 || start >= n)
    start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    if (StartsWithNoCase(items_[i].text, prefix))
      return i;
  }
  return -1;
}

// Same order of search as FindPrefix, but the whole text must match, ignoring case.
int ListModel::FindExact(int start, const std::string& text) const {
  int n = Count();
  if (n == 0)
    return -1;
  if (start < -1 || start >= n)
    start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    if (CompareNoCase(items_[i].text, text) == 0)
      return i;
  }
  return -1;
}

// An index of -1 clears the selection; a bad index leaves it unchanged.
bool ListModel::Select(int index) {
  if (index < -1 || index >= Count())
    return false;
  selection_ = index;
  return true;
}

// The highest top that still fills the view: 10 items with 4 visible give 6, and a list that fits
// gives 0.
int ListModel::MaxTop(int visible) const {
  if (visible < 1)
    visible = 1;
  return std::max(0, Count() - visible);
}

int ListModel::SetTop(int index, int visible) {
  top_ = std::clamp(index, 0, MaxTop(visible));
  return top_;
}

// Scrolls as little as needed: from top 0 with 4 visible, item 7 makes the top 4, showing 4 to 7.
void ListModel::EnsureVisible(int index, int visible) {
  if (index < 0 || index >= Count())
    return;
  if (visible < 1)
    visible = 1;
  if (index < top_)
    top_ = index;
  else if (index >= top_ + visible)
    top_ = index - visible + 1;
  // Also pulls back a top that leaves empty rows below the last item.
  top_ = std::clamp(top_, 0, MaxTop(visible));
}

}  // namespace win16::user
