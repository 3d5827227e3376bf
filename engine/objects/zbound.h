// ZBOUND: a bounding node that the scene graph files apart from drawable objects. So far only
// its class identity; its containment tests are the standard object's.
#pragma once

#include "engine/scene/zstdobj.h"

class ZBOUND : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
