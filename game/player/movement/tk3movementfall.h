// ZTK3MovementFall (movement id 7): the player falls when the ground goes from under him, and
// lands softly, hard or fatally: past a drop of 400 he takes the difficulty's falling damage.
#pragma once

#include "engine/foundation/timetype.h"
#include "game/player/movement/tk3movementbase.h"

#include <cstdint>

class ZTK3MovementFall : public ZTK3MovementBaseMove {
public:
    enum ELanding : int32_t { kLandHard = 0, kLandSoft = 1, kLandNone = 2, kLandDeath = 3 };
    // Drops up to this deal no damage; from kSoftDrop on a harmless landing is soft.
    static constexpr float kSafeDrop = 400.0f;
    static constexpr float kSoftDrop = 150.0f;

    explicit ZTK3MovementFall(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool saving) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    bool TerminateControl(bool dying) override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;

    // Saved, in this order (the landing by name).
    float m_fDamageFactor = 0.0f;
    bool m_bActive = false;
    bool m_bFalling = false;
    bool m_bLanded = false;
    float m_fHighestPoint = 0.0f;
    TIMETYPE m_tFallStart;
    TIMETYPE m_tLandStart;
    float m_vStartSpeed[3] = {};
    float m_fFatalDamage = 0.0f;
    bool m_bFatal = false;
    int32_t m_eLanding = kLandHard;

    static const RTP::ZPropertyInfo Info;

private:
    float LandingAnim(Animation::Header** out, float t);
};
