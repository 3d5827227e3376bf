// ZTK3MovementClimbThroughWindow (movement id 14): the player climbs through a window, walking at
// it or from hugging a ledge beside it (turning round first). He is blended onto the window's
// mount point on his side, climbs, and goes on hugging a ledge that lies beside him at the end.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementClimbThroughWindow : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EStatus : int32_t { kWindowNone = 0, kWindowAlign = 1, kWindowTurn = 2, kWindowClimb = 3 };
    enum EAnim : int { kWindowIn, kWindowLow, kWindowIn180, kPassLarge, kAnims };
    static constexpr float kReach = 70.0f;
    static constexpr float kApproachCosine = 0.57357645f;  // 55 degrees
    // Wider windows (half width) are climbed where the player stands in them.
    static constexpr float kLargeWidth = 50.000122f;

    explicit ZTK3MovementClimbThroughWindow(ZPlayer* owner);

    void LoadSave(ISerializerStream& stream, bool saving) override;
    void ClassInit2() override {}
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void AnimEnd(Animation::ActiveAnimation* layer) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;

    void CalcWindowMatPos(ZTK3TeskerMovementGuide* window);
    void CalcLargeWindowProperties(ZTK3TeskerMovementGuide* window, const float* local, float* target);
    // A window frame beside the opening on the side of the local x (a ray in the window's frame).
    bool CheckForWindowFrame(ZTK3TeskerMovementGuide* window, const float* local);
    // The window's mount point on the side of the local z, in world space.
    static void MountPoint(ZTK3TeskerMovementGuide* window, bool positive, float* out);
    // The blended matrix of sub-states 1 and 3 (re-orthonormalised).
    void BlendMatrix(float* out, float t) const;
    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }

    float m_fBlend = 0.0f;
    int32_t m_eStatus = kWindowNone;
    float m_mStart[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vStart[3] = {};
    float m_mTarget[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vTarget[3] = {};
    float m_vCamera[3] = {};
    float m_vCameraFocus[3] = {};
    // The chosen animation's name for traces ("-" for none).
    const char* ChosenAnimName() const;
    int32_t m_iChosen = -1;
    bool m_bLargeWindowSide = false;
    float m_fTurnPrc = 0.0f;
    ZAnimVariationDefs m_aAnims[kAnims];
};
