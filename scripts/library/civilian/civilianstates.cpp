// The civilian's state list and what each state runs, enters, destroys and how it takes messages.
#include "scripts/library/civilian/civilianstates.h"

namespace {

// The two -1 values serve different columns: this one is a parent, the next a message handler.
// CvFillStates tests both as below zero.
constexpr int kCvRoot = -1;
constexpr int kCvClass = -1;
constexpr uint8_t kCvER = kCvEnter | kCvRun;
constexpr uint8_t kCvERD = kCvEnter | kCvRun | kCvDestroy;

// Builds the enumerator and the printed name from one word, so the two cannot drift apart.
#define R_(st, parent, has, as) {kCv_##st, parent, has, as, #st}
// A row's position is its state number. The bits must agree with the switches below: a function
// listed there without its bit is not attached, and a bit without a case attaches the default
// function.
constexpr SCvStateRow kCvRows[kCvStates] = {
    R_(TurnToFaceDisturbanceState, kCvRoot, kCvRun, kCvClass),
    R_(RunToDisturbanceState, kCvRoot, kCvRun, kCvClass),
    R_(RunToPositionThenFollowUpState, kCvRoot, kCvRun, kCvClass),
    R_(FollowBloodTrailState, kCvRoot, kCvERD, kCvClass),
    R_(KeyholeReactionState, kCvRoot, kCvRun, kCvClass),
    R_(ReactToFootstepsState, kCvRoot, kCvRun, kCvClass),
    R_(WalkToSuitcasePlaceState, kCvRoot, kCvRun, kCvClass),
    R_(LookAtTargetState, kCvRoot, kCvRun, kCvClass),
    R_(IdleState, kCvRoot, kCvRun, kCvClass),
    R_(PerceptionReactionState, kCvRoot, kCvRun, kCvClass),
    R_(ProtectDoorState, kCvRoot, kCvRun | kCvDestroy, kCv_ProtectDoorState),
    R_(ThreatReactionState, kCvRoot, kCvRun, kCvClass),
    R_(InvestigateFootstepsState, kCv_ReactToFootstepsState, kCvERD, kCv_InvestigateFootstepsState),
    R_(WalkToPuzzlingSourceState, kCv_PerceptionReactionState, kCvERD, kCvClass),
    R_(SoundResponseState, kCv_PerceptionReactionState, kCvRun, kCv_SoundResponseState),
    R_(WarnTeskerState, kCv_PerceptionReactionState, kCvER, kCvClass),
    R_(CallForHelpState, kCv_ProtectDoorState, kCvERD, kCv_CallForHelpState),
    R_(WarnAboutLockpickingState, kCv_ProtectDoorState, kCvERD, kCv_WarnAboutLockpickingState),
};
#undef R_

// Makes sure that kCvRows[state] is the row of that state and that a parent has a smaller index
// than its child. A row left out at the end would be zero-filled and fail the first test, as its
// state would be 0.
constexpr bool CvRowsInOrder()
{
    for (int i = 0; i < kCvStates; ++i) {
        if (kCvRows[i].m_eState != i || kCvRows[i].m_iParent >= i)
            return false;
    }
    return true;
}
static_assert(CvRowsInOrder(), "every state follows its parent in the list");

// The largest locals of a state's run.
union UCvRunLocals {
    // Every run gets a frame sized for this union, so a run whose locals are larger than its
    // members needs a member of its own here.
    SCvPassLocals m_Pass;
    float m_afWords[4];
};

}  // namespace

const SCvStateRow* CvStateRows()
{
    return kCvRows;
}

const char* CvStateName(int state)
{
    // A number outside the list gives null, so callers must be ready for a missing name.
    return state >= 0 && state < kCvStates ? kCvRows[state].m_pName : nullptr;
}

uint16_t CvRunFrame(int)
{
    // The state number is ignored: one size serves all runs.
    return KvFrameSize<UCvRunLocals>();
}

ScriptFunction CvRunOf(int state)
{
    // Each state in the list has a case, so the default serves only a state added without one, or
    // a number outside the list.
    switch (state) {
    case kCv_RunToDisturbanceState: return &Alllevels_Civilian_RunToDisturbanceState_run;
    case kCv_RunToPositionThenFollowUpState: return &Alllevels_Civilian_RunToPositionThenFollowUpState_run;
    case kCv_FollowBloodTrailState: return &Alllevels_Civilian_FollowBloodTrailState_run;
    case kCv_KeyholeReactionState: return &Alllevels_Civilian_KeyholeReactionState_run;
    case kCv_ReactToFootstepsState: return &Alllevels_Civilian_ReactToFootstepsState_run;
    case kCv_WalkToSuitcasePlaceState: return &Alllevels_Civilian_WalkToSuitcasePlaceState_run;
    case kCv_LookAtTargetState: return &Alllevels_Civilian_LookAtTargetState_run;
    case kCv_IdleState: return &Alllevels_Civilian_IdleState_run;
    case kCv_PerceptionReactionState: return &Alllevels_Civilian_PerceptionReactionState_run;
    case kCv_InvestigateFootstepsState: return &Alllevels_Civilian_InvestigateFootstepsState_run;
    case kCv_WalkToPuzzlingSourceState: return &Alllevels_Civilian_WalkToPuzzlingSourceState_run;
    case kCv_SoundResponseState: return &Alllevels_Civilian_SoundResponseState_run;
    case kCv_WarnTeskerState: return &Alllevels_Civilian_WarnTeskerState_run;
    case kCv_TurnToFaceDisturbanceState: return &Alllevels_Civilian_TurnToFaceDisturbanceState_run;
    case kCv_ThreatReactionState: return &Alllevels_Civilian_ThreatReactionState_run;
    case kCv_ProtectDoorState: return &Alllevels_Civilian_ProtectDoorState_run;
    case kCv_CallForHelpState: return &Alllevels_Civilian_CallForHelpState_run;
    case kCv_WarnAboutLockpickingState: return &Alllevels_Civilian_WarnAboutLockpickingState_run;
    default: return &Alllevels_Civilian_GoIdle_run;
    }
}

ScriptFunction CvEnterOf(int state)
{
    // The cases match the rows with kCvEnter. The others get the empty function, which
    // CvFillStates stores but does not link into the state.
    switch (state) {
    case kCv_FollowBloodTrailState: return &Alllevels_Civilian_FollowBloodTrailState_enter;
    case kCv_InvestigateFootstepsState: return &Alllevels_Civilian_InvestigateFootstepsState_enter;
    case kCv_WalkToPuzzlingSourceState: return &Alllevels_Civilian_WalkToPuzzlingSourceState_enter;
    case kCv_WarnTeskerState: return &Alllevels_Civilian_WarnTeskerState_enter;
    case kCv_CallForHelpState: return &Alllevels_Civilian_CallForHelpState_enter;
    case kCv_WarnAboutLockpickingState: return &Alllevels_Civilian_WarnAboutLockpickingState_enter;
    default: return &Alllevels_Basefunc_EmptyStateFunction;
    }
}

ScriptFunction CvDestroyOf(int state)
{
    // ProtectDoorState has a destroy but no enter, and WarnTeskerState an enter but no destroy, so
    // the two switches do not list the same states.
    switch (state) {
    case kCv_FollowBloodTrailState: return &Alllevels_Civilian_FollowBloodTrailState_destroy;
    case kCv_InvestigateFootstepsState: return &Alllevels_Civilian_InvestigateFootstepsState_destroy;
    case kCv_WalkToPuzzlingSourceState: return &Alllevels_Civilian_WalkToPuzzlingSourceState_destroy;
    case kCv_ProtectDoorState: return &Alllevels_Civilian_ProtectDoorState_destroy;
    case kCv_CallForHelpState: return &Alllevels_Civilian_CallForHelpState_destroy;
    case kCv_WarnAboutLockpickingState: return &Alllevels_Civilian_WarnAboutLockpickingState_destroy;
    default: return &Alllevels_Basefunc_EmptyStateFunction;
    }
}

ScriptMessageHandler CvHandlerOf(int state)
{
    // Asked with a row's m_iMessagesAs, not with the state's own number, so one state can carry
    // another's handler. The null default must not be reached for a row that names a handler.
    switch (state) {
    case kCv_InvestigateFootstepsState: return &Alllevels_Civilian_InvestigateFootstepsState_messages;
    case kCv_SoundResponseState: return &Alllevels_Civilian_SoundResponseState_messages;
    case kCv_ProtectDoorState: return &Alllevels_Civilian_ProtectDoorState_messages;
    case kCv_CallForHelpState: return &Alllevels_Civilian_CallForHelpState_messages;
    case kCv_WarnAboutLockpickingState: return &Alllevels_Civilian_WarnAboutLockpickingState_messages;
    default: return nullptr;
    }
}

void CvFillStates(SCivilianRecords* r)
{
    // Goes in list order because each state reads its parent's depth, which must already be
    // filled. The root's depth must be set before this call.
    for (int i = 0; i < kCvStates; ++i) {
        const SCvStateRow& row = kCvRows[i];
        SBfState& s = r->m_aStates[i];
        // The records are filled for every state, even where the row lacks the bit. Only the
        // pointers set further down decide what a state has.
        s.m_Run = {CvRunOf(i), CvRunFrame(i), 0, 0, nullptr};
        s.m_Enter = {CvEnterOf(i), KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
        s.m_Destroy = {CvDestroyOf(i), KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
        // Parents are addresses inside r itself, as are the run, enter and destroy pointers, so
        // the records must stay where they are while in use. With a root depth of 1,
        // PerceptionReactionState gets 2 and its child SoundResponseState 3.
        _STATECONTROLLER* parent = row.m_iParent < 0 ? &r->m_Root : &r->m_aStates[row.m_iParent].m_State;
        // A missing bit leaves a null pointer, not the empty function. kCvGroup also links the
        // run, though no row in the list sets it.
        s.m_State = {(row.m_nHas & (kCvRun | kCvGroup)) ? &s.m_Run : nullptr,
                     (row.m_nHas & kCvEnter) ? &s.m_Enter : nullptr,
                     (row.m_nHas & kCvDestroy) ? &s.m_Destroy : nullptr,
                     row.m_iMessagesAs < 0 ? nullptr : CvHandlerOf(row.m_iMessagesAs),
                     r->m_apFunctions,
                     static_cast<uint16_t>(parent->m_nDepth + 1),
                     4,
                     kCvSlots,
                     parent,
                     nullptr};
    }
}
