#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/huge_pages.h"

using namespace orblex;

// Small and large buffers alike hold what is written, through growing
// (a large block moved to a larger one) and shrinking.
TEST(HugePages, BuffersSmallAndLargeKeepTheirElements) {
    for (std::size_t count : {std::size_t{10}, HugePageThreshold / 8 - 1, HugePageThreshold / 8, 3 * HugePageThreshold / 8 + 5}) {
        std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> v;
        for (std::size_t i = 0; i < count; ++i) v.push_back(i * 2654435761u);
        ASSERT_EQ(v.size(), count);
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(v[i], i * 2654435761u) << count << " " << i;
        v.resize(count / 2);
        v.shrink_to_fit();
        for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 2654435761u) << count << " " << i;
    }
}

// A large block begins on a 2 MiB boundary (so that it can be held in
// huge pages) and every byte of it can be written.
TEST(HugePages, LargeBlockIsAlignedAndWholeWritable) {
    std::size_t bytes = 2 * HugePageThreshold + 123;
    auto* block = static_cast<unsigned char*>(AllocateHugePages(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t{2} << 20), 0u);
    for (std::size_t i = 0; i < bytes; ++i) block[i] = static_cast<unsigned char>(i);
    for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(block[i], static_cast<unsigned char>(i));
    ReleaseHugePages(block, bytes);
}

// A value given is stored; resizing without one keeps the bytes written
// before (the buffer is sized, then filled).
TEST(HugePages, ResizeWithoutValueKeepsWrittenBytes) {
    std::vector<char, HugePageAllocator<char>> v(HugePageThreshold * 2, 'x');
    EXPECT_EQ(v.front(), 'x');
    EXPECT_EQ(v.back(), 'x');
    v[100] = 'y';
    v.resize(200);
    v.resize(HugePageThreshold);   // within the capacity: nothing moved
    EXPECT_EQ(v[100], 'y');
    EXPECT_EQ(v[199], 'x');
}
