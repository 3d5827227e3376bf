// ZSkipSaveGroup: the group whose subtree's events are left out of saved games (an event is
// skipped when its object or any ancestor is one). The group itself exchanges nothing.
#pragma once

#include "engine/scene/zgroup.h"

class ZSkipSaveGroup : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }
    void LoadSave(ISerializerStream&, bool) override {}

    // Assigned at start-up when the class is registered; a mask of 0 means it is not.
    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
