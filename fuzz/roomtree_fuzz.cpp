// Scene data readers over arbitrary bytes, as a damaged scene would supply them: room exit and
// neighbour file records in a static buffer, and a tree group's bound-tree block with box queries
// over its trees' object tables. Layout of the
// input: exit count (u32), neighbour count (u8), exits offset (i32), neighbours offset (i32), then
// the static buffer, which is also read as a bound-tree block.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/scene/zroom.h"
#include "engine/scene/ztreegroup.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 13)
        return 0;
    uint32_t exits;
    int32_t exitsOffset, neighborsOffset;
    std::memcpy(&exits, data, 4);
    const uint8_t neighbors = data[4];
    std::memcpy(&exitsOffset, data + 5, 4);
    std::memcpy(&neighborsOffset, data + 9, 4);
    ZROOM room("R", nullptr);
    room.m_nExits = exits;
    room.m_nNeighbors = neighbors;
    room.SetExitsOffset(exitsOffset);
    room.SetNeighborsOffset(neighborsOffset);
    room.RemapRefs(nullptr, 0, data + 13, size - 13);
    room.RemapRefs(nullptr, 0, data + 13, size - 13);
    for (uint32_t i = 0; i < room.m_nExits && room.m_pExits; ++i) {
        float m[9], centre[3], half[3];
        room.CalcBoundFromExit(i, m, centre, half);
    }
    ZTreeGroup group("T", nullptr);
    const size_t read = group.LoadBoundTrees(data + 13, size - 13);
    if (read) {
        std::vector<uint8_t> out(read);
        if (group.SaveBoundTrees(out.data(), out.size()) != read)
            __builtin_trap();  // what was read must fit where it came from
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, centre[3] = {0, 0, 0};
        const float boxes[2][3] = {{1, 1, 1}, {1e30f, 1e30f, 1e30f}};
        ZBaseGeom* found[8];
        for (int type = 0; type < ZTreeGroup::kGlobalTrees; ++type)
            for (const float* half : boxes)
                group.GetStaticGeomsInBound(found, found + 8, type, m, centre, half, ~0u, false);
    }
    return 0;
}
