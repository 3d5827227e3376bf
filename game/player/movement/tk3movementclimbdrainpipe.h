// ZTK3MovementClimbDrainPipe (movement id 18): climbing a drain pipe hand over hand; it can be
// left sideways onto a ledge beside it, and at the top onto a ledge above or a roof.
#pragma once

#include "game/player/movement/tk3movementclimbverticalline.h"

class ZTK3MovementClimbDrainPipe : public ZTK3MovementClimbVerticalLine {
public:
    enum EAnim : int {
        kPipeUp,
        kToLedgeRight,
        kToLedgeLeft,
        kToRoof,
        kToLedge,
        kLean,
        kToFall,
        kMount,
        kRoofToPipe,
        kAnims
    };

    explicit ZTK3MovementClimbDrainPipe(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit2() override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    bool MoveMount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    bool MoveDismount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void OnMountAbove() override;
    bool CanMountFromTop(ZTK3TeskerMovementGuide* guide) override;
    Animation::Header* GetAnimDismount() override { return Anim(m_bLedgeDismount ? kToLedge : kToRoof); }
    Animation::Header* GetAnimMount() override { return Anim(kMount); }
    Animation::Header* GetAnimLean() override { return Anim(kLean); }
    Animation::Header* GetAnimFall() override { return Anim(kToFall); }
    bool CanDismountDown() override;
    bool CanDismountUp() override;
    float GetTriggerDist() override { return 80.0f; }
    float GetTriggerAngle() override { return 45.0f; }
    float GetTopGuideTeskerHeightDelta() override { return 112.0f; }
    float GetMountAddHeight() override { return 0.0f; }
    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }

    // A sideways key beside a ledge: onto it (true), else nothing.
    bool StepOntoLedge(bool right, const float* mat, const float* pos, float* newMat, float* newPos, float* speed);

    ZAnimVariationDefs m_aAnims[kAnims];
    bool m_bLedgeDismount = false;  // P: the top dismount goes onto a ledge
    uint8_t m_bStrafeBefore = 0;    // the strafe flag found on mounting, given back on leaving
    int32_t m_iValue = 0;           // P: cleared when control starts

    static const RTP::ZPropertyInfo Info;
};
