// ZMovementAnimation (type id 1): the body follows the root motion of the animation that leads
// it. It never bids: the player selects it directly while a ground animation leads the body.
#pragma once

#include "engine/actors/movementbase.h"

class ZMovementAnimation : public ZMovementBase {
public:
    explicit ZMovementAnimation(ZPlayer* owner, unsigned typeId = kAnimation) : ZMovementBase(owner, typeId) {}

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool WantControl(const float*, const float*, const float*) override { return false; }
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    bool DisableHeadDirection() override { return true; }
    virtual bool GetCollision() const { return m_bCollision; }

    bool m_bCollision = false;

    static const RTP::ZPropertyInfo Info;
};
