// ZBaseGeom: the plain record of a scene object. So far only the fields the events read: the
// control word, the parent record and the object; the transform, bounds, name and the geom
// buffer's record table are not here yet.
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

    uint32_t m_lControl = 0;
    ZBaseGeom* m_pParent = nullptr;
    ZGEOM* m_pGeom = nullptr;
};
