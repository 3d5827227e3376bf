// ZGeomParticle ("GeomParticle"): lets its object fly like a particle: along a gravity curve
// with optional drag, spinning, optionally nose first, bouncing and sliding on the scene's
// surfaces with impact sounds, until it rests or its lifetime ends. A ZRequireMatPosSpeed on the
// same object may hand it randomised start values.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/paramparticle.h"

#include <cstdint>

struct COLI;

class ZGeomParticle : public ZBaseConRout {
public:
    // Collision passes a frame at most, whatever the level data asks for.
    static constexpr int kMaxCollisionPasses = 64;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override {}

    float m_fLifeTime = 0.0f;
    bool m_bCollide = false;
    bool m_bAlignToVelocity = false;
    float m_vVelocity[3] = {};
    float m_vAcceleration[3] = {};
    float m_fDrag = 0.0f;
    float m_fSlide = 0.0f;
    float m_fBounce = 0.0f;
    int32_t m_nCollisionPasses = 0;
    bool m_bRemoveParent = false;
    bool m_bDeactivateOnExpiry = false;
    uint32_t m_rFirstImpactSound = 0;
    uint32_t m_rImpactSound = 0;
    bool m_bReserved = false;

    ZParamParticle m_Curve;
    float m_mStart[9] = {};
    float m_vStart[3] = {};
    float m_vSpin[3] = {};       // radians a frame
    float m_vSpinDecay[3] = {};
    int32_t m_tStart = 0;        // game-time ticks
    uint32_t m_rContact = 0;
    float m_vContactNormal[3] = {};   // world
    bool m_bResting = false;
    // The start velocity and acceleration as the level data gave them.
    float m_vStartVelocity[3] = {};
    float m_vStartAcceleration[3] = {};

    static ZMessageResolver s_msgActivate;
    static const RTP::ZPropertyInfo Info;

private:
    // Deletes or deactivates the object when its lifetime has run out; true then.
    bool Expired(int32_t now);
    // The curve restarted at a world position with a velocity at a game time in ticks.
    void Restart(const float* position, const float* velocity, float ticks);
    // The curve's position at now, and with the alignment switch the matrix turned towards the
    // flight direction.
    void CurvePlace(float* matrix, float* position, float now) const;
    // The flight step with line tests against the scene, from world position `from`.
    void Collide(float* matrix, float* from, int32_t now);
    // The impact sound of a hit at `point` on `hit`; the sound used is cleared.
    void ImpactSound(const COLI& hit, const float* matrix, float speed, uint32_t& first, uint32_t& later);
};
