// The state list of the class and its fill into a module's records, with the least-form
// handlers of the states whose messages later parts give: each passes every message on from its
// own state (to its parent's handler, then the class handlers).
#include "scripts/library/human/humanstatelist.h"

#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humancars.h"
#include "scripts/library/human/humanflight.h"
#include "scripts/library/human/humanoutofcontrol.h"
#include "scripts/library/human/humanrestmessages.h"

namespace {

// A message handler receives the context, the id and the payload but not the state it serves, so
// one shared function could not know which state to pass on from. The macro therefore makes one
// handler per state with the state's constant built in: for n = PunchTargetState it defines
// Hm_PunchTargetState_messages, which passes on from kHm_PunchTargetState.
#define KVN_HM_PASSING_HANDLER_(n)                                                        \
    void Hm_##n##_messages(_ScriptState* ctx, unsigned short id, void* payload)          \
    {                                                                                     \
        KvPassOn(ctx, HmState(kHm_##n), id, payload);                                     \
    }
// Handlers are generated for the whole list, also for states that have a full handler, so that the
// array below can be indexed by state without gaps. They have to be defined before that array,
// which takes their addresses.
KVN_HUMAN_STATES(KVN_HM_PASSING_HANDLER_)
#undef KVN_HM_PASSING_HANDLER_

#define KVN_HM_HANDLER_ENTRY_(n) &Hm_##n##_messages,
ScriptMessageHandler const kOwnHandlers[kHmStates] = {KVN_HUMAN_STATES(KVN_HM_HANDLER_ENTRY_)};
#undef KVN_HM_HANDLER_ENTRY_

// For the parent column: a negative value makes HmFillStates hang the state under the module's
// root controller instead of under another row.
constexpr int kRoot = -1;
// The same number as kRoot, but for the handler column, where a negative value leaves the state
// with a null handler.
constexpr int kClass = -1;
// Shorthands for the flag column. A bit left out here gives the state a null pointer for that
// function, even if the switches further down name one for it.
constexpr uint8_t kER = kHmEnter | kHmRun;
constexpr uint8_t kERD = kHmEnter | kHmRun | kHmDestroy;
constexpr uint8_t kRD = kHmRun | kHmDestroy;

// The bare state name is used twice, joined to kHm_ for the enum value and turned into a string
// for m_pName, so the two cannot drift apart. The parent and handler columns take complete
// constants because they may also be kRoot or kClass.
#define R_(st, parent, has, as) {kHm_##st, parent, has, as, #st}
// Row i describes state i, and the code indexes the table by state without searching. Parent and
// handler are separate choices: StandDownState is a child of AttackTargetState but carries the
// handler of AimAndShootState, while WaitInCoverState has its own beside siblings that share one.
// The number in a name is not the index: kHm_state26 is 25 and kHm_state37 is 36. A new state
// needs its row here at its enum position, plus cases in the functions below, or it quietly gets
// the least forms.
constexpr SHmStateRow kRows[kHmStates] = {
    R_(AttackTargetState, kRoot, kERD, kHm_AimAndShootState),
    R_(EngageTargetState, kHm_AttackTargetState, kERD, kHm_EngageTargetState),
    R_(RepositionAndFireState, kHm_EngageTargetState, kHmRun, kHm_RepositionAndFireState),
    R_(AimAndShootState, kHm_AttackTargetState, kRD, kHm_AimAndShootState),
    R_(EnterCoverState, kHm_AttackTargetState, kHmRun, kHm_AimAndShootState),
    R_(StandbyForFightState, kHm_AttackTargetState, kER, kHm_StandbyForFightState),
    R_(StandDownState, kHm_AttackTargetState, kER, kHm_AimAndShootState),
    R_(ApproachHidingClosetState, kHm_AttackTargetState, kER, kHm_ApproachHidingClosetState),
    R_(KillTeskerInClosetState, kHm_ApproachHidingClosetState, kHmRun, kHm_ApproachHidingClosetState),
    R_(AttackHumanShieldState, kHm_AttackTargetState, kERD, kHm_AttackHumanShieldState),
    R_(TakeCoverState, kHm_AttackTargetState, kERD, kHm_BlindFireFromCoverState),
    R_(ShootFromCoverState, kHm_TakeCoverState, kER, kHm_ShootFromCoverState),
    R_(BlindFireFromCoverState, kHm_TakeCoverState, kER, kHm_BlindFireFromCoverState),
    R_(WaitInCoverState, kHm_TakeCoverState, kERD, kHm_WaitInCoverState),
    R_(AimWhileInCoverState, kHm_TakeCoverState, kER, kHm_BlindFireFromCoverState),
    R_(RunToCoverState, kHm_TakeCoverState, kER, kHm_BlindFireFromCoverState),
    R_(FindCoverState, kHm_TakeCoverState, kHmRun, kHm_BlindFireFromCoverState),
    R_(FlankTargetState, kHm_AttackTargetState, kERD, kHm_FlankTargetState),
    R_(HuntTargetState, kHm_AttackTargetState, kERD, kHm_ChaseAndFireState),
    R_(SearchForTargetState, kHm_HuntTargetState, kERD, kHm_ChaseAndFireState),
    R_(ChaseAndFireState, kHm_SearchForTargetState, kHmRun, kHm_ChaseAndFireState),
    R_(ReactInElevatorState, kHm_AttackTargetState, kERD, kHm_ReactInElevatorState),
    R_(ConsumeItemState, kRoot, kHmRun, kHm_ConsumeItemState),
    R_(DropLeftHandItemState, kRoot, kHmRun, kHm_DropLeftHandItemState),
    R_(DropRightHandItemState, kRoot, kHmRun, kHm_DropRightHandItemState),
    R_(state26, kRoot, kHmGroup, kClass),
    R_(DialogueState, kHm_state26, kERD, kHm_DialogueState),
    R_(DialogueReadyState, kHm_state26, kER, kHm_DialogueReadyState),
    R_(ShoutForHelpState, kRoot, kER, kHm_ShoutForHelpState),
    R_(FleeFromThreatState, kRoot, kERD, kHm_HelpRequestAcceptedState),
    R_(HelpRequestAcceptedState, kHm_FleeFromThreatState, kER, kHm_HelpRequestAcceptedState),
    R_(HideFromThreatState, kHm_FleeFromThreatState, kERD, kHm_HideFromThreatState),
    R_(GrabWeaponState, kHm_FleeFromThreatState, kHmRun, kHm_GrabWeaponState),
    R_(RunToHidingCoverState, kHm_FleeFromThreatState, kERD, kHm_RunToHidingCoverState),
    R_(TimedPerceptionCheckState, kHm_FleeFromThreatState, kHmRun, kHm_TimedPerceptionCheckState),
    R_(RunToHelperState, kHm_FleeFromThreatState, kHmRun, kHm_RunToHelperState),
    R_(state37, kRoot, kHmGroup, kClass),
    R_(EnterCarState, kHm_state37, kHmRun, kHm_EnterCarState),
    R_(SeatedInCarState, kHm_state37, kHmRun, kHm_SeatedInCarState),
    R_(WalkToCarState, kHm_state37, kHmRun, kClass),
    R_(ExitCarState, kRoot, kHmRun, kHm_ExitCarState),
    R_(ToggleLightSwitchState, kRoot, kHmRun, kHm_ToggleLightSwitchState),
    R_(SleepState, kRoot, kHmGroup | kHmEnter | kHmDestroy, kHm_SleepingState),
    R_(SleepingState, kHm_SleepState, kERD, kHm_SleepingState),
    R_(LieDownState, kHm_SleepState, kERD, kHm_SleepingState),
    R_(WakeUpState, kHm_SleepState, kERD, kHm_WakeUpState),
    R_(NearDeathState, kRoot, kERD, kHm_NearDeathState),
    R_(SitState, kRoot, kHmGroup | kHmEnter | kHmDestroy, kHm_SitState),
    R_(SittingIdleState, kHm_SitState, kERD, kHm_SittingIdleState),
    R_(SitDownState, kHm_SitState, kERD, kHm_SitDownState),
    R_(StandUpState, kHm_SitState, kERD, kHm_StandUpState),
    R_(WalkToSuitcasePlaceState, kRoot, kER, kClass),
    R_(ReactToBrokenLightState, kRoot, kHmRun, kHm_ReactToBrokenLightState),
    R_(ToggleLightOnEnterRoomState, kRoot, kER, kHm_ToggleLightOnEnterRoomState),
    R_(UnconsciousState, kRoot, kERD, kHm_UnconsciousState),
    R_(ReactToLightSwitchChangedState, kRoot, kER, kHm_ReactToLightSwitchChangedState),
    R_(ZombieState, kRoot, kERD, kHm_ZombieState),
    R_(PunchTargetState, kHm_ZombieState, kHmRun, kHm_PunchTargetState),
    R_(ZombieRiseState, kHm_ZombieState, kER, kHm_ZombieRiseState),
    R_(FollowTeskerCarryingBoxState, kHm_ZombieState, kER, kHm_FollowTeskerCarryingBoxState),
    R_(DrunkStandState, kHm_ZombieState, kER, kHm_DrunkStandState),
    R_(RagdollWaitState, kRoot, kERD, kHm_RagdollWaitState),
    R_(HeldAsHumanShieldState, kHm_RagdollWaitState, kER, kHm_HeldAsHumanShieldState),
};
#undef R_

// Runs at compile time. If the rows of states 1 and 2 were swapped, i = 1 would find m_eState 2
// and the build would stop. A forgotten row is caught too: the array's tail is then zero-filled,
// and an m_eState of 0 does not match the last index.
constexpr bool RowsInOrder()
{
    for (int i = 0; i < kHmStates; ++i) {
        // A parent must have a smaller index than its child, which also rules out a state being
        // its own ancestor. SearchForTargetState is 19 with parent 18 and passes; the -1 of a root
        // row is below every index and passes as well.
        if (kRows[i].m_eState != i || kRows[i].m_iParent >= i)
            return false;
    }
    return true;
}
// HmFillStates depends on this order: it computes a state's depth from its parent's, which must
// already be filled in when the child's turn comes.
static_assert(RowsInOrder(), "every state follows its parent in the list");

// The states this class's parts give in full (the rest are least forms).
ScriptMessageHandler HandlerOf(int state)
{
    // The argument is the value of a row's handler column, not the state being filled. For most
    // rows the two are the same, but a row that borrows a handler arrives here under the lender's
    // constant. Each test is for a different state, so their order does not matter.
    if (state == kHm_ToggleLightSwitchState)
        return &Alllevels_Human_ToggleLightSwitchState_messages;
    if (state == kHm_EngageTargetState)
        return &Alllevels_Human_EngageTargetState_messages;
    if (state == kHm_RepositionAndFireState)
        return &Alllevels_Human_RepositionAndFireState_messages;
    // Four rows name this state as their handler: AttackTargetState, AimAndShootState,
    // EnterCoverState and StandDownState. A change to the function behind it therefore affects all
    // four.
    if (state == kHm_AimAndShootState)
        return &Alllevels_Human_AttackStates_messages;
    // Serves TakeCoverState and its children that aim, run to cover, look for cover or fire blind.
    // ShootFromCoverState and WaitInCoverState are the children of TakeCoverState with handlers of
    // their own.
    if (state == kHm_BlindFireFromCoverState)
        return &Alllevels_Human_CoverStates_messages;
    if (state == kHm_ShootFromCoverState)
        return &Alllevels_Human_ShootFromCoverState_messages;
    if (state == kHm_WaitInCoverState)
        return &Alllevels_Human_WaitInCoverState_messages;
    // The whole hunting chain shares this one: HuntTargetState, its child SearchForTargetState and
    // that state's child ChaseAndFireState.
    if (state == kHm_ChaseAndFireState)
        return &Alllevels_Human_HuntStates_messages;
    if (state == kHm_FlankTargetState)
        return &Alllevels_Human_FlankTargetState_messages;
    if (state == kHm_ReactInElevatorState)
        return &Alllevels_Human_ReactInElevatorState_messages;
    if (state == kHm_AttackHumanShieldState)
        return &Alllevels_Human_AttackHumanShieldState_messages;
    // KillTeskerInClosetState, the child of this state, carries the same handler, so a message is
    // treated alike before and during the kill.
    if (state == kHm_ApproachHidingClosetState)
        return &Alllevels_Human_ClosetStates_messages;
    if (state == kHm_StandbyForFightState)
        return &Alllevels_Human_StandbyForFightState_messages;
    if (state == kHm_ConsumeItemState)
        return &Alllevels_Human_ConsumeItemState_messages;
    if (state == kHm_DropLeftHandItemState)
        return &Alllevels_Human_DropLeftHandItemState_messages;
    if (state == kHm_DropRightHandItemState)
        return &Alllevels_Human_DropRightHandItemState_messages;
    if (state == kHm_SitDownState)
        return &Alllevels_Human_SitDownState_messages;
    if (state == kHm_StandUpState)
        return &Alllevels_Human_StandUpState_messages;
    // Also the handler of SleepState, the group, and of LieDownState. WakeUpState is the one child
    // of the group with a handler of its own.
    if (state == kHm_SleepingState)
        return &Alllevels_Human_SleepingState_messages;
    if (state == kHm_WakeUpState)
        return &Alllevels_Human_WakeUpState_messages;
    // The flee handler: the flight's root and its calming-down child share it.
    if (state == kHm_FleeFromThreatState || state == kHm_HelpRequestAcceptedState)
        return &Alllevels_Human_FleeFromThreatState_messages;
    if (state == kHm_HideFromThreatState)
        return &Alllevels_Human_HideFromThreatState_messages;
    if (state == kHm_RunToHidingCoverState)
        return &Alllevels_Human_RunToHidingCoverState_messages;
    if (state == kHm_GrabWeaponState)
        return &Alllevels_Human_GrabWeaponState_messages;
    if (state == kHm_TimedPerceptionCheckState)
        return &Alllevels_Human_TimedPerceptionCheckState_messages;
    if (state == kHm_RunToHelperState)
        return &Alllevels_Human_RunToHelperState_messages;
    if (state == kHm_ShoutForHelpState)
        return &Alllevels_Human_ShoutForHelpState_messages;
    if (state == kHm_DialogueState)
        return &Alllevels_Human_DialogueState_messages;
    if (state == kHm_DialogueReadyState)
        return &Alllevels_Human_DialogueReadyState_messages;
    if (state == kHm_UnconsciousState)
        return &Alllevels_Human_UnconsciousState_messages;
    if (state == kHm_NearDeathState)
        return &Alllevels_Human_NearDeathState_messages;
    if (state == kHm_ZombieState)
        return &Alllevels_Human_ZombieState_messages;
    if (state == kHm_ZombieRiseState)
        return &Alllevels_Human_ZombieRiseState_messages;
    if (state == kHm_DrunkStandState)
        return &Alllevels_Human_DrunkStandState_messages;
    if (state == kHm_RagdollWaitState)
        return &Alllevels_Human_RagdollWaitState_messages;
    if (state == kHm_HeldAsHumanShieldState)
        return &Alllevels_Human_HeldAsHumanShieldState_messages;
    // Unlike the sleep group, the sit group shares nothing: SitState and each of its three
    // children have separate handlers.
    if (state == kHm_SitState)
        return &Alllevels_Human_SitState_messages;
    if (state == kHm_SittingIdleState)
        return &Alllevels_Human_SittingIdleState_messages;
    if (state == kHm_ReactToBrokenLightState)
        return &Alllevels_Human_ReactToBrokenLightState_messages;
    if (state == kHm_ToggleLightOnEnterRoomState)
        return &Alllevels_Human_ToggleLightOnEnterRoomState_messages;
    if (state == kHm_ReactToLightSwitchChangedState)
        return &Alllevels_Human_ReactToLightSwitchChangedState_messages;
    if (state == kHm_EnterCarState)
        return &Alllevels_Human_EnterCarState_messages;
    if (state == kHm_SeatedInCarState)
        return &Alllevels_Human_SeatedInCarState_messages;
    if (state == kHm_ExitCarState)
        return &Alllevels_Human_ExitCarState_messages;
    // Of the rows in the table, PunchTargetState and FollowTeskerCarryingBoxState end up here and
    // get their passing handler. That is not the same as kClass: a passing handler starts from its
    // own state, so the parent ZombieState still has its say before the class handlers. The index
    // must not be negative, which HmFillStates ensures by testing for it before the call. The
    // array follows the order of KVN_HUMAN_STATES, so that list has to match the enum.
    return kOwnHandlers[state];
}
// Gives the function for a state's run record, whether or not the row has a run flag; HmFillStates
// decides by the flag whether the state points at the record. A case added here without kHmRun in
// the row has no effect on the state.
ScriptFunction RunOf(int state)
{
    switch (state) {
    case kHm_ToggleLightSwitchState: return &Alllevels_Human_ToggleLightSwitchState_run;
    case kHm_ReactToBrokenLightState: return &Alllevels_Human_ReactToBrokenLightState_run;
    case kHm_ToggleLightOnEnterRoomState: return &Alllevels_Human_ToggleLightOnEnterRoomState_run;
    case kHm_ReactToLightSwitchChangedState: return &Alllevels_Human_ReactToLightSwitchChangedState_run;
    case kHm_SitDownState: return &Alllevels_Human_SitDownState_run;
    case kHm_StandUpState: return &Alllevels_Human_StandUpState_run;
    case kHm_WalkToSuitcasePlaceState: return &Alllevels_Human_WalkToSuitcasePlaceState_run;
    case kHm_AttackTargetState: return &Alllevels_Human_AttackTargetState_run;
    case kHm_EnterCoverState: return &Alllevels_Human_EnterCoverState_run;
    case kHm_AimAndShootState: return &Alllevels_Human_AimAndShootState_run;
    case kHm_EngageTargetState: return &Alllevels_Human_EngageTargetState_run;
    case kHm_RepositionAndFireState: return &Alllevels_Human_RepositionAndFireState_run;
    case kHm_TakeCoverState: return &Alllevels_Human_TakeCoverState_run;
    case kHm_FindCoverState: return &Alllevels_Human_FindCoverState_run;
    case kHm_RunToCoverState: return &Alllevels_Human_RunToCoverState_run;
    case kHm_ShootFromCoverState: return &Alllevels_Human_ShootFromCoverState_run;
    case kHm_WaitInCoverState: return &Alllevels_Human_WaitInCoverState_run;
    case kHm_BlindFireFromCoverState: return &Alllevels_Human_BlindFireFromCoverState_run;
    case kHm_AimWhileInCoverState: return &Alllevels_Human_AimWhileInCoverState_run;
    case kHm_HuntTargetState: return &Alllevels_Human_HuntTargetState_run;
    case kHm_SearchForTargetState: return &Alllevels_Human_SearchForTargetState_run;
    case kHm_ChaseAndFireState: return &Alllevels_Human_ChaseAndFireState_run;
    case kHm_FlankTargetState: return &Alllevels_Human_FlankTargetState_run;
    case kHm_ReactInElevatorState: return &Alllevels_Human_ReactInElevatorState_run;
    case kHm_AttackHumanShieldState: return &Alllevels_Human_AttackHumanShieldState_run;
    case kHm_ApproachHidingClosetState: return &Alllevels_Human_ApproachHidingClosetState_run;
    case kHm_KillTeskerInClosetState: return &Alllevels_Human_KillTeskerInClosetState_run;
    case kHm_StandbyForFightState: return &Alllevels_Human_StandbyForFightState_run;
    case kHm_StandDownState: return &Alllevels_Human_StandDownState_run;
    case kHm_ConsumeItemState: return &Alllevels_Human_ConsumeItemState_run;
    case kHm_DropLeftHandItemState: return &Alllevels_Human_DropLeftHandItemState_run;
    case kHm_DropRightHandItemState: return &Alllevels_Human_DropRightHandItemState_run;
    case kHm_SittingIdleState: return &Alllevels_Human_SittingIdleState_run;
    case kHm_LieDownState: return &Alllevels_Human_LieDownState_run;
    case kHm_SleepingState: return &Alllevels_Human_SleepingState_run;
    case kHm_WakeUpState: return &Alllevels_Human_WakeUpState_run;
    case kHm_FleeFromThreatState: return &Alllevels_Human_FleeFromThreatState_run;
    case kHm_RunToHidingCoverState: return &Alllevels_Human_RunToHidingCoverState_run;
    case kHm_HideFromThreatState: return &Alllevels_Human_HideFromThreatState_run;
    case kHm_GrabWeaponState: return &Alllevels_Human_GrabWeaponState_run;
    case kHm_TimedPerceptionCheckState: return &Alllevels_Human_TimedPerceptionCheckState_run;
    case kHm_RunToHelperState: return &Alllevels_Human_RunToHelperState_run;
    case kHm_HelpRequestAcceptedState: return &Alllevels_Human_HelpRequestAcceptedState_run;
    case kHm_ShoutForHelpState: return &Alllevels_Human_ShoutForHelpState_run;
    case kHm_NearDeathState: return &Alllevels_Human_NearDeathState_run;
    case kHm_DialogueState: return &Alllevels_Human_DialogueState_run;
    case kHm_DialogueReadyState: return &Alllevels_Human_DialogueReadyState_run;
    case kHm_UnconsciousState: return &Alllevels_Human_UnconsciousState_run;
    case kHm_WalkToCarState: return &Alllevels_Human_WalkToCarState_run;
    case kHm_EnterCarState: return &Alllevels_Human_EnterCarState_run;
    case kHm_ExitCarState: return &Alllevels_Human_ExitCarState_run;
    case kHm_RagdollWaitState: return &Alllevels_Human_RagdollWaitState_run;
    case kHm_HeldAsHumanShieldState: return &Alllevels_Human_HeldAsHumanShieldState_run;
    case kHm_ZombieState: return &Alllevels_Human_ZombieState_run;
    case kHm_DrunkStandState: return &Alllevels_Human_DrunkStandState_run;
    case kHm_FollowTeskerCarryingBoxState: return &Alllevels_Human_FollowTeskerCarryingBoxState_run;
    case kHm_PunchTargetState: return &Alllevels_Human_PunchTargetState_run;
    case kHm_ZombieRiseState: return &Alllevels_Human_ZombieRiseState_run;
    // Reached by the four group states (state26, state37, SleepState and SitState), which only
    // suspend until a child is entered, and by SeatedInCarState, which has a run flag but no case
    // above.
    default: return &Alllevels_Basefunc_SuspendingRun;
    }
}
// Works like RunOf, with kHmEnter as the deciding flag.
ScriptFunction EnterOf(int state)
{
    switch (state) {
    case kHm_ReactToLightSwitchChangedState: return &Alllevels_Human_ReactToLightSwitchChangedState_enter;
    case kHm_StandUpState: return &Alllevels_Human_StandUpState_enter;
    case kHm_AttackTargetState: return &Alllevels_Human_AttackTargetState_enter;
    case kHm_EngageTargetState: return &Alllevels_Human_EngageTargetState_enter;
    case kHm_TakeCoverState: return &Alllevels_Human_TakeCoverState_enter;
    case kHm_ShootFromCoverState: return &Alllevels_Human_ShootFromCoverState_enter;
    case kHm_WaitInCoverState: return &Alllevels_Human_WaitInCoverState_enter;
    // Three of the cover states share one enter function. The other two with an enter,
    // ShootFromCoverState and WaitInCoverState, have their own, and FindCoverState has none.
    case kHm_RunToCoverState:
    case kHm_BlindFireFromCoverState:
    case kHm_AimWhileInCoverState: return &Alllevels_Human_CoverlessGoesBack_enter;
    case kHm_HuntTargetState: return &Alllevels_Human_HuntTargetState_enter;
    case kHm_SearchForTargetState: return &Alllevels_Human_SearchForTargetState_enter;
    case kHm_FlankTargetState: return &Alllevels_Human_FlankTargetState_enter;
    case kHm_AttackHumanShieldState: return &Alllevels_Human_AttackHumanShieldState_enter;
    case kHm_ApproachHidingClosetState: return &Alllevels_Human_ApproachHidingClosetState_enter;
    case kHm_StandbyForFightState: return &Alllevels_Human_StandbyForFightState_enter;
    case kHm_StandDownState: return &Alllevels_Human_StandDownState_enter;
    case kHm_SitState: return &Alllevels_Human_SitState_enter;
    case kHm_SitDownState: return &Alllevels_Human_SitDownState_enter;
    case kHm_SittingIdleState: return &Alllevels_Human_SittingIdleState_enter;
    case kHm_SleepState: return &Alllevels_Human_SleepState_enter;
    case kHm_LieDownState: return &Alllevels_Human_LieDownState_enter;
    case kHm_SleepingState: return &Alllevels_Human_SleepingState_enter;
    case kHm_WakeUpState: return &Alllevels_Human_WakeUpState_enter;
    case kHm_NearDeathState: return &Alllevels_Human_NearDeathState_enter;
    case kHm_FleeFromThreatState: return &Alllevels_Human_FleeFromThreatState_enter;
    case kHm_RunToHidingCoverState: return &Alllevels_Human_RunToHidingCoverState_enter;
    case kHm_HideFromThreatState: return &Alllevels_Human_HideFromThreatState_enter;
    case kHm_HelpRequestAcceptedState: return &Alllevels_Human_HelpRequestAcceptedState_enter;
    case kHm_ShoutForHelpState: return &Alllevels_Human_ShoutForHelpState_enter;
    case kHm_DialogueState: return &Alllevels_Human_DialogueState_enter;
    case kHm_DialogueReadyState: return &Alllevels_Human_DialogueReadyState_enter;
    case kHm_UnconsciousState: return &Alllevels_Human_UnconsciousState_enter;
    case kHm_RagdollWaitState: return &Alllevels_Human_RagdollWaitState_enter;
    case kHm_HeldAsHumanShieldState: return &Alllevels_Human_HeldAsHumanShieldState_enter;
    case kHm_ZombieState: return &Alllevels_Human_ZombieState_enter;
    case kHm_DrunkStandState: return &Alllevels_Human_DrunkStandState_enter;
    case kHm_FollowTeskerCarryingBoxState: return &Alllevels_Human_FollowTeskerCarryingBoxState_enter;
    case kHm_ZombieRiseState: return &Alllevels_Human_ZombieRiseState_enter;
    // ReactInElevatorState, WalkToSuitcasePlaceState and ToggleLightOnEnterRoomState carry the
    // enter flag without a case above, so their enter just returns. The states without the flag
    // come here too, but their record stays unreferenced.
    default: return &Alllevels_Basefunc_EmptyStateFunction;
    }
}
// Works like RunOf, with kHmDestroy as the deciding flag. A state that takes something in its
// enter or run and must give it back on leaving needs both the case here and the flag in its row.
ScriptFunction DestroyOf(int state)
{
    switch (state) {
    case kHm_StandUpState: return &Alllevels_Human_StandUpState_destroy;
    case kHm_AttackTargetState: return &Alllevels_Human_AttackTargetState_destroy;
    case kHm_AimAndShootState: return &Alllevels_Human_AimAndShootState_destroy;
    case kHm_EngageTargetState: return &Alllevels_Human_EngageTargetState_destroy;
    case kHm_TakeCoverState: return &Alllevels_Human_TakeCoverState_destroy;
    case kHm_WaitInCoverState: return &Alllevels_Human_WaitInCoverState_destroy;
    case kHm_HuntTargetState: return &Alllevels_Human_HuntTargetState_destroy;
    case kHm_SearchForTargetState: return &Alllevels_Human_SearchForTargetState_destroy;
    case kHm_FlankTargetState: return &Alllevels_Human_FlankTargetState_destroy;
    case kHm_ReactInElevatorState: return &Alllevels_Human_ReactInElevatorState_destroy;
    case kHm_AttackHumanShieldState: return &Alllevels_Human_AttackHumanShieldState_destroy;
    case kHm_SitState: return &Alllevels_Human_SitState_destroy;
    case kHm_SitDownState: return &Alllevels_Human_SitDownState_destroy;
    case kHm_SittingIdleState: return &Alllevels_Human_SittingIdleState_destroy;
    case kHm_SleepState: return &Alllevels_Human_SleepState_destroy;
    case kHm_LieDownState: return &Alllevels_Human_LieDownState_destroy;
    case kHm_SleepingState: return &Alllevels_Human_SleepingState_destroy;
    case kHm_WakeUpState: return &Alllevels_Human_WakeUpState_destroy;
    case kHm_FleeFromThreatState: return &Alllevels_Human_FleeFromThreatState_destroy;
    case kHm_DialogueState: return &Alllevels_Human_DialogueState_destroy;
    case kHm_UnconsciousState: return &Alllevels_Human_UnconsciousState_destroy;
    case kHm_RagdollWaitState: return &Alllevels_Human_RagdollWaitState_destroy;
    // The two flight states that deal with a hiding cover share one destroy; their parent
    // FleeFromThreatState has a separate one.
    case kHm_RunToHidingCoverState:
    case kHm_HideFromThreatState: return &Alllevels_Human_FleeCoverStates_destroy;
    // NearDeathState and ZombieState have the destroy flag but no case, so leaving them runs a
    // function that does nothing.
    default: return &Alllevels_Basefunc_EmptyStateFunction;
    }
}
// The frame of a state's run: the runs whose own words do not fit the state block keep them in it.
uint16_t RunFrameOf(int state)
{
    // The type named here has to be the one the state's run function uses for its locals. A run
    // that gains locals needs its case added, since the default reserves a frame for none.
    switch (state) {
    case kHm_HuntTargetState: return KvFrameSize<SHmHuntRunLocals>();
    case kHm_ChaseAndFireState: return KvFrameSize<SHmChaseRunLocals>();
    case kHm_ReactInElevatorState: return KvFrameSize<SHmElevatorRunLocals>();
    case kHm_HideFromThreatState: return KvFrameSize<SHmHideRunLocals>();
    case kHm_UnconsciousState: return KvFrameSize<SHmUnconsciousRunLocals>();
    // Walking to the car and getting out of it use the same locals. EnterCarState and
    // SeatedInCarState take the default.
    case kHm_WalkToCarState:
    case kHm_ExitCarState: return KvFrameSize<SHmCarRunLocals>();
    case kHm_RagdollWaitState: return KvFrameSize<SHmRagdollRunLocals>();
    default: return KvFrameSize<KvNoLocals>();
    }
}

}  // namespace

// The table is constant and lives as long as the program, so the caller may keep the pointer and
// has nothing to free.
const SHmStateRow* HmStateRows()
{
    return kRows;
}

// The states that keep the class's table: the car group and the way out of a car, and the
// flight, dialogue, near-death, unconscious, zombie and ragdoll states (whose own slots from 161
// on, the flight's functions, are called by name).
static bool HmKeepsClassTable(int state)
{
    // A state not listed here is switched to the fight table, and that covers more than fighting:
    // the sitting, sleeping, item and light states are switched as well. A new state is therefore
    // switched unless it is added to this list.
    switch (state) {
    case kHm_state26:
    case kHm_DialogueState:
    case kHm_DialogueReadyState:
    case kHm_ShoutForHelpState:
    case kHm_FleeFromThreatState:
    case kHm_HelpRequestAcceptedState:
    case kHm_HideFromThreatState:
    case kHm_GrabWeaponState:
    case kHm_RunToHidingCoverState:
    case kHm_TimedPerceptionCheckState:
    case kHm_RunToHelperState:
    case kHm_state37:
    case kHm_EnterCarState:
    case kHm_SeatedInCarState:
    case kHm_WalkToCarState:
    case kHm_ExitCarState:
    case kHm_NearDeathState:
    case kHm_UnconsciousState:
    case kHm_ZombieState:
    case kHm_PunchTargetState:
    case kHm_ZombieRiseState:
    case kHm_FollowTeskerCarryingBoxState:
    case kHm_DrunkStandState:
    case kHm_RagdollWaitState:
    case kHm_HeldAsHumanShieldState: return true;
    default: return false;
    }
}

// Builds the larger function table in the caller's storage and points states of the module in use
// at it. It has to run after the class table is filled, because it copies from it, and after
// HmFillStates, which sets every state back to the class table. The states keep a bare pointer
// into t, so t must live as long as they are used.
void HumanFightTableUse(SHumanFightTable* t)
{
    // With no table or no module in use nothing is changed, and the states stay on the class's
    // table.
    SHumanRecords* r = HumanInUse();
    if (!t || !r)
        return;
    // The entries are pointers to function records. A later change inside a record is seen through
    // both tables, but replacing an entry in the class table afterwards does not reach this copy.
    for (uint32_t slot = 0; slot < kHmSlots; ++slot)
        t->m_apFunctions[slot] = r->m_apFunctions[slot];
    // The four extra functions go directly behind the class's slots, so a class slot number means
    // the same in both tables. These extra numbers are valid only while the current state uses the
    // larger table.
    t->m_apFunctions[kHmSlots] = &r->m_RepositionAndFireState_F161;
    t->m_apFunctions[kHmSlots + 1] = &r->m_RepositionAndFireState_F162;
    t->m_apFunctions[kHmSlots + 2] = &r->m_RepositionAndFireState_F163;
    t->m_apFunctions[kHmSlots + 3] = &r->m_RepositionAndFireState_F164;
    for (int i = 0; i < kHmStates; ++i) {
        if (HmKeepsClassTable(i))
            continue;
        // Table and count are changed together, since the count describes the table the pointer
        // leads to.
        r->m_aStates[i].m_State.m_ppFunctions = t->m_apFunctions;
        r->m_aStates[i].m_State.m_lFunctionCount = kHmFightSlots;
    }
}

// Goes through the list from front to back so that parents are complete before their children. The
// root's depth must be set before the call. The states store addresses of other members of the
// same records, so the records must stay where they are afterwards; a copy would still point into
// the original.
void HmFillStates(SHumanRecords* r)
{
    for (int i = 0; i < kHmStates; ++i) {
        const SHmStateRow& row = kRows[i];
        SBfState& s = r->m_aStates[i];
        // All three function records are filled for every state, including the ones its row does
        // not claim. Only the run gets a frame size of its own; enter and destroy work without
        // locals.
        s.m_Run = {RunOf(i), RunFrameOf(i), 0, 0, nullptr};
        s.m_Enter = {EnterOf(i), KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
        s.m_Destroy = {DestroyOf(i), KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
        // Safe to take the address before knowing the depth only because a parent's row comes
        // earlier; the depth read below is then already final.
        _STATECONTROLLER* parent = row.m_iParent < 0 ? &r->m_Root : &r->m_aStates[row.m_iParent].m_State;
        // The row's flags decide which records the state really refers to. AimAndShootState has no
        // enter flag, so its enter is null although the record holds the empty function. A group
        // counts as having a run, which is how SleepState gets the suspending one. Depth grows by
        // one per level: with the root at 0, HuntTargetState would be at 2, SearchForTargetState
        // at 3 and ChaseAndFireState at 4. Every state starts with the class's table and slot
        // count, which HumanFightTableUse may replace later.
        s.m_State = {(row.m_nHas & (kHmRun | kHmGroup)) ? &s.m_Run : nullptr,
                     (row.m_nHas & kHmEnter) ? &s.m_Enter : nullptr,
                     (row.m_nHas & kHmDestroy) ? &s.m_Destroy : nullptr,
                     row.m_iMessagesAs < 0 ? nullptr : HandlerOf(row.m_iMessagesAs),
                     r->m_apFunctions,
                     static_cast<uint16_t>(parent->m_nDepth + 1),
                     3,
                     kHmSlots,
                     parent,
                     nullptr};
    }
}
