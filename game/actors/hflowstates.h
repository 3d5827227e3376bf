// The crowd's state objects, one per state value and shared by all instances of a crowd. The
// plain crowd makes Stand, Walk, Dead, Panic and Parade; crowds with beer stands add Beer Stand.
#pragma once

#include "game/actors/hflow.h"

class ZHFlow::ZStateStand : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
};

class ZHFlow::ZStateWalk : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
};

class ZHFlow::ZStatePanic : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
    void StateEnter(ZHFlow& flow, ZFlowInstance& instance) override;
};

class ZHFlow::ZStateParade : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
};

// Entering picks the least advanced variant of the dying animation (defined with the animation
// controllers) and sets the state timer as every state does.
class ZHFlow::ZStateDead : public ZHFlow::ZStateBase {
public:
    void StateEnter(ZHFlow& flow, ZFlowInstance& instance) override;
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
    bool AcceptStateLeave(ZFlowInstance& instance, uint8_t state) override;
};

class ZHFlow::ZStateBeerStand : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
};
