// ZTK3MovementPassObstacle (movement id 13): the player vaults a low obstacle (45 to 150 high),
// walking or running, passing it on its left or right side.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementPassObstacle : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EAnim : int { k100RightRun, k100RightWalk, k100LeftRun, k100LeftWalk, k50LeftRun, kAnims };
    static constexpr float kReach = 51.0f;

    explicit ZTK3MovementPassObstacle(ZPlayer* owner);

    void ClassInit2() override {}
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    void AnimEnd(Animation::ActiveAnimation* layer) override;
    void GetAnims() override;

    // The nearest point, in the guide's frame, has x and z of opposite signs.
    static bool IsPassingOnRightSide(ZTK3TeskerMovementGuide* guide, const float* nearest);
    void SetupAnimAndDest(ZTK3TeskerMovementGuide* guide, const float* nearest);
    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }

    bool m_bActive = false;
    // The chosen animation's name for traces ("-" for none).
    const char* ChosenAnimName() const;
    int32_t m_iChosen = -1;  // the slot of the chosen animation
    ZAnimVariationDefs m_aAnims[kAnims];
    int32_t m_iSequenceId = 0;
};
