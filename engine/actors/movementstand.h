// ZMovementStand (type id 2): the body stands; it always wants control and shows the drag
// ambient while dragging, else the normal or the sneak stand.
#pragma once

#include "engine/actors/movementbase.h"

class ZMovementStand : public ZMovementBase {
public:
    explicit ZMovementStand(ZPlayer* owner, unsigned typeId = kStand) : ZMovementBase(owner, typeId) {}

    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;

    ZAnimVariationDefs m_StdPose;
    ZAnimVariationDefs m_StandNormal;
    ZAnimVariationDefs m_DragAmbient;
    ZAnimVariationDefs m_SneakStand;
};
