// The local heap, the device memory budget and the allocation fault injector.
#include <ce/kernel.h>
#include <cehost/heap.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Injector and budget outlive a single test, so both are reset on each side: an ASSERT that ends a
// test early still runs TearDown, and no armed failure or small budget reaches the next test.
class Heap : public ::testing::Test {
  protected:
    void SetUp() override {
        cehost::fail_allocation(0);
        cehost::set_device_memory(0);
    }
    void TearDown() override {
        cehost::fail_allocation(0);
        cehost::set_device_memory(0);
    }
    static BYTE* bytes(HLOCAL block) { return static_cast<BYTE*>(block); }
};

TEST_F(Heap, ZeroInitClearsTheBlockAndLocalSizeReportsWhatWasAsked) {
    HLOCAL block = LocalAlloc(LPTR, 37);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LocalSize(block), 37u);
    for (int i = 0; i < 37; ++i)
        ASSERT_EQ(bytes(block)[i], 0) << i;
    EXPECT_EQ(LocalFree(block), nullptr);

    // A request for zero bytes still yields a real block with its own address, which has to be
    // freed like the others.
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(LocalSize(empty), 0u);
    EXPECT_EQ(LocalFree(empty), nullptr);
}

TEST_F(Heap, ReAllocWithoutMoveableGrowsOnlyInPlaceAndWithMoveableKeepsTheContents) {
    HLOCAL block = LocalAlloc(LMEM_FIXED, 20); // capacity 32
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 20);

    // Without LMEM_MOVEABLE the address must stay. 32 just fits the capacity, and only the added
    // bytes 20 to 31 are cleared, so byte 19 keeps its 0xAB.
    EXPECT_EQ(LocalReAlloc(block, 32, LMEM_ZEROINIT), block);
    EXPECT_EQ(LocalSize(block), 32u);
    EXPECT_EQ(bytes(block)[19], 0xAB);
    EXPECT_EQ(bytes(block)[20], 0);
    EXPECT_EQ(bytes(block)[31], 0);

    SetLastError(0);
    EXPECT_EQ(LocalReAlloc(block, 33, LMEM_ZEROINIT), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(LocalSize(block), 32u) << "a failed resize leaves the block as it was";

    HLOCAL moved = LocalReAlloc(block, 100, LMEM_MOVEABLE | LMEM_ZEROINIT);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, block) << "growing past the capacity moves the block";
    EXPECT_EQ(LocalSize(moved), 100u);
    EXPECT_EQ(bytes(moved)[0], 0xAB);
    EXPECT_EQ(bytes(moved)[19], 0xAB);
    for (int i = 20; i < 100; ++i)
        ASSERT_EQ(bytes(moved)[i], 0) << i;

    // Size 0 is also the right answer for an empty block, so only the last error shows that the
    // address was refused. It is cleared first so that an older error cannot pass the check.
    SetLastError(0);
    EXPECT_EQ(LocalSize(block), 0u) << "the old address is no block any more";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LocalFree(moved), nullptr);
}

TEST_F(Heap, ZeroInitOnRegrowthClearsBytesLeftFromBeforeAShrink) {
    HLOCAL block = LocalAlloc(LMEM_FIXED, 16);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xEE, 16);
    // The shrink leaves the capacity alone, so bytes 4 to 15 may still hold 0xEE. The regrowth has
    // to clear from the current size, 4, and not from the largest size the block ever had.
    ASSERT_EQ(LocalReAlloc(block, 4, 0), block);
    ASSERT_EQ(LocalReAlloc(block, 16, LMEM_ZEROINIT), block);
    EXPECT_EQ(bytes(block)[3], 0xEE);
    for (int i = 4; i < 16; ++i)
        EXPECT_EQ(bytes(block)[i], 0) << i;
    LocalFree(block);
}

TEST_F(Heap, FreeAndSizeRefuseWhatIsNoBlock) {
    int not_a_block = 0;
    SetLastError(0);
    // LocalFree returns null on success and hands the argument back on failure, so freeing null
    // counts as success.
    EXPECT_EQ(LocalFree(&not_a_block), &not_a_block);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    EXPECT_EQ(LocalReAlloc(&not_a_block, 8, LMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    HLOCAL block = LocalAlloc(LPTR, 8);
    ASSERT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(block), block) << "a second free is refused";

    EXPECT_EQ(LocalAlloc(0x1000, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Heap, TheInjectedAllocationFailsOnceAndTheNextSucceeds) {
    // The argument counts allocations from here: with 2 the first succeeds, the second fails and
    // the third succeeds again.
    cehost::fail_allocation(2);
    HLOCAL first = LocalAlloc(LPTR, 8);
    EXPECT_NE(first, nullptr);
    SetLastError(0);
    EXPECT_EQ(LocalAlloc(LPTR, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    HLOCAL third = LocalAlloc(LPTR, 8);
    EXPECT_NE(third, nullptr);

    // LocalReAlloc counts too, even when it would stay in place.
    cehost::fail_allocation(1);
    EXPECT_EQ(LocalReAlloc(first, 4, 0), nullptr);
    EXPECT_EQ(LocalSize(first), 8u);
    EXPECT_EQ(LocalReAlloc(first, 4, 0), first);
    LocalFree(first);
    LocalFree(third);
}

TEST_F(Heap, TheBudgetRefusesWhatIsNotFreeAndGetsFreedBlocksBack) {
    // Memory may already be in use when the test starts, so the budget and the checks are relative
    // to this figure.
    ULONGLONG before = cehost::device_memory_in_use();
    cehost::set_device_memory(before + 1000);

    HLOCAL block = LocalAlloc(LMEM_FIXED, 900);
    ASSERT_NE(block, nullptr);
    // The charge is the size asked for, 900, not a rounded capacity.
    EXPECT_EQ(cehost::device_memory_in_use(), before + 900);

    SetLastError(0);
    // 900 + 101 is one byte over the 1000 allowed, while the 100 asked for below fills the budget
    // exactly. The refused calls in between must not be charged, or that last request would fail.
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 101), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(LocalReAlloc(block, 1001, LMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    HLOCAL rest = LocalAlloc(LMEM_FIXED, 100);
    EXPECT_NE(rest, nullptr);

    LocalFree(block);
    LocalFree(rest);
    EXPECT_EQ(cehost::device_memory_in_use(), before);
}

TEST_F(Heap, SizesBeyondTheAddressSpaceFail) {
    // Rounding these sizes up to a multiple of 16 in 32 bits would wrap: 0xFFFFFFF1 + 15 is 0. The
    // request must fail and not return a tiny block.
    for (UINT size : {0xFFFFFFFFu, 0xFFFFFFF1u}) {
        SetLastError(0);
        EXPECT_EQ(LocalAlloc(LMEM_FIXED, size), nullptr) << size;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY)) << size;
    }
    HLOCAL block = LocalAlloc(LMEM_FIXED, 8);
    EXPECT_EQ(LocalReAlloc(block, 0xFFFFFFFFu, LMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(LocalSize(block), 8u);
    LocalFree(block);
}

} // namespace
