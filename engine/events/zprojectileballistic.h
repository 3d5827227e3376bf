// ZProjectileBallistic ("ProjectileBallistic"): a thrown or launched projectile. Its geom follows
// a gravity curve from the throw, bounces off what it hits with a loss of speed, comes to rest,
// warns ("Explode_Warning") 1.5 s before its fuse runs out and explodes by sending
// "EXPLODE_Explode_Impact" to its own geom, where an explosion event reacts.
#pragma once

#include "engine/events/zprojectilebase.h"
#include "engine/foundation/collide.h"
#include "engine/scene/paramparticle.h"

class ZProjectileBallistic : public ZProjectileBase {
public:
    // Bounces resolved in one frame at most; speed kept of the mirrored velocity; the greatest
    // speed a bounce starts from; below this speed a bounce ends the flight.
    static constexpr int kMaxPasses = 3;
    static constexpr float kBounceKeep = 0.35f;
    static constexpr float kMaxBounceSpeed = 1500.0f;
    static constexpr float kRestSpeed = 982.0f / 30.0f;
    static constexpr float kGravity = -982.0f;
    static constexpr float kWarningLead = 1.5f;
    static constexpr float kBounceSoundGap = 0.2f;

    ZProjectileBallistic();
    ~ZProjectileBallistic() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;
    // The base's reset, then no bounce sound yet, activated now, no last collision.
    void Reset() override;
    void FrameUpdate() override;
    // The curve is written after the properties in every stream and read back from saved games;
    // saved refs are checked as the base does.
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;

    // Aims the geom at the point and starts the curve there: the point is reached after one
    // second of flight, before gravity.
    void SetTarget(const float* point) override;
    // The impact effects of the last bounce and "EXPLODE_Explode_Impact" to the own geom.
    void Explode(const float* velocity);
    // "Explode_Warning" to the own geom with the curve's position now.
    void SendWarning();

    float m_fFuseTime = 0.0f;
    bool m_bRemoveOnExplode = false;
    float m_fActivationTime = 0.0f;
    float m_fLastImpactSoundTime = 0.0f;
    float m_vNormal[3] = {0.0f, 0.0f, 0.0f};

    COLI m_Coli;
    ZParamParticle* m_pParticle = nullptr;

    static const RTP::ZPropertyInfo Info;

private:
    // The surface of the working record's hit bounces the projectile (or stops it): `point`
    // and `velocity` become the new start of the curve at `time`; `left` is the fuse's time
    // left. False when it exploded.
    bool Bounce(float* point, float* velocity, float time, double left);
    // The hit surface's sound for a bounce at `velocity`, at most one each 0.2 s.
    void PlayBounceSound(const float* velocity);
};
