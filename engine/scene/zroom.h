// ZROOM: a room of the scene's space partition, a tree group with exits into neighbour rooms,
// three draw lists and a table of the dynamic objects inside it. So far only its class
// identity, its draw lists and room control; exits, backdrops, the dynamic-object table and
// the room bounds are not here yet.
#pragma once

#include "engine/scene/ztreegroup.h"

class ZROOM : public ZTreeGroup {
public:
    enum : uint32_t { kNotInRoomTree = 0x4, kAudioEventsOff = 0x8 };

    using ZTreeGroup::ZTreeGroup;
    ~ZROOM() override { DeleteChildren(); }

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }

    virtual void AddDynamicGeomToRoom(ZBaseGeom*) {}
    virtual void RemoveDynamicGeomFromRoom(ZBaseGeom*) {}
    using ZGROUP::CalcRoomCenSizeRecur;
    // Recomputes the rooms' centres and sizes below the room.
    virtual void CalcRoomCenSizeRecur() {}

    uint32_t m_lRoomControl = 0;
    unsigned long m_lCustomDrawList = 0;
    unsigned long m_lPrimDrawList = 0;
    unsigned long m_lDynamicDrawList = 0;

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
