// ZWaterBox: a box primitive that marks a body of water. It keeps the objects inside it (the
// ragdoll physics, level code and scripts add and remove them), tells each object when it
// enters ("WaterBoxEnter") or leaves ("WaterBoxLeave"), drops deleted objects silently while
// its list is not empty, and carries a current vector. It is listed in ZWaterBoxManager from
// its class init until it is destroyed.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/objects/zboxprim.h"

class ZWaterBox : public ZBoxPrimitive {
public:
    using ZBoxPrimitive::ZBoxPrimitive;
    ~ZWaterBox() override;

    KVN_GEOM_CLASS_IDENTITY()
    bool PostLoad(ISerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override;

    bool Exists(unsigned long ref) const;
    // True when the object was not inside before (it is then told and listed).
    bool Add(unsigned long ref);
    // Tells the object it left, listed or not, and unlists it.
    void Remove(unsigned long ref);
    void RemoveLostGeoms();

    REFTAB32 m_GeomsInside;
    float m_vCurrent[3] = {0.0f, 0.0f, 0.0f};

    static const RTP::ZPropertyInfo Info;
};
