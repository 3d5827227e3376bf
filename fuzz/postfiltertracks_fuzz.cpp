// Animated post-filter key arrays as a damaged scene would supply them: the input is cut into
// eight tracks, and every key of each track up to its end mark is copied into a record.
#include <cstddef>
#include <cstdint>

#include "engine/render/postfilterkeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 17))
        return 0;
    ZPostFilterData record;
    record.SetNone();
    const size_t part = size / 8;
    uint32_t longest = 0;
    for (int slot = 0; slot < 8; ++slot) {
        const uint8_t* keys = data + part * size_t(slot);
        const uint32_t bytes = uint32_t(slot == 7 ? size - part * 7 : part);
        for (uint32_t k = 0;; ++k) {
            const uint32_t frame = PostFilterKeyFrame(keys, bytes, slot, k);
            if (frame == 0xFFFFFFFFu)
                break;
            if (uint64_t(k + 1) * kPostFilterKeySize[slot] > bytes)
                __builtin_trap();
            longest = frame > longest ? frame : longest;
            PostFilterCopyKey(slot, keys, bytes, k, record);
        }
        PostFilterCopyKey(slot, keys, bytes, 0xFFFFFFFFu, record);
    }
    volatile bool sink = longest == 0x12345u && record.m_anPalettes[0] == 7;
    (void)sink;
    return 0;
}
