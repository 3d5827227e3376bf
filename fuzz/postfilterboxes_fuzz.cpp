// Post-filter box tables as a damaged scene would supply them: the table is converted and walked
// to its last entry as the box event walks it.
#include <cstddef>
#include <cstdint>

#include "engine/render/zpostfilters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 17))
        return 0;
    uint32_t count = 0;
    ZPostFilterBoxEntry* boxes = ZPostFilterBoxEvent::ConvertBoxes(data, uint32_t(size), &count);
    if (!boxes)
        return 0;
    if (count > ZPostFilterBoxEvent::kMaxBoxes || !boxes[count - 1].m_bLast)
        __builtin_trap();
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        sum += boxes[i].m_vSize[0] + boxes[i].m_vInnerSize[1] + boxes[i].m_vOuterSize[2];
        if (boxes[i].m_bLast)
            break;
    }
    volatile bool sink = sum == 12345.0f;
    (void)sink;
    return 0;
}
