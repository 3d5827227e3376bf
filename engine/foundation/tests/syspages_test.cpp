#include "engine/foundation/allocatornormal.h"
#include "engine/foundation/syspages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

size_t Page()
{
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Pages of [p, p + size) that the process holds in memory, as the kernel reports them.
size_t ResidentPages(const uint8_t* p, size_t size)
{
    std::vector<unsigned char> v((size + Page() - 1) / Page());
    if (mincore(const_cast<uint8_t*>(p), size, v.data()) != 0)
        return SIZE_MAX;
    size_t n = 0;
    for (unsigned char c : v)
        n += c & 1;
    return n;
}

TEST(FoundationSysPages, MappingIsZeroAndClearingGivesPagesBack)
{
    const size_t page = Page();
    const size_t size = 64 * page;
    uint8_t* p = SysPagesMap(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % page, 0u);
    EXPECT_EQ(ResidentPages(p, size), 0u);  // nothing costs memory before it is used
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[size - 1], 0);

    std::memset(p, 0x5A, size);
    EXPECT_EQ(ResidentPages(p, size), 64u);
    // An unaligned range: its partial pages are written, its whole pages given back.
    SysPagesZero(p + 100, 40 * page);
    EXPECT_EQ(ResidentPages(p, size), 64u - 39u);  // before reading them maps zero pages
    EXPECT_EQ(p[99], 0x5A);
    EXPECT_EQ(p[100 + 40 * page], 0x5A);
    bool zero = true;
    for (size_t i = 100; i < 100 + 40 * page; ++i)
        zero = zero && p[i] == 0;
    EXPECT_TRUE(zero);

    // A range smaller than a page is only written.
    SysPagesZero(p + 50 * page + 8, 16);
    EXPECT_EQ(p[50 * page + 7], 0x5A);
    EXPECT_EQ(p[50 * page + 8], 0);
    EXPECT_EQ(p[50 * page + 23], 0);
    EXPECT_EQ(p[50 * page + 24], 0x5A);
    SysPagesUnmap(p, size);
}

TEST(FoundationSysPages, OtherMemoryIsWritten)
{
    static uint8_t buffer[3 * 4096];
    std::memset(buffer, 0x5A, sizeof buffer);
    SysPagesZero(buffer + 1, sizeof buffer - 2);
    EXPECT_EQ(buffer[0], 0x5A);
    EXPECT_EQ(buffer[sizeof buffer - 1], 0x5A);
    bool zero = true;
    for (size_t i = 1; i + 1 < sizeof buffer; ++i)
        zero = zero && buffer[i] == 0;
    EXPECT_TRUE(zero);
}

TEST(FoundationSysPages, GameHeapAllocatorTouchesOnlyWhatItUses)
{
    const size_t size = 16u << 20;
    uint8_t* heap = SysPagesMap(size);
    ASSERT_NE(heap, nullptr);
    ZAllocatorNormal a(heap, size);
    // The block header and the end marker.
    EXPECT_LE(ResidentPages(heap, size), 2u);
    uint8_t* bs;
    uint8_t* be;
    auto* p = static_cast<uint8_t*>(a.Alloc(1 << 20, bs, be));
    std::memset(p, 0x77, 1 << 20);
    EXPECT_GE(ResidentPages(heap, size), (1u << 20) / Page());
    a.Reset();
    // The used megabyte went back to the system and reads as zero; the heap is one chunk again.
    EXPECT_LE(ResidentPages(heap, size), 2u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[(1 << 20) - 1], 0);
    EXPECT_EQ(a.GetLargestBlock(), size - 48);
    EXPECT_EQ(a.Alloc(1 << 20, bs, be), p);
    SysPagesUnmap(heap, size);
}

}  // namespace
