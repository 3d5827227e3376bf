// The dog's state list and what each state runs, enters, destroys and how it takes messages.
#include "scripts/library/animals/dogstates.h"

namespace {

constexpr int kDogRoot = -1;
constexpr int kDogClass = -1;
constexpr uint8_t kDogER = kDogEnter | kDogRun;
constexpr uint8_t kDogRD = kDogRun | kDogDestroy;

#define R_(st, parent, has, as) {kDog_##st, parent, has, as, #st}
constexpr SDogStateRow kDogRows[kDogStates] = {
    R_(ChaseAndBiteTargetState, kDogRoot, kDogRun, kDog_ChaseAndBiteTargetState),
    R_(BarkForHelpState, kDog_ChaseAndBiteTargetState, kDogER, kDog_BarkForHelpState),
    R_(state3, kDogRoot, kDogGroup, kDogClass),
    R_(GuardAreaState, kDog_state3, kDogER, kDog_GuardAreaState),
    R_(GuardAreaPerceivingState, kDog_state3, kDogER, kDog_GuardAreaPerceivingState),
    R_(DieState, kDogRoot, kDogER, kDog_DieState),
    R_(EatItemState, kDogRoot, kDogRun, kDogClass),
    R_(ReactToSoundState, kDogRoot, kDogER, kDog_ReactToSoundState),
    R_(InspectItemState, kDog_ReactToSoundState, kDogRun, kDog_ReactToSoundState),
    R_(InvestigateDeadBodyState, kDog_ReactToSoundState, kDogER, kDog_InvestigateDeadBodyState),
    R_(NeedsState, kDogRoot, kDogRD, kDogClass),
    R_(WalkToFoodAndEatState, kDog_NeedsState, kDogRun, kDogClass),
    R_(LieIdleState, kDog_NeedsState, kDogER, kDogClass),
    R_(RelieveSelfState, kDog_NeedsState, kDogRun, kDogClass),
    R_(SitIdleState, kDog_NeedsState, kDogER, kDogClass),
    R_(SleepState, kDog_NeedsState, kDogER, kDogClass),
    R_(StandIdleState, kDog_NeedsState, kDogER, kDogClass),
    R_(state18, kDogRoot, kDogRun, kDogClass),
    R_(ReturnToSleepState, kDogRoot, kDogER, kDog_ReturnToSleepState),
    R_(StopBloodTrailState, kDogRoot, kDogER, kDogClass),
};
#undef R_

constexpr bool DogRowsInOrder()
{
    for (int i = 0; i < kDogStates; ++i) {
        if (kDogRows[i].m_eState != i || kDogRows[i].m_iParent >= i)
            return false;
    }
    return true;
}
static_assert(DogRowsInOrder(), "every state follows its parent in the list");

// The largest locals of a state's run.
union UDogRunLocals {
    SDogBiteLocals m_Bite;
    SDogEatLocals m_Eat;
    float m_afWords[4];
};

}  // namespace

const SDogStateRow* DogStateRows()
{
    return kDogRows;
}

const char* DogStateName(int state)
{
    return state >= 0 && state < kDogStates ? kDogRows[state].m_pName : nullptr;
}

uint16_t DogRunFrame(int)
{
    return KvFrameSize<UDogRunLocals>();
}

ScriptFunction DogRunOf(int state)
{
    switch (state) {
    case kDog_ChaseAndBiteTargetState: return &Alllevels_Dog_ChaseAndBiteTargetState_run;
    case kDog_BarkForHelpState: return &Alllevels_Dog_BarkForHelpState_run;
    case kDog_GuardAreaState:
    case kDog_GuardAreaPerceivingState: return &Alllevels_Dog_GuardAreaState_run;
    case kDog_DieState: return &Alllevels_Dog_DieState_run;
    case kDog_EatItemState: return &Alllevels_Dog_EatItemState_run;
    case kDog_ReactToSoundState: return &Alllevels_Dog_ReactToSoundState_run;
    case kDog_InspectItemState: return &Alllevels_Dog_InspectItemState_run;
    case kDog_InvestigateDeadBodyState: return &Alllevels_Dog_InvestigateDeadBodyState_run;
    case kDog_NeedsState: return &Alllevels_Dog_NeedsState_run;
    case kDog_WalkToFoodAndEatState: return &Alllevels_Dog_WalkToFoodAndEatState_run;
    case kDog_LieIdleState: return &Alllevels_Dog_LieIdleState_run;
    case kDog_RelieveSelfState: return &Alllevels_Dog_RelieveSelfState_run;
    case kDog_SitIdleState: return &Alllevels_Dog_SitIdleState_run;
    case kDog_SleepState: return &Alllevels_Dog_SleepState_run;
    case kDog_StandIdleState: return &Alllevels_Dog_StandIdleState_run;
    case kDog_state18: return &Alllevels_Dog_state18_run;
    case kDog_ReturnToSleepState: return &Alllevels_Dog_ReturnToSleepState_run;
    case kDog_StopBloodTrailState: return &Alllevels_Dog_StopBloodTrailState_run;
    default: return &Alllevels_Basefunc_SuspendingRun;
    }
}

ScriptFunction DogEnterOf(int state)
{
    switch (state) {
    case kDog_BarkForHelpState: return &Alllevels_Dog_BarkForHelpState_enter;
    case kDog_GuardAreaState: return &Alllevels_Dog_GuardAreaState_enter;
    case kDog_GuardAreaPerceivingState: return &Alllevels_Dog_GuardAreaPerceivingState_enter;
    case kDog_DieState: return &Alllevels_Dog_DieState_enter;
    case kDog_ReactToSoundState: return &Alllevels_Dog_ReactToSoundState_enter;
    case kDog_InvestigateDeadBodyState: return &Alllevels_Dog_InvestigateDeadBodyState_enter;
    case kDog_LieIdleState: return &Alllevels_Dog_LieIdleState_enter;
    case kDog_SitIdleState:
    case kDog_StandIdleState: return &Alllevels_Dog_StandIdleState_enter;
    case kDog_SleepState: return &Alllevels_Dog_SleepState_enter;
    case kDog_ReturnToSleepState: return &Alllevels_Dog_ReturnToSleepState_enter;
    case kDog_StopBloodTrailState: return &Alllevels_Dog_StopBloodTrailState_enter;
    default: return &Alllevels_Basefunc_EmptyStateFunction;
    }
}

ScriptFunction DogDestroyOf(int state)
{
    return state == kDog_NeedsState ? &Alllevels_Dog_NeedsState_destroy : &Alllevels_Basefunc_EmptyStateFunction;
}

ScriptMessageHandler DogHandlerOf(int state)
{
    switch (state) {
    case kDog_ChaseAndBiteTargetState: return &Alllevels_Dog_ChaseAndBiteTargetState_messages;
    case kDog_BarkForHelpState: return &Alllevels_Dog_BarkForHelpState_messages;
    case kDog_GuardAreaState: return &Alllevels_Dog_GuardAreaState_messages;
    case kDog_GuardAreaPerceivingState: return &Alllevels_Dog_GuardAreaPerceivingState_messages;
    case kDog_DieState: return &Alllevels_Dog_DieState_messages;
    case kDog_ReactToSoundState: return &Alllevels_Dog_ReactToSoundState_messages;
    case kDog_InvestigateDeadBodyState: return &Alllevels_Dog_InvestigateDeadBodyState_messages;
    case kDog_ReturnToSleepState: return &Alllevels_Dog_ReturnToSleepState_messages;
    default: return nullptr;
    }
}
