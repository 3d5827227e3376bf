// A collision module whose box query answers the records the test lists (for every tree type,
// or, once any are listed by tree type, those of the tree type asked), as many as the caller has
// room for, and keeps what it was last asked.
#pragma once

#include "engine/animphys/collisionbase.h"

#include <map>
#include <vector>

namespace kvntest {

class SBoxQueryCollision : public ZCollisionBase {
public:
    unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType, const float*, const float*,
                           const float*, unsigned, bool staticRooms, bool dynamic, bool) override
    {
        m_iTree = treeType;
        m_bStatic = staticRooms;
        m_bDynamic = dynamic;
        unsigned n = 0;
        const auto listed = m_TreeRecords.find(treeType);
        const std::vector<ZBaseGeom*>& records =
            m_TreeRecords.empty() ? m_Records : listed != m_TreeRecords.end() ? listed->second : m_None;
        for (ZBaseGeom* r : records)
            if (first + n < last)
                first[n++] = r;
        return n;
    }
    std::vector<ZBaseGeom*> m_Records;
    std::map<int, std::vector<ZBaseGeom*>> m_TreeRecords;
    std::vector<ZBaseGeom*> m_None;
    int m_iTree = -1;
    bool m_bStatic = true, m_bDynamic = false;
};

}  // namespace kvntest
