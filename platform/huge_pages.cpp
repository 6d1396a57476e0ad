#include "platform/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace orblex {

namespace {
constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }
}  // namespace

void* AllocateHugePages(std::size_t bytes) {
    // A mapping one huge page larger, cut to a block that begins on a huge
    // page's boundary.
    std::size_t size = Rounded(bytes);
    void* map = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(map);
    std::uintptr_t begin = (at + HugePage - 1) / HugePage * HugePage;
    if (begin > at) (void)munmap(map, begin - at);
    std::size_t tail = at + size + HugePage - (begin + size);
    if (tail > 0) (void)munmap(reinterpret_cast<void*>(begin + size), tail);
#if defined(MADV_HUGEPAGE)
    // Only a wish: without huge pages the block is one of small pages.
    (void)madvise(reinterpret_cast<void*>(begin), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(begin);
}

void ReleaseHugePages(void* block, std::size_t bytes) {
    if (block != nullptr) (void)munmap(block, Rounded(bytes));
}

}  // namespace orblex
