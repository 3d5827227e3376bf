// ZTK3MovementJumpBalcony (movement id 23): a jump from one balcony to the next along a balcony
// guide, with a positional camera that watches it first from the far side, then from the near.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementJumpBalcony : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EPhase : int32_t { kPhaseNone = 0, kPhaseFar = 1, kPhaseNear = 2 };
    static constexpr float kReach = 51.0f;

    explicit ZTK3MovementJumpBalcony(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit2() override {}
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;

    void CalcBalconyMatPos(ZTK3TeskerMovementGuide* guide);
    // The camera point of the phase pulled in 10 short of anything between it and the player.
    void AllignCameraColi(float* point);

    float m_mTarget[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // P
    float m_vTakeOff[3] = {};                          // P
    float m_vCameraNear[3] = {};                       // P: the take-off point raised by 150
    float m_vCameraFar[3] = {};                        // P: the far mount point raised by 150
    bool m_bContinuing = false;                        // P
    bool m_bFirstPersonAtStart = false;                // P
    int32_t m_ePhase = kPhaseNone;                     // P
    float m_fContactFrames = 0.0f;                     // P
    float m_fContactPrc = 0.0f;                        // P
    float m_fCameraSwitchPrc = 0.0f;                   // P
    ZAnimVariationDefs m_Jump;

    static const RTP::ZPropertyInfo Info;
};
