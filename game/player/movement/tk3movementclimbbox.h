// ZTK3MovementClimbBox (movement id 12): the player climbs onto a box or table whose top lies 45
// to 150 above his feet, in one animation carried to a point on the top.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementClimbBox : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    static constexpr float kReach = 51.0f;
    static constexpr float kLowest = 45.0f;
    static constexpr float kHighest = 150.0f;

    explicit ZTK3MovementClimbBox(ZPlayer* owner);

    void ClassInit2() override {}
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    void AnimEnd(Animation::ActiveAnimation* layer) override;
    void GetAnims() override;

    void SetupAnimationAndMatPos(ZTK3TeskerMovementGuide* guide, const float* nearest);

    // The chosen animation's name for traces ("-" for none).
    const char* ChosenAnimName() const;

    bool m_bActive = false;
    float m_mTarget[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vTarget[3] = {};
    float m_fFramesToContact = 0.0f;
    Animation::Header* m_pChosen = nullptr;
    ZAnimVariationDefs m_TableOn;
    int32_t m_iSequenceId = 0;
};
