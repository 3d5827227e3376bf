// ZTK3MovementClimbLadder (movement id 17): climbing a ladder rung by rung; the climb stops only
// at the rungs, and closing the in-game map while standing on it climbs one rung.
#pragma once

#include "game/player/movement/tk3movementclimbverticalline.h"

class ZTK3MovementClimbLadder : public ZTK3MovementClimbVerticalLine {
public:
    enum EAnim : int { kClimb, kLeave, kMount, kIdle, kLean, kToFall, kAnims };
    static constexpr float kRung = 25.0f;

    explicit ZTK3MovementClimbLadder(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void ClassInit2() override;
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    bool MoveMount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    bool MoveDismount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void OnMountBelow() override;
    float GetTriggerDist() override { return 80.0f; }
    float GetTriggerAngle() override { return 45.0f; }
    float GetTopGuideTeskerHeightDelta() override { return 150.0f; }
    float GetMountAddHeight() override { return 30.0f; }
    Animation::Header* GetAnimDismount() override { return Anim(kLeave); }
    Animation::Header* GetAnimMount() override { return Anim(kMount); }
    Animation::Header* GetAnimLean() override { return Anim(kLean); }
    Animation::Header* GetAnimFall() override { return Anim(kToFall); }
    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }
    // Once a mount: the ground at the ladder's foot gives the player's footstep surface. Two
    // 40-long rays down (collision class 6) from the guide's root position moved by (0, 40, -10)
    // and then (-3, 40, 0); the first that hits sets it (materials below 2 count as 1), neither
    // leaves it.
    void CheckFootstepSurface();

    ZAnimVariationDefs m_aAnims[kAnims];
    float m_fIdlePrc = 0.0f;         // P
    int32_t m_iRungStep = 0;         // P: between the two stop points of a cycle
    bool m_bSurfaceCheck = false;    // P
    bool m_bClimbLatch = false;      // P: the in-game map was open

    static const RTP::ZPropertyInfo Info;
};
