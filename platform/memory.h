// The memory budget: answers the heap questions of the system ("largest
// free block", "total free") and accounts the blocks taken from it. By
// default it is ample; tests lower it to reach the low-memory paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orblex {

std::size_t LargestFreeBlock();
std::size_t TotalFreeMemory();
// Sets the free memory (both answers) to this many bytes; blocks taken
// later lower it, blocks released raise it again.
void SetMemoryBudget(std::size_t freeBytes);
// Back to the default, ample budget.
void ResetMemoryBudget();

// A heap block taken from the budget, released when it goes out of scope.
// The storage is zero-filled, unless it is made for overwriting: then its
// bytes are whatever they were, and pages never written are never touched
// (a buffer larger than what a small file fills costs nothing beyond it).
struct ForOverwrite {};
class HeapBlock {
public:
    HeapBlock() = default;
    explicit HeapBlock(std::size_t size);
    HeapBlock(std::size_t size, ForOverwrite);
    ~HeapBlock();
    HeapBlock(HeapBlock&& other) noexcept;
    HeapBlock& operator=(HeapBlock&& other) noexcept;
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;

    std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    void reset();

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

}  // namespace orblex
