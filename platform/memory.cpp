#include "platform/memory.h"

#include <utility>

namespace {
// Ample by default: the answers of a machine with room to spare.
constexpr std::size_t DefaultFree = std::size_t{1} << 30;
std::size_t FreeBytes = DefaultFree;
}  // namespace

std::size_t LargestFreeBlock() { return FreeBytes; }
std::size_t TotalFreeMemory() { return FreeBytes; }
void SetMemoryBudget(std::size_t freeBytes) { FreeBytes = freeBytes; }
void ResetMemoryBudget() { FreeBytes = DefaultFree; }

HeapBlock::HeapBlock(std::size_t size) : data_(new std::uint8_t[size ? size : 1]()), size_(size) {
    FreeBytes = size <= FreeBytes ? FreeBytes - size : 0;
}

HeapBlock::~HeapBlock() { reset(); }

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
        reset();
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void HeapBlock::reset() {
    if (data_) {
        FreeBytes += size_;
        data_.reset();
        size_ = 0;
    }
}
