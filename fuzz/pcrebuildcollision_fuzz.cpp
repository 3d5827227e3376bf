// The collision rebuild on arbitrary collision members and converted prim buffers: the input is
// a u32 length, that many bytes of prims, then the collision member. The object map names, for
// every handle of the prims, that handle itself; every handle below 64 is a scene header, so the
// relink pass runs over the (copied) prims too.
#include "host/pcdata/pccollision.h"
#include "host/pcdata/pcprimconvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 20))
        return 0;
    uint32_t primsSize;
    std::memcpy(&primsSize, data, 4);
    if (primsSize > size - 4)
        primsSize = uint32_t(size - 4);
    std::vector<uint8_t> prims(data + 4, data + 4 + primsSize);
    const uint8_t* collision = data + 4 + primsSize;
    const size_t collisionSize = size - 4 - primsSize;

    uint32_t handles = 0;
    if (primsSize >= 8) {
        std::memcpy(&handles, prims.data() + 4, 4);
        handles = handles > 4096 ? 4096 : handles;
    }
    std::vector<uint32_t> first(handles), extra(handles), headers;
    std::vector<int32_t> count(handles, 1);
    for (uint32_t h = 0; h < handles; ++h) {
        first[h] = h;
        extra[h] = h;
        if (h < 64)
            headers.push_back(h);
    }
    SPcPrimsObjectMap map = {handles, first.data(), count.data(), extra.data(), handles, headers.data(),
                             uint32_t(headers.size())};
    for (bool relink : {false, true}) {
        uint8_t* out = nullptr;
        size_t outSize = 0;
        SPcCollisionReport report;
        const bool ok = PcRebuildCollision(collision, collisionSize, prims.data(), prims.size(), &map, &out, &outSize,
                                           relink, &report);
        if (ok ? (!out || report.outputSize != outSize) : (out != nullptr || !report.message[0]))
            std::abort();
        std::free(out);
    }
    return 0;
}
