#include "engine/animphys/octreecompiled.h"

#include "engine/foundation/lebytes.h"
#include "engine/foundation/octreekernel.h"

namespace {

// A world coordinate in the tree's quantised space, truncated; far values are held at ±2^30.
long Quantise(float w, float origin, float scale)
{
    float q = (w - origin) * scale + 32768.0f;
    if (!(q > -1073741824.0f))
        return -1073741824L;
    if (q > 1073741824.0f)
        return 1073741824L;
    return static_cast<long>(q);
}

}  // namespace

ZOctreeCompiled::ZOctreeCompiled(const uint8_t* data, uint32_t size) : m_pData(data), m_lSize(size)
{
    if (!data || size < kNodesAt)
        return;
    const uint32_t table = ReadLE32(data);
    if (table < kNodesAt || table > size)
        return;
    m_pObjects = data + table;
    m_nObjects = (size - table) / kObjectBytes;
}

uint32_t ZOctreeCompiled::ObjectId(uint32_t index) const
{
    return index < m_nObjects ? ReadLE32(m_pObjects + index * kObjectBytes) : 0;
}

void ZOctreeCompiled::CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max) const
{
    long lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = Quantise(min[k], m_vOrigin[k], m_fScale);
        hi[k] = Quantise(max[k], m_vOrigin[k], m_fScale);
        if (lo[k] >= 65536 || hi[k] < 0)
            return;
        if (lo[k] < 0)
            lo[k] = 0;
        if (hi[k] > 65534)
            hi[k] = 65534;
    }
    for (uint32_t i = 0; i < m_nObjects; ++i) {
        const uint8_t* object = m_pObjects + i * kObjectBytes;
        bool overlap = true;
        for (int k = 0; k < 3 && overlap; ++k)
            overlap = ReadLE16(object + 4 + 2 * k) <= hi[k] && lo[k] < ReadLE16(object + 10 + 2 * k);
        if (overlap)
            info->m_pCallback(ReadLE32(object), info);
    }
}
