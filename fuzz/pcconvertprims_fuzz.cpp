// The prim conversion of a whole PC scene on arbitrary members: the input is cut into the mesh,
// material, collision and property members (16 bytes of four u32 lengths, 0xFFFFFFFF for an
// absent member, then the members back to back). A conversion either fails with a message or
// gives a buffer whose handle table ends it and names blocks inside it.
#include "host/pcdata/pcprimconvert.h"
#include "host/pcdata/pcprimmaterial.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16 || size > (1u << 20))
        return 0;
    uint32_t lengths[4];
    std::memcpy(lengths, data, 16);
    const uint8_t* parts[4] = {};
    size_t at = 16;
    for (int k = 0; k < 4; ++k) {
        if (lengths[k] == 0xFFFFFFFFu)
            continue;
        const size_t n = lengths[k] < size - at ? lengths[k] : size - at;
        parts[k] = data + at;
        lengths[k] = uint32_t(n);
        at += n;
    }
    uint8_t* out = nullptr;
    size_t outSize = 0;
    SPcPrimsReport report;
    const bool ok = PcConvertPrims(parts[0], parts[0] ? lengths[0] : 0, parts[1], parts[1] ? lengths[1] : 0, parts[2],
                                   parts[2] ? lengths[2] : 0, parts[3], parts[3] ? lengths[3] : 0, &out, &outSize,
                                   &report);
    if (ok) {
        uint32_t table, count;
        std::memcpy(&table, out, 4);
        std::memcpy(&count, out + 4, 4);
        if (uint64_t(table) + 16ull * count != outSize || report.m_lOutputBytes != outSize)
            std::abort();
        for (uint32_t h = 0; h < count; ++h) {
            uint32_t entry[4];
            std::memcpy(entry, out + table + 16 * h, 16);
            if (entry[1] && (entry[0] > table || entry[1] > table - entry[0]))
                std::abort();
        }
        (void)PcPrimMaterialDescription(count);
    } else if (out || outSize || !report.m_szMessage[0]) {
        std::abort();
    }
    std::free(out);
    return 0;
}
