// Global memory: lock counts, freeing, stale handles, growth and zero-init, injected failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel/private/memory_testing.h"

namespace {

// The failure injection, the limit and the block count are state shared by the whole process. The
// fixture switches the first two off around every case, with 0 meaning none, and checks that a
// case frees what it allocates.
class GlobalMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::testing::FailGlobalAllocation(0);
    win16::testing::SetGlobalMemoryLimit(0);
    // Taken as a baseline, so blocks that were alive before the case don't count as its leaks.
    liveBefore_ = win16::testing::LiveGlobalBlocks();
  }
  void TearDown() override {
    win16::testing::FailGlobalAllocation(0);
    win16::testing::SetGlobalMemoryLimit(0);
    EXPECT_EQ(win16::testing::LiveGlobalBlocks(), liveBefore_) << "a block leaked";
  }
  size_t liveBefore_ = 0;
};

// The lock count sits in the bits of GlobalFlags that GMEM_LOCKCOUNT masks. Locking twice yields
// the same pointer and a count of 2, so it takes two unlocks to reach 0.
TEST_F(GlobalMemory, LockCountsAndUnlockResult) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 100);
  ASSERT_TRUE(mem);
  EXPECT_EQ(GlobalSize(mem), 100u);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 0u);
  void* p1 = GlobalLock(mem);
  void* p2 = GlobalLock(mem);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 2u);
  EXPECT_NE(GlobalUnlock(mem), 0);  // still locked once
  EXPECT_EQ(GlobalUnlock(mem), 0);  // now unlocked
  EXPECT_EQ(GlobalUnlock(mem), 0);  // unlocking an unlocked block stays at 0
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFree(mem), HGLOBAL());
}

// A count of 2 doesn't hold back the free. Failure then looks different from call to call:
// GlobalFree hands the handle back, while the others return null or 0.
TEST_F(GlobalMemory, FreeWhateverTheLockCountAndRefuseStaleHandles) {
  HGLOBAL mem = GlobalAlloc(GHND, 32);
  GlobalLock(mem);
  GlobalLock(mem);
  EXPECT_EQ(GlobalFree(mem), HGLOBAL());
  // The freed handle is dead for every call, and the next allocations do not bring it back.
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_EQ(GlobalUnlock(mem), 0);
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GlobalFlags(mem), 0u);
  EXPECT_EQ(GlobalFree(mem), mem);
  EXPECT_EQ(GlobalReAlloc(mem, 64, GMEM_MOVEABLE), HGLOBAL());
  std::vector<HGLOBAL> later;
  // A hundred allocations give a recycled handle value many chances to appear. If one did, code
  // still holding the old handle would reach a stranger's block.
  for (int i = 0; i < 100; ++i) {
    later.push_back(GlobalAlloc(GMEM_MOVEABLE, 8));
    EXPECT_NE(later.back(), mem);
  }
  for (HGLOBAL h : later) {
    GlobalFree(h);
  }
  EXPECT_EQ(GlobalLock(HGLOBAL()), nullptr);
  EXPECT_EQ(GlobalFree(HGLOBAL()), HGLOBAL());  // 0 is no block: returned as given
}

TEST_F(GlobalMemory, ZeroInitOnAllocAndOnGrowth) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16384);
  auto* p = static_cast<BYTE*>(GlobalLock(mem));
  for (int i = 0; i < 16384; ++i) {
    ASSERT_EQ(p[i], 0) << i;
  }
  // A non-zero pattern makes leftovers visible: without it, bytes that were not cleared on growth
  // would still read as zero.
  std::memset(p, 0xAB, 16384);
  GlobalUnlock(mem);
  // Shrink and grow again: the bytes that come back must be zero, not the old contents.
  ASSERT_EQ(GlobalReAlloc(mem, 100, GMEM_MOVEABLE), mem);
  // The sizes go from one byte past the original block to twice its size and then well beyond. The
  // first 100 bytes have to survive every round.
  for (DWORD size : {DWORD{16385}, DWORD{32768}, DWORD{100000}}) {
    HGLOBAL grown = GlobalReAlloc(mem, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_TRUE(grown);
    mem = grown;
    EXPECT_EQ(GlobalSize(mem), size);
    p = static_cast<BYTE*>(GlobalLock(mem));
    for (DWORD i = 0; i < 100; ++i) {
      ASSERT_EQ(p[i], 0xAB) << "kept byte " << i;
    }
    for (DWORD i = 100; i < size; ++i) {
      ASSERT_EQ(p[i], 0) << "grown byte " << i;
    }
    // Dirties the grown part before shrinking again, so the next round has old bytes to clear. In
    // the round for 32768, bytes 100 to 16384 were last set to 0xCD by the round for 16385.
    std::memset(p + 100, 0xCD, size - 100);
    GlobalUnlock(mem);
    ASSERT_EQ(GlobalReAlloc(mem, 100, GMEM_MOVEABLE), mem);
  }
  GlobalFree(mem);
}

// Growing may move a block, which would leave a pointer from GlobalLock dangling. A locked block
// therefore refuses the growth and keeps its size.
TEST_F(GlobalMemory, LockedOrFixedBlocksDoNotMoveUnderTheirPointers) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 64);
  void* p = GlobalLock(mem);
  EXPECT_EQ(GlobalReAlloc(mem, 1 << 20, GMEM_MOVEABLE), HGLOBAL());
  EXPECT_EQ(GlobalSize(mem), 64u);
  // Comparing the pointer takes a second lock, so two unlocks are needed before the growth can
  // succeed.
  EXPECT_EQ(GlobalLock(mem), p);
  GlobalUnlock(mem);
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalReAlloc(mem, 1 << 20, GMEM_MOVEABLE), mem);
  GlobalFree(mem);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 64);
  // A fixed block may not move unless the call permits it with GMEM_MOVEABLE, though its lock
  // count is 0.
  EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), HGLOBAL());
  EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE), fixed);
  GlobalFree(fixed);
}

TEST_F(GlobalMemory, GrowthIsAmortised) {
  win16::testing::ResetGlobalBytesMoved();
  constexpr DWORD kStep = 16384;
  constexpr DWORD kFinal = 16 * 1024 * 1024;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kStep);
  for (DWORD size = 2 * kStep; size <= kFinal; size += kStep) {
    ASSERT_EQ(GlobalReAlloc(mem, size, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  }
  // Growing from 16 KB to 16 MB takes 1023 steps. Copying the block at every one would move about
  // 8 GB, while the bound here is 32 MB, so most steps have to get by without a copy.
  EXPECT_LE(win16::testing::GlobalBytesMoved(), 2ull * kFinal);
  auto* p = static_cast<BYTE*>(GlobalLock(mem));
  EXPECT_EQ(p[kFinal - 1], 0);
  GlobalFree(mem);
}

TEST_F(GlobalMemory, LargeBlocksGrowWithoutCopyingAndKeepTheirBytes) {
  // The firmware image grows like this, 16 KB at a time to tens of megabytes: after the first
  // steps the bytes stay where they are instead of being copied at every doubling.
  win16::testing::ResetGlobalBytesMoved();
  constexpr DWORD kStep = 16384;
  // The extra 4 bytes make the last step a partial one, after 2048 full blocks of 16 KB.
  constexpr DWORD kFinal = 32 * 1024 * 1024 + 4;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kStep);
  // Marks every 4093rd byte instead of touching them all. The start is rounded up to the next
  // multiple: from 16384, (16384 + 4092) / 4093 = 5, so the first mark is at 20465 with the value
  // 6.
  auto fill = [](BYTE* p, DWORD from, DWORD to) {
    for (DWORD i = (from + 4092) / 4093 * 4093; i < to; i += 4093) {
      p[i] = static_cast<BYTE>(i / 4093 + 1);
    }
  };
  fill(static_cast<BYTE*>(GlobalLock(mem)), 0, kStep);
  GlobalUnlock(mem);
  for (DWORD size = kStep; size < kFinal;) {
    DWORD next = size + kStep < kFinal ? size + kStep : kFinal;
    ASSERT_EQ(GlobalReAlloc(mem, next, GMEM_MOVEABLE | GMEM_ZEROINIT), mem) << next;
    auto* p = static_cast<BYTE*>(GlobalLock(mem));
    // The last new byte is checked before the markers go in, since fill could overwrite it. The
    // unlock that follows is needed too, because a locked block may refuse the next growth.
    ASSERT_EQ(p[next - 1], 0) << next;
    fill(p, size, next);
    GlobalUnlock(mem);
    size = next;
  }
  EXPECT_LT(win16::testing::GlobalBytesMoved(), 256u * 1024) << "bytes copied to grow";
  auto* p = static_cast<BYTE*>(GlobalLock(mem));
  for (DWORD i = 0; i < kFinal; i += 4093) {
    ASSERT_EQ(p[i], static_cast<BYTE>(i / 4093 + 1)) << i;
  }
  GlobalFree(mem);
}

// Bytes 5000 to 5999 come back without GMEM_ZEROINIT, so their contents are left open and neither
// loop looks at them. From 6000 on, the last growth has to clear what once held 0xAB. With
// 4096-byte pages, 5000 lies inside the second page, so dropping whole pages would not be enough.
TEST_F(GlobalMemory, LargeBlockShrunkAndGrownAgainReadsZeroBehindItsOldBytes) {
  constexpr DWORD kBig = 1 << 20;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, kBig);
  std::memset(GlobalLock(mem), 0xAB, kBig);
  GlobalUnlock(mem);
  ASSERT_EQ(GlobalReAlloc(mem, 5000, GMEM_MOVEABLE), mem);  // not on a page boundary
  ASSERT_EQ(GlobalReAlloc(mem, 6000, GMEM_MOVEABLE), mem);  // grown without clearing
  ASSERT_EQ(GlobalReAlloc(mem, kBig, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  auto* p = static_cast<BYTE*>(GlobalLock(mem));
  for (DWORD i = 0; i < 5000; ++i) {
    ASSERT_EQ(p[i], 0xAB) << "kept byte " << i;
  }
  for (DWORD i = 6000; i < kBig; ++i) {
    ASSERT_EQ(p[i], 0) << "grown byte " << i;
  }
  GlobalUnlock(mem);
  GlobalFree(mem);
}

// The rule for locked blocks, repeated at 1 MB. The marker shows that the refused growth and the
// later successful one both keep the contents.
TEST_F(GlobalMemory, LockedLargeBlockDoesNotMove) {
  HGLOBAL mem = GlobalAlloc(GHND, 1 << 20);
  auto* p = static_cast<BYTE*>(GlobalLock(mem));
  p[12345] = 7;
  EXPECT_EQ(GlobalReAlloc(mem, 64 << 20, GMEM_MOVEABLE), HGLOBAL());
  EXPECT_EQ(GlobalSize(mem), 1u << 20);
  EXPECT_EQ(GlobalLock(mem), p);
  EXPECT_EQ(p[12345], 7);
  GlobalUnlock(mem);
  GlobalUnlock(mem);
  ASSERT_EQ(GlobalReAlloc(mem, 64 << 20, GMEM_MOVEABLE), mem);
  p = static_cast<BYTE*>(GlobalLock(mem));
  EXPECT_EQ(p[12345], 7);
  GlobalUnlock(mem);
  GlobalFree(mem);
}

// A block of size 0 has a valid handle but no memory: locking gives null and the flags say
// discarded. GMEM_MODIFY changes the attributes instead of the size, and the later growth supplies
// memory and clears the discarded state.
TEST_F(GlobalMemory, EmptyBlocksAndModify) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_TRUE(mem);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_NE(GlobalFlags(mem) & GMEM_DISCARDED, 0u);
  EXPECT_EQ(GlobalReAlloc(mem, 0, GMEM_MODIFY | GMEM_DISCARDABLE), mem);
  EXPECT_NE(GlobalFlags(mem) & GMEM_DISCARDABLE, 0u);
  ASSERT_EQ(GlobalReAlloc(mem, 10, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  EXPECT_NE(GlobalLock(mem), nullptr);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_DISCARDED, 0u);
  GlobalFree(mem);
}

TEST_F(GlobalMemory, InjectedFailuresAndLimit) {
  // Requests are counted from this call, and a GlobalReAlloc counts as one. Just the second fails,
  // so the third succeeds without a reset.
  win16::testing::FailGlobalAllocation(2);
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 10);
  EXPECT_TRUE(first);
  EXPECT_EQ(GlobalReAlloc(first, 20, GMEM_MOVEABLE), HGLOBAL());  // the second request fails
  EXPECT_EQ(GlobalSize(first), 10u);                              // and leaves the block alone
  HGLOBAL third = GlobalAlloc(GMEM_MOVEABLE, 10);
  EXPECT_TRUE(third);

  win16::testing::SetGlobalMemoryLimit(1000);
  // The limit applies to the sum of the live sizes: 10 + 10 + 981 = 1001 is refused, and 980 makes
  // exactly 1000. One more byte for the first block is then too much.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 981), HGLOBAL());  // 20 bytes live already
  HGLOBAL fits = GlobalAlloc(GMEM_MOVEABLE, 980);
  EXPECT_TRUE(fits);
  EXPECT_EQ(GlobalReAlloc(first, 11, GMEM_MOVEABLE), HGLOBAL());
  EXPECT_EQ(GlobalReAlloc(fits, 100, GMEM_MOVEABLE), fits);    // shrinking always fits
  EXPECT_EQ(GlobalReAlloc(first, 870, GMEM_MOVEABLE), first);  // exactly at the limit
  for (HGLOBAL h : {first, third, fits}) {
    GlobalFree(h);
  }
}

TEST(Hmemcpy, CopiesAcross64KAndOverlaps) {
  std::vector<BYTE> src(200000), dest(200000);
  for (size_t i = 0; i < src.size(); ++i) {
    src[i] = static_cast<BYTE>(i * 7);
  }
  hmemcpy(dest.data(), src.data(), static_cast<LONG>(src.size()));
  EXPECT_EQ(dest, src);
  // Source and destination overlap by all but one byte. A plain forward copy would smear the first
  // byte, 0, over the range, while the right value at 70000 is 69999 * 7 mod 256 = 9. This relies
  // on dest equalling src from the copy above.
  hmemcpy(dest.data() + 1, dest.data(), 70000);
  EXPECT_EQ(dest[70000], src[69999]);
  hmemcpy(nullptr, src.data(), 10);  // refused, no crash
  hmemcpy(dest.data(), src.data(), -1);
}

}  // namespace
