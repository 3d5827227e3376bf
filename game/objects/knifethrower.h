// ZKnifeThrower ("ZGEOM_KnifeThrower", "KnifeThrower"): the routine whoever throws an item (a
// knife, a hammer) attaches to it before calling SetTarget. It flies the item along a fixed
// ballistic arc to the target point, spinning, and resolves what it hits: a character takes
// damage (the item drops back and becomes a rigid body), a crowd panics. The whole flight is
// saved, so a loaded game resumes the arc. Main thread only.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZGEOM;
class ZSTDOBJ;

class ZKnifeThrower : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    // A loaded flight resumes when it has a direction; a spin axis beyond the matrix is the x axis.
    bool PostLoad(ISerializerStream& stream) override;
    void Init2() override {}
    void End() override {}
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short, void*) override { return 0; }
    void FrameUpdate() override;

    // Starts a flight from the item's root point to `point`; a point at the start drops the
    // item where it is.
    void SetTarget(const float* point);
    void AddRigidBody(ZGEOM* item);
    void CreatePanicInCrowd(const float* pos, float radius);
    // atan(x / sqrt(1 - min(x^2, 1))), 0 where the root is 0.
    static float ArcSin(float x);

    static constexpr float kSpeed = 500.0f;
    static constexpr float kGravityOverSpeed2 = 3.924e-5f;

    float m_vDirection[3] = {0.0f, 0.0f, 0.0f};
    // The geom left out of the flight's line test: the actor (or player) who threw it.
    ZGEOMREF m_rOwner;
    float m_fAngle = 0.0f;
    float m_fTime = 0.0f;  // sixths of a second
    float m_vTarget[3] = {};
    float m_vStart[3] = {0.0f, 0.0f, 0.0f};
    uint8_t m_nSpinAxis = 6;
    ZSTDOBJ* m_pCrowd = nullptr;
    bool m_bTargetSet = false;
    int32_t m_iMode = 0;

    static const RTP::ZPropertyInfo Info;

private:
    // The item is done flying: it can be picked up again, rests as a rigid body and the routine goes.
    void Land(ZGEOM* item);
};
