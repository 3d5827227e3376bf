// ZAttachGeomToBone ("AttachGeomToBone"): hangs a geom on a bone of the character it sits on,
// once after Init, and on the messages "AttachToBone" and "DetachFromBone".
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class ZAttachGeomToBone : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    virtual void Attach();
    virtual void Detach();

    ZGEOMREF m_rGeom;
    int32_t m_eBone = 0;
    bool m_bOwnerDraw = false;
    bool m_bAttached = false;

    unsigned short m_msgAttach = 0;
    unsigned short m_msgDetach = 0;

    static const RTP::ZPropertyInfo Info;
};
