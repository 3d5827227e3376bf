// ZCAMERA: the camera object. So far only its class identity, the flag and colour words a
// scene's default camera sets, and its preview routine's name; projection, views and the
// camera's updates are not here yet.
#pragma once

#include "engine/scene/geom.h"

#include <cstdint>

class ZCAMERA : public ZGEOM {
public:
    static constexpr unsigned kClass = 0x400003;

    using ZGEOM::ZGEOM;

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }
    void CalcCenSize() override { m_pBaseGeom->CalcCenSize(true); }

    uint32_t m_lFlags = 0;
    uint32_t m_lColor = 0;
    uint32_t m_lFlags2 = 0;

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
