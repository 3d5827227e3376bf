// ZMovementBaseMove (type id 3): walking and running. It wants control while a movement is
// requested and for 102/1024 s after the last request, moves the body at the speed of the
// chosen animation and advances the walk cycle by the distance travelled.
#pragma once

#include "engine/actors/movementbase.h"

#include <cstdint>

class ZMovementBaseMove : public ZMovementBase {
public:
    // Slots of the animation choices.
    enum : int {
        kRunForward,
        kRunLeft,
        kRunRight,
        kRunBackwards,
        kRunStop,
        kWalkForward,
        kWalkBackwards,
        kWalkLeft,
        kWalkRight,
        kDragForward,
        kDragBackward,
        kDragLeft,
        kDragRight,
        kSideStepRight,   // fixed: speed 6, displacement (70, 0, 0)
        kSideStepLeft,    // fixed: speed 6, displacement (-70, 0, 0)
        kTurnOne,
        kTurnTwo,
        kSneakForward,
        kSneakBackwards,
        kSneakLeft,
        kSneakRight,
        kSideStepOne,
        kSideStepTwo,
        kDefs = 32
    };
    // The game time the walk keeps control after the last movement request (1/1024 s).
    static constexpr int32_t kHoldTicks = 102;

    explicit ZMovementBaseMove(ZPlayer* owner, unsigned typeId = kBaseMove);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;

    // Advances the cycle by the distance travelled over the displacement's horizontal length.
    virtual float CalcMovementAnimPrc(Animation::Header* header, const float* displacement, const float* mat,
                                      const float* pos, const float* newMat, const float* newPos);
    virtual ZAnimVariationMoveset* GetActiveWalkDefsList();

    int32_t m_lControlHoldTime = 0;
    ZAnimVariationDefs* m_pActiveDefs = nullptr;
    ZAnimVariationMoveset m_NormalMoveset;
    ZAnimVariationMoveset m_SneakMoveset;
    ZAnimVariationMoveset m_DragMoveset;
    ZAnimVariationDefs m_aDefs[kDefs];

    static const RTP::ZPropertyInfo Info;
};
