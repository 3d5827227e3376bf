// A collision module whose box query answers the records the test lists, as many as the caller
// has room for, and keeps what it was last asked.
#pragma once

#include "engine/animphys/collisionbase.h"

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
        for (ZBaseGeom* r : m_Records)
            if (first + n < last)
                first[n++] = r;
        return n;
    }
    std::vector<ZBaseGeom*> m_Records;
    int m_iTree = -1;
    bool m_bStatic = true, m_bDynamic = false;
};

}  // namespace kvntest
