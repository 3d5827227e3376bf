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
    // What a hit does (the struck geom, the flight's line with its hit point, where the item was
    // before): damage to a character, a blade stuck in a dead one's nearest bone, a bloody swap,
    // an item set against a surface; the item rests and the routine goes.
    void ResolveHit(ZGEOM* struck, const struct COLI& line, const float* previous);
    // A miss that hits the crowd: it panics; a hammer or screwdriver falls bloody, anything else
    // vanishes.
    void ResolveCrowdHit(const struct COLI& crowdLine);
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
    // The bloody version of a hammer or screwdriver takes the clean one's place at `position`;
    // null when there is none.
    ZGEOM* SwapForBloody(class ZTK3ItemWeapon* clean, const float* position);
    // Attaches the blade to the dead actor's bone nearest the hit; false when it has no bones.
    bool StickInBody(class ZTK3Actor* actor, const float* hit, const float* dir);
    // Steps the item out of the struck surface along its normal (at most 10 steps).
    void SetAgainstSurface(class ZItem* item, const struct COLI& line);
};
