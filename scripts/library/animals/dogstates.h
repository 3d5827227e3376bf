// The dog's state list: each state's parent, which of enter, run and destroy it has, and whose
// message handler it carries (its own, another state's, or none: the class handlers).
#pragma once

#include "scripts/library/animals/dog.h"

enum : uint8_t { kDogEnter = 1, kDogRun = 2, kDogDestroy = 4, kDogGroup = 8 };

struct SDogStateRow {
    EDogState m_eState;
    int m_iParent;      // -1: the root
    uint8_t m_nHas;     // kDogEnter | kDogRun | kDogDestroy; kDogGroup: only suspends its thread
    int m_iMessagesAs;  // the state whose handler it carries (itself: own); -1: the class handlers
    const char* m_pName;
};

const SDogStateRow* DogStateRows();  // kDogStates rows, in the list's order

// The runs of the states given in dogreact.cpp and dogneeds.cpp.
float Alllevels_Dog_state18_run(_ScriptState* ctx);
float Alllevels_Dog_ReactToSoundState_enter(_ScriptState* ctx);
float Alllevels_Dog_ReactToSoundState_run(_ScriptState* ctx);
float Alllevels_Dog_InspectItemState_run(_ScriptState* ctx);
float Alllevels_Dog_InvestigateDeadBodyState_enter(_ScriptState* ctx);
float Alllevels_Dog_InvestigateDeadBodyState_run(_ScriptState* ctx);
float Alllevels_Dog_ReturnToSleepState_enter(_ScriptState* ctx);
float Alllevels_Dog_ReturnToSleepState_run(_ScriptState* ctx);
float Alllevels_Dog_GuardAreaState_enter(_ScriptState* ctx);
float Alllevels_Dog_GuardAreaPerceivingState_enter(_ScriptState* ctx);
float Alllevels_Dog_GuardAreaState_run(_ScriptState* ctx);
float Alllevels_Dog_NeedsState_run(_ScriptState* ctx);
float Alllevels_Dog_NeedsState_destroy(_ScriptState* ctx);
float Alllevels_Dog_StandIdleState_enter(_ScriptState* ctx);
float Alllevels_Dog_StandIdleState_run(_ScriptState* ctx);
float Alllevels_Dog_SitIdleState_run(_ScriptState* ctx);
float Alllevels_Dog_LieIdleState_enter(_ScriptState* ctx);
float Alllevels_Dog_LieIdleState_run(_ScriptState* ctx);
float Alllevels_Dog_SleepState_enter(_ScriptState* ctx);
float Alllevels_Dog_SleepState_run(_ScriptState* ctx);
float Alllevels_Dog_WalkToFoodAndEatState_run(_ScriptState* ctx);
float Alllevels_Dog_RelieveSelfState_run(_ScriptState* ctx);
float Alllevels_Dog_EatItemState_run(_ScriptState* ctx);
float Alllevels_Dog_ChaseAndBiteTargetState_run(_ScriptState* ctx);
float Alllevels_Dog_BarkForHelpState_enter(_ScriptState* ctx);
float Alllevels_Dog_BarkForHelpState_run(_ScriptState* ctx);
float Alllevels_Dog_StopBloodTrailState_enter(_ScriptState* ctx);
float Alllevels_Dog_StopBloodTrailState_run(_ScriptState* ctx);
float Alllevels_Dog_DieState_enter(_ScriptState* ctx);
float Alllevels_Dog_DieState_run(_ScriptState* ctx);

// The states' handlers.
void Alllevels_Dog_ReactToSoundState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_InvestigateDeadBodyState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_GuardAreaState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_GuardAreaPerceivingState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_ReturnToSleepState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_ChaseAndBiteTargetState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_BarkForHelpState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Dog_DieState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The state in a place of the instance's class's virtual-state table (a derived class's own).
inline _STATECONTROLLER* DogPlace(const _ScriptState* ctx, uint32_t place)
{
    for (const _SCRIPTCREATOR* c = ctx ? ctx->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c->m_ppStates)
            return c->m_ppStates[place];
    }
    return nullptr;
}
