// Heap blocks against the memory budget: each kind of block takes its size
// from the budget and gives it back when it goes; a plain block is zeroed.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/memory.h"

using namespace orblex;

namespace {

TEST(HeapBlock, BothKindsTakeTheirSizeFromTheBudgetAndGiveItBack) {
    SetMemoryBudget(100000);
    {
        HeapBlock zeroed(30000);
        EXPECT_EQ(TotalFreeMemory(), 70000u);
        EXPECT_TRUE(std::all_of(zeroed.data(), zeroed.data() + zeroed.size(), [](std::uint8_t b) { return b == 0; }));
        HeapBlock overwritten(20000, ForOverwrite{});
        EXPECT_EQ(overwritten.size(), 20000u);
        EXPECT_EQ(TotalFreeMemory(), 50000u);
        HeapBlock moved(std::move(overwritten));
        EXPECT_EQ(moved.size(), 20000u);
        EXPECT_EQ(TotalFreeMemory(), 50000u);
    }
    EXPECT_EQ(TotalFreeMemory(), 100000u);
    ResetMemoryBudget();
}

}  // namespace
