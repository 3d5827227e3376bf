// Compiled tree data as a damaged scene file would supply it: the tree is checked when made,
// then point, box, line and everything queries run over it (as room-record and plain trees).
// Layout of the input: 24 bytes of query coordinates (six floats), then the tree data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
    return 0;
}
