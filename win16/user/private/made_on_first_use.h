// A record of the window layer made on its first use and reached by a single load.
#pragma once

#include <atomic>

namespace win16::user {

// Each folder's record is one of these: inline (every look at the queue reaches for some of them
// many times), it reads a plain pointer, not a guarded static; its first use goes out of line to
// make the record, and every later one is a single load. IfMade() is null before the record is
// made, when there is nothing in it to find, so a lookup can answer without making it.
template <typename Record>
class MadeOnFirstUse {
 public:
  Record& operator()() {
    Record* record = made_.load(std::memory_order_acquire);
    return record ? *record : Make();
  }
  Record* IfMade() const { return made_.load(std::memory_order_acquire); }

 private:
  [[gnu::noinline]] Record& Make() {
    static Record record;
    made_.store(&record, std::memory_order_release);
    return record;
  }

  std::atomic<Record*> made_{nullptr};
};

}  // namespace win16::user
