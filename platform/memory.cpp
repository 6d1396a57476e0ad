/*
 * Keeps a count of free bytes that blocks lower when made and raise when released. The storage
 * itself comes from new, so the count refuses no allocation.
 */
#include "platform/memory.h"

#include <cstring>
#include <utility>

namespace orblex {

namespace {
// Ample by default: the answers of a machine with room to spare.
constexpr std::size_t DefaultFree = std::size_t{1} << 30;
// The memory budget; the member initialiser is the start state.
struct MemoryState {
    std::size_t FreeBytes = DefaultFree;
};
MemoryState TheMemory;
inline MemoryState& Budget() { return TheMemory; }
}  // namespace

std::size_t LargestFreeBlock() { return Budget().FreeBytes; }
std::size_t TotalFreeMemory() { return Budget().FreeBytes; }
void SetMemoryBudget(std::size_t freeBytes) { Budget().FreeBytes = freeBytes; }
void ResetMemoryBudget() { Budget() = MemoryState{}; }

HeapBlock::HeapBlock(std::size_t size) : HeapBlock(size, ForOverwrite{}) { std::memset(data_.get(), 0, size); }

// A size of 0 still allocates one byte, so data() is not null.
HeapBlock::HeapBlock(std::size_t size, ForOverwrite) : data_(new std::uint8_t[size ? size : 1]), size_(size) {
    // Stops at 0 where the unsigned count would wrap: 100 bytes taken from a budget of 60 leave 0.
    Budget().FreeBytes = size <= Budget().FreeBytes ? Budget().FreeBytes - size : 0;
}

HeapBlock::~HeapBlock() { reset(); }

// The budget stays as it is, since the bytes only change owner.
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
    // An empty or moved-from block gives nothing back twice.
    if (data_) {
        Budget().FreeBytes += size_;
        data_.reset();
        size_ = 0;
    }
}

}  // namespace orblex
