// Compiled tree data as a damaged scene file would supply it: the tree is checked when made,
// then point, box, line and everything queries run over it (as room-record and plain trees),
// and the collision module installs it as both trees of rooms and reads its room records in
// its room list and line queries.
// Layout of the input: 24 bytes of query coordinates (six floats), then the tree data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"

namespace {

int Take(uint32_t, SRecurseInfoCompiled*) { return 1; }

int Lower(uint32_t id, SRecurseInfoCompiled* info)
{
    info->m_fBestFraction *= (id & 1) ? 0.5f : 1.0f;
    return static_cast<int>(id & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size <= 24 || size > (1u << 20))
        return 0;
    float q[6];
    std::memcpy(q, data, sizeof(q));
    // An aligned copy: scene data lies 4-byte aligned.
    std::vector<uint32_t> words((size - 24 + 3) / 4);
    std::memcpy(words.data(), data + 24, size - 24);
    const auto* tree = reinterpret_cast<const uint8_t*>(words.data());
    const uint32_t treeSize = static_cast<uint32_t>(size - 24);
    for (EOctreeIds ids : {EOctreeIds::kAny, EOctreeIds::kRoomRecords}) {
        ZOctreeCompiled t(tree, treeSize, ids);
        SRecurseInfoCompiled info{1.0f, Take, nullptr, nullptr, 0, 0};
        t.CheckPoint(&info, q);
        t.CheckCube(&info, q, q + 3);
        t.GetEverything(&info);
        info.m_pCallback = Lower;
        t.CheckLinesegment(&info, q, q + 3);
    }
    ZCollisionPS2 module;
    char* rooms = reinterpret_cast<char*>(words.data());
    module.InstallCollisionBuffer(rooms, static_cast<int>(treeSize));
    module.InstallInsideBuffer(rooms, static_cast<int>(treeSize));
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float half[3] = {q[3] < 0 ? -q[3] : q[3], q[4] < 0 ? -q[4] : q[4], q[5] < 0 ? -q[5] : q[5]};
    ZROOM* list[8];
    module.GetRoomsLst(list, list + 8, module.GetColiRoomTree(), q);
    module.GetColiRoomsLst(list, list + 8, identity, q, half);
    module.GetInsideRoomsLst(list, list + 8, identity, q + 3, half);
    module.GetInnerRoomsLst(list, list + 8, identity, q, half, true);
    SExtendedImpactInfo hit;
    module.CalcLineColi(hit, 0, q, q + 3, true, 0xFF, true, false);
    return 0;
}
