// ZBaseGeom: the plain record of a scene object. So far only the fields the hierarchy
// transforms and the events read: the local transform, the parent record, the control word and
// the object; the bounds, name, sibling links and the geom buffer's record table are not here yet.
#pragma once

#include <cstdint>

class ZGEOM;

class ZBaseGeom {
public:
    enum : uint32_t {
        kControlInactive = 0x400u,   // the object's events are filed as if they wanted nothing
    };

    // The object of the parent group, or null.
    ZGEOM* ParentGroup() const { return m_pParent ? m_pParent->m_pGeom : nullptr; }

    float m_Mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // local orientation, rows stored z, y, x (engine/foundation/zmathmatrix.h)
    float m_Pos[3] = {0, 0, 0};                    // local position, directly after the matrix
    ZBaseGeom* m_pParent = nullptr;                // null for a record without parent
    uint32_t m_lControl = 0;
    ZGEOM* m_pGeom = nullptr;
};
