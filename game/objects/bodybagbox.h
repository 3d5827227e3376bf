// ZBodyBagBox: where guards deliver body bags. The box is a typed node on the navigation mesh
// so that the guard quarters find the nearest one with room; its capacity counts down with each
// delivery.
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZBodyBagBox : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x200452;

    ZBodyBagBox(const char* name, ZBaseGeom* record);
    ~ZBodyBagBox() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit2() override { AddBodyBagBoxToPF(); }
    // Only the geom's own data.
    void CopyData(const ZGEOM* source) override { ZGEOM::CopyData(source); }

    // Puts the box's node on the navigation mesh at its root point (nothing without navigation).
    void AddBodyBagBoxToPF();
    // The game's node type of body-bag boxes; -1 without navigation.
    static int GetPFBodyBagBoxTypeId();
    // Takes one delivery while there is room; false when the box is full.
    bool TakeDelivery();

    PF4::ZMetaNode m_MetaNode;
    int32_t m_iCapacity = 1;

    static const RTP::ZPropertyInfo Info;
};
