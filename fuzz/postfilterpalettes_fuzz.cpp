// Post-filter palette blocks as a damaged scene would supply them: every palette of the block
// is decoded, then palette numbers taken from the input's end go through the palette cache.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/postfilterpalettes.h"
#include "engine/render/zpostfilters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 17))
        return 0;
    const uint32_t bytes = uint32_t(size);
    uint8_t out[256];
    const uint32_t count = PostFilterPaletteCount(data, bytes);
    for (uint32_t n = 0; n < count && n < 4096; ++n)
        PostFilterUnpackPalette(data, bytes, n, out);
    PostFilterUnpackPalette(data, bytes, count, out);
    ZPostFilterEvent::SetPaletteBlock(data, bytes);
    for (size_t i = 0; i + 2 <= size && i < 160; i += 2) {
        uint16_t n;
        std::memcpy(&n, data + size - 2 - i, 2);
        const int slot = ZPostFilterEvent::GetCachePalette(n);
        if (slot < 0 || slot >= ZPostFilterEvent::kCacheSlots)
            __builtin_trap();
        ZPostFilterEvent::m_PaletteCache[slot].m_fWeight = float(i & 3);
    }
    ZPostFilterEvent::SetPaletteBlock(nullptr, 0);
    for (auto& slot : ZPostFilterEvent::m_PaletteCache)
        slot.m_fWeight = 0.0f;
    return 0;
}
