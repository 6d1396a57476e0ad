// Memory for the large buffers one step fills once and lets go (an
// issue's entries, a state table): a block of a megabyte or more is mapped
// on its own in whole 2 MiB pages where the system gives them (fresh
// memory is first touched a huge page at a time, not 4 KiB at a time);
// a smaller one comes from the heap. The elements are left uninitialised
// when made without a value, so a buffer sized before it is written is not
// cleared first.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace orblex {

// Bytes of at least this many are mapped in huge pages.
inline constexpr std::size_t HugePageThreshold = std::size_t{1} << 20;

// A block of the bytes, or nullptr when there is no memory.
void* AllocateHugePages(std::size_t bytes);
void ReleaseHugePages(void* block, std::size_t bytes);

template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        std::size_t bytes = n * sizeof(T);
        if (bytes < HugePageThreshold) return static_cast<T*>(::operator new(bytes));
        void* block = AllocateHugePages(bytes);
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        std::size_t bytes = n * sizeof(T);
        if (bytes < HugePageThreshold) {
            ::operator delete(p);
        } else {
            ReleaseHugePages(p, bytes);
        }
    }
    // Made without a value: left as it is (no clearing).
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace orblex
