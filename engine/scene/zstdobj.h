// ZSTDOBJ: the standard scene object, under every object that has a primitive of its own. So
// far only its class identity, its bound tree and its bounds from the primitive; selection,
// custom draw, collision and containment tests are not here yet.
#pragma once

#include "engine/scene/geom.h"

class ZSTDOBJ : public ZGEOM {
public:
    using ZGEOM::ZGEOM;

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }
    int GetBoundTreeType() override { return 0; }
    // The record's bounds from its primitive alone.
    void CalcCenSize() override { m_pBaseGeom->CalcCenSize(true); }

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
