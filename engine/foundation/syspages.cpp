/*
 * Maps and unmaps anonymous memory and remembers the latest mapping, so that SysPagesZero can tell
 * whether a range may be given to madvise. A range outside that mapping, one holding no whole
 * page, or a refusal by madvise falls back to memset.
 */
#include "engine/foundation/syspages.h"

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The live mapping (the program maps one game heap per session).
uint8_t* s_pMapping = nullptr;
size_t s_lMappingSize = 0;

size_t PageSize()
{
    static const size_t s_lPage = [] {
        long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t(4096);
    }();
    return s_lPage;
}

}  // namespace

uint8_t* SysPagesMap(size_t size)
{
    if (size == 0)
        return nullptr;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    s_pMapping = static_cast<uint8_t*>(p);
    s_lMappingSize = size;
    return s_pMapping;
}

void SysPagesUnmap(uint8_t* p, size_t size)
{
    if (!p)
        return;
    munmap(p, size);
    if (p == s_pMapping) {
        s_pMapping = nullptr;
        s_lMappingSize = 0;
    }
}

void SysPagesZero(void* p, size_t size)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    const size_t page = PageSize();
    // Comparing with s_lMappingSize - size, after checking size, avoids a sum that could wrap.
    bool mapped = s_pMapping && b >= s_pMapping && size <= s_lMappingSize &&
                  static_cast<size_t>(b - s_pMapping) <= s_lMappingSize - size;
    // Rounding inwards keeps neighbouring bytes out of madvise: with 4096-byte pages, 0x3000 bytes
    // at 0x1100 give first 0x2000 and last 0x4000, leaving 0xF00 bytes before and 0x100 after for
    // memset.
    uintptr_t first = (reinterpret_cast<uintptr_t>(b) + page - 1) & ~(page - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(b) + size) & ~(page - 1);
    if (!mapped || last <= first) {
        std::memset(b, 0, size);
        return;
    }
    auto* from = reinterpret_cast<uint8_t*>(first);
    auto* to = reinterpret_cast<uint8_t*>(last);
    // A private anonymous mapping reads as zero again after MADV_DONTNEED.
    if (madvise(from, static_cast<size_t>(to - from), MADV_DONTNEED) != 0) {
        std::memset(b, 0, size);
        return;
    }
    std::memset(b, 0, static_cast<size_t>(from - b));
    std::memset(to, 0, static_cast<size_t>(b + size - to));
}
