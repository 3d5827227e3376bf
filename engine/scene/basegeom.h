// ZBaseGeom: the plain record of a scene object, one per slot of the geom buffer's record table.
// So far it holds the local transform and the parent link that the hierarchy transforms walk,
// and the control word and object that the events read; the name, bounds and the other links
// are not here yet.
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

    float m_Mat[9] = {};               // local orientation, rows stored z, y, x (engine/foundation/zmathmatrix.h)
    float m_Pos[3] = {};               // local position, directly after the matrix
    uint32_t m_lControl = 0;
    ZBaseGeom* m_pParent = nullptr;    // null for a record without parent
    ZGEOM* m_pGeom = nullptr;
};
