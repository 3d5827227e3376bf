// Two guided player states. ZTK3MovementGuide (movement id 5) is the engine's guide-spline
// movement without running. ZTK3MovementGuideToMatPos (id 8) plays one animation while the body is
// carried onto a target matrix and position: other game code uses it to place the player exactly.
#pragma once

#include "engine/actors/movementguide.h"

#include <cstdint>

class ZTesker3;

class ZTK3MovementGuide : public ZMovementGuide {
public:
    explicit ZTK3MovementGuide(ZPlayer* owner);

    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;

    // The engine's last answer.
    bool m_bWantControl = false;
};

class ZTK3MovementGuideToMatPos : public ZMovementBase {
public:
    explicit ZTK3MovementGuideToMatPos(ZPlayer* owner);

    void LoadSave(ISerializerStream& stream, bool saving) override;
    bool WantControl(const float*, const float*, const float*) override { return m_bGuideActive; }
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void AnimEnd(Animation::ActiveAnimation* layer) override;

    // Starts the animation from frame 0 to `frames` (0 or less: its last frame) and carries the
    // body onto the target by then. False, with the position counted as reached, when the
    // animation does not start.
    bool GuideToMatPos(const float* mat, const float* pos, Animation::Header* anim, float frames);
    // The index 0-3 of the guide animation among the player's animation layers, -1 when none.
    int GuideAnimLayer() const;

    // Saved by name, in this order (then the animation's layer as "GuideAnim" and "n").
    bool m_bGuideActive = false;
    bool m_bUseSphereColi = true;
    float m_mTo[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vTo[3] = {};
    bool m_bPosReached = false;
    Animation::Header* m_pGuideAnim = nullptr;

private:
    ZTesker3* Tesker() const;
};
