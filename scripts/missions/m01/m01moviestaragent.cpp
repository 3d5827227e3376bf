// M01_M01_Moviestaragent: walks to his place by the star, advises her in a dialogue (after 120 s
// or at once when the check area is entered), excuses himself and tells her he is leaving, then
// waits at the meeting spot, looking at his watch now and then, until the owner's son calls; both
// greet, talk, and he follows the son to the lab; there (or once the son is dead) he walks to his
// own spot and takes drugs for good. A greeting left before its end tells the son so.
#include "scripts/missions/m01/m01characters.h"
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M01 {

namespace {

// Drives a chain of states in which a run either changes state itself or, in the two dialogue
// states, names the next state as the idle state and leaves the move to the return to idle.
// Messages work in two ways: some set a bit in the agent flags that a run looks at later, others
// ask for a change of state at once. The flags are cleared when the root is entered and otherwise
// only gain bits. What the greeting and the following change about movement and perception is put
// back by their destroy functions, so those states must be left through a proper change of state.
SMoviestaragentVars* M1AgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SMoviestaragentVars*>(ctx->m_pInstanceVars);
}
uint32_t& M1AgFlags(_ScriptState* ctx)
{
    return M1AgVars(ctx)->m_lAgentFlags;
}
_STATECONTROLLER* M1AgState(EM1MoviestaragentState s)
{
    return MoviestaragentState(s);
}
// Lives in the variables of the current state, not of the instance. It has meaning only in
// WaitForDonSonState, whose enter sets it before the run reads it.
float& M1AgLookWatch(_ScriptState* ctx)
{
    return reinterpret_cast<SM1DeadlineVars*>(ctx->m_pStateVars)->m_fTime;
}
void M1AgSetIdle(_ScriptState* ctx, EM1MoviestaragentState s)
{
    PcVars(ctx)->m_pIdleState = M1AgState(s);
}
void M1AgTellSon(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendScriptCommand(M1AgVars(ctx)->m_rDonSon, id, nullptr, BfOwnGeom(ctx));
}

void M1AgImports(_ScriptState* root)
{
    // The order is fixed: star, son, meeting spot, drug spot, waiting spot. The count of 5 has to
    // agree with the property count passed in MoviestaragentUse.
    uint32_t w[5] = {};
    M1ReadRefs(root, &Alllevels_Armed_Imports, w, 5);
    if (!root || !root->m_pInstanceVars)
        return;
    SMoviestaragentVars* v = M1AgVars(root);
    v->m_rMovieStar = w[0];
    v->m_rDonSon = w[1];
    v->m_rMeetingSpot = w[2];
    v->m_rDrugSpot = w[3];
    v->m_rWaitSpot = w[4];
}

// Keeps the two messages about the son as flags for the whole class. None of the state handlers
// below takes them, and only the run of FollowMovieStarState acts on them, so the son's arrival at
// the lab is still known if it was reported before the following began.
void M1AgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_m01_arrivedatdruglab) {
        M1AgFlags(ctx) |= kM1AgentAtLab;
        return;
    }
    if (ctx->m_pInstanceVars && id == kScriptMsg_m01_donsondead) {
        M1AgFlags(ctx) |= kM1AgentSonDead;
        return;
    }
    KvPassToClass(ctx, id, payload);
}

void M1AgWaitSpotMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The bit stays set once the area has been entered. If that happens during the walk to the
    // spot, the wait ends at its first test instead of lasting 120 s.
    if (id == kScriptMsg_checkinsideenter && ctx->m_pInstanceVars) {
        M1AgFlags(ctx) |= kM1AgentWaitEnded;
        return;
    }
    KvPassOn(ctx, M1AgState(kM1Ag_WalkToWaitSpotState), id, payload);
}

void M1AgWaitForSonMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m01_donsonready && ctx->m_pInstanceVars) {
        // The son gets his answer before the change is asked for. From here on he counts on the
        // greeting, which is why M1AgMeetSonDestroy has to take the answer back if the greeting is
        // cut short.
        M1AgTellSon(ctx, kScriptMsg_m01_agentreadytomeetdonson);
        KvHandlerChangeState(ctx, M1AgState(kM1Ag_MeetSonAnimationState));
        return;
    }
    KvPassOn(ctx, M1AgState(kM1Ag_WaitForDonSonState), id, payload);
}

void M1AgMeetSonMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The son has withdrawn. Leaving the state runs M1AgMeetSonDestroy, which gives back movement
    // and senses before he waits again.
    if (id == kScriptMsg_m01_donsonnotready) {
        KvHandlerChangeState(ctx, M1AgState(kM1Ag_WaitForDonSonState));
        return;
    }
    KvPassOn(ctx, M1AgState(kM1Ag_MeetSonAnimationState), id, payload);
}

_FUNCTIONCONTROLLER* M1AgRootEnterOf()
{
    return &g_Moviestaragent.m_RootEnter;
}

float M1AgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M1AgRootEnterOf>(ctx);
}

float M1AgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The armed base goes first; the flags, animations and idle state set below then stand on top
    // of what it did.
    KVN_CALL(ArmedInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SMoviestaragentVars* v = M1AgVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        // Clears the lowest six bits and keeps the rest, so 0x47 becomes 0x40.
        v->m_lAgentFlags &= ~0x3Fu;
        // The four animations are looked up once here, by path on his own geometry, and kept as
        // 16-bit numbers. The states use the stored numbers and do not look them up again.
        v->m_nAnimMeetSon = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Meet_Son"));
        v->m_nAnimDoDrugs = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Do_Drugs"));
        v->m_nAnimSedated = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/UpperBody/Sedated"));
        v->m_nAnimLookWatch = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/UpperBody/LookWatch"));
        // The chain begins here: the run of state1 changes to StartWalkToWaitSpotState, and that
        // one to WalkToWaitSpotState.
        M1AgSetIdle(ctx, kM1Ag_state1);
    }
    KVN_RETURN();
    KVN_END();
}

// The enter functions that only name the state as the idle state.
template <EM1MoviestaragentState idle>
float M1AgIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M1AgSetIdle(ctx, idle);
    KVN_RETURN();
    KVN_END();
}

// Serves state1, which the root enter has already named as the idle state, so nothing is left to
// set.
float M1AgEmptyEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// The target is a template argument, so each use is a plain function that fits the run entry of a
// state row without needing any data of its own.
template <EM1MoviestaragentState next>
float M1AgChangeRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(M1AgState(next));
    KVN_END_RUN();
}

// The deadline has to outlast the sleeps of the waiting loop, so it is kept in the function's
// frame. The state's row must give KvFrameSize of this type; the size for no locals would be too
// small.
struct SM1AgWaitLocals {
    float m_fDeadline;
};

float M1AgWalkToWaitSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM1AgWaitLocals, kBfCallee);
    KVN_M1_WALK(M1AgVars(ctx)->m_rWaitSpot, nullptr, 1);
    M1StandRelaxed(ctx);
    // Taken after the walk, so the time spent walking does not count. If he arrives at 40 s the
    // deadline is 160 s, and as the loop looks once a second he may go on up to about a second
    // after that.
    self->m_Locals.m_fDeadline = BF_NATIVE(Engine__Gettime)() + 120.0f;
    for (;;) {
        if (self->m_Locals.m_fDeadline <= BF_NATIVE(Engine__Gettime)() || (M1AgFlags(ctx) & kM1AgentWaitEnded)) {
            KVN_CHANGE_STATE(M1AgState(kM1Ag_AdviseMovieStarDialogueState));
        }
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

float M1AgAdviseRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        M1StandRelaxed(ctx);
        // Set before the dialogue starts, because this run never changes state itself. Until this
        // line a return to idle repeats the advice, as the enter function named this state; after
        // it, the return takes him on to excuse himself.
        M1AgSetIdle(ctx, kM1Ag_ExcuseSelfState);
        KVN_M1_DIALOGUE("/M01/Dialogue/AgentAdvisesMovieStar/M01_AAMS_", "MovStarAgent", "MovStar",
                        M1AgVars(ctx)->m_rMovieStar);
        // A dialogue that ends at once is tried again on the next frame, not in a spin.
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

float M1AgExcuseSelfRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M1StandRelaxed(ctx);
    KVN_SLEEP(3.0f);
    BF_ARGS(SHmLineArgs) = {"/M01/Oneliners/AgentExcusesSelf/M01_AES_01MovStarAgent", 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    // Sent after the speech call has come back, so the star does not set off while he is still
    // talking. If he is interrupted earlier, this state is still his idle state and he starts
    // again with the pause and the line.
    ScriptSF::SendScriptCommand(M1AgVars(ctx)->m_rMovieStar, kScriptMsg_m01_agentisleaving, nullptr, BfOwnGeom(ctx));
    KVN_CHANGE_STATE(M1AgState(kM1Ag_WalkToMeetingPointState));
    KVN_END_RUN();
}

float M1AgWalkToMeetingPointRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The walk, the copy after it and later the greeting in M1GreetingArgs all work from this one
    // reference. Changing it in one place alone would put the greeting somewhere else than where
    // he stands.
    KVN_M1_WALK(M1AgVars(ctx)->m_rMeetingSpot, nullptr, 1);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, M1AgVars(ctx)->m_rMeetingSpot, 0};
    KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    KVN_CHANGE_STATE(M1AgState(kM1Ag_WaitForDonSonState));
    KVN_END_RUN();
}

float M1AgWaitForSonEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Names the walk and not this state, so that after an interruption he first goes back to the
    // meeting spot and then waits.
    M1AgSetIdle(ctx, kM1Ag_WalkToMeetingPointState);
    // A random value of 0.5 makes the first look at the watch due 15 s after he starts to wait.
    M1AgLookWatch(ctx) = BF_NATIVE(Engine__Gettime)() + 10.0f + 10.0f * BF_NATIVE(Engine__Random)();
    KVN_RETURN();
    KVN_END();
}

// Has no way out of its own: the state is left when M1AgWaitForSonMessages hears that the son is
// ready, or by a change from elsewhere.
float M1AgWaitForSonRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        M1StandRelaxed(ctx);
        KVN_SLEEP(2.0f);
        // Tested once per round of at least 2 s, so a look can come somewhat late: due at 15 s and
        // tested at 14 s and 16 s, it starts at 16 s or after. The next one counts from this test,
        // 25 s later with a random value of 0.5.
        if (BF_NATIVE(Engine__Gettime)() > M1AgLookWatch(ctx)) {
            M1AgLookWatch(ctx) = BF_NATIVE(Engine__Gettime)() + 20.0f + 10.0f * BF_NATIVE(Engine__Random)();
            // Lets the idle animation come to its end before the upper body animation is started
            // on top of it.
            BF_ARGS(SBfWaitArgs) = {nullptr, 0};
            KVN_CALL(BasefuncInUse()->m_WaitForIdleAnimation);
            BF_ARGS(SBfUbArgs) = {M1AgVars(ctx)->m_nAnimLookWatch, 0};
            KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
        }
        BF_ARGS(SBfWaitArgs) = {nullptr, 0};
        KVN_CALL(BasefuncInUse()->m_WaitForIdleAnimation);
    }
    KVN_END_RUN();
}

float M1AgMeetSonEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The lock and the raised interest level are undone in M1AgMeetSonDestroy.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

// The greeting placed from the meeting spot: its end point, facing against the spot's direction.
SBfInterpolatedArgs M1GreetingArgs(_ScriptState* ctx, int16_t anim, uint32_t spot)
{
    SBfInterpolatedArgs a{};
    // The order counts: this call fills both position and direction, then the direction is turned
    // round, (1, 0, 0) becoming (-1, 0, 0), and last the animation's end point goes into the
    // position. Made later, this call would overwrite both results.
    BF_NATIVE(Zgeom__Getposdir)(spot, a.m_afPosition, a.m_afDirection);
    BF_NATIVE(Math__Vneg)(a.m_afDirection);
    BF_NATIVE(Zlink__Getanimendpoint)(BfOwnGeom(ctx), anim, spot, a.m_afPosition);
    a.m_lMode = 1;
    a.m_nAnim = anim;
    a.m_fArrival = 3.0f;
    a.m_fFirst = 0.0f;
    a.m_fLast = -1.0f;
    a.m_fSpeed = 1.0f;
    a.m_pFollowUp = nullptr;
    return a;
}

float M1AgMeetSonRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // He neither sees nor hears during the greeting. M1AgMeetSonDestroy clears both bits and sets
    // the move pool weight back to 1.
    PcVars(ctx)->m_lPerceptionFlags |= kPcBlind | kPcDeaf;
    BF_ARGS(SBfInterpolatedArgs) = M1GreetingArgs(ctx, M1AgVars(ctx)->m_nAnimMeetSon, M1AgVars(ctx)->m_rMeetingSpot);
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 0.0f);
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    // Must be set before the change of state, because the destroy function runs as part of that
    // change and reads it. Set later, a completed greeting would be reported to the son as broken
    // off.
    M1AgFlags(ctx) |= kM1AgentGreeted;
    KVN_CHANGE_STATE(M1AgState(kM1Ag_MeetDonChileanSonDialogueState));
    KVN_END_RUN();
}

float M1AgMeetSonDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!(M1AgFlags(ctx) & kM1AgentGreeted)) {
        M1AgTellSon(ctx, kScriptMsg_m01_agentnotreadytomeetdonson);
        // Asked for while the change that leaves this state runs: it waits and is carried out
        // from the state that change reaches.
        KVN_CHANGE_STATE(M1AgState(kM1Ag_WaitForDonSonState));
    }
    // Puts back fixed values, not saved ones, and does so whether the greeting was finished or not
    // and whether or not the run had begun to change them.
    PcVars(ctx)->m_lPerceptionFlags &= ~(kPcBlind | kPcDeaf);
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 1.0f);
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M1AgMeetDialogueEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Needed again although the greeting had the same level, since M1AgMeetSonDestroy has just set
    // it to 0 on the way here.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

float M1AgMeetDialogueRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // As in M1AgAdviseRun, the idle state is set ahead of the dialogue and carries him on,
        // here to following the son.
        M1AgSetIdle(ctx, kM1Ag_FollowMovieStarState);
        KVN_M1_DIALOGUE("/M01/Dialogue/AgentMeetsDonChileanSon/M01_AMDCS_", "MovStarAgent", "DonCSon",
                        M1AgVars(ctx)->m_rDonSon);
        CV_STAND();
        Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

float M1AgSuspendRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Never ends and never changes state; if something wakes him, the loop puts him back to sleep.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float M1AgFollowEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // After an interruption the run starts from its top, so the son's death is looked at again
    // before any following.
    M1AgSetIdle(ctx, kM1Ag_FollowMovieStarState);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

float M1AgFollowDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M1AgFollowRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Asked once, before the loop: a death already known on entry sends him back to the meeting
    // spot. A death reported later, while he follows, is caught in the loop and leads to
    // DoDrugsState.
    if (M1AgFlags(ctx) & kM1AgentSonDead) {
        KVN_M1_WALK(M1AgVars(ctx)->m_rMeetingSpot, nullptr, 1);
        KVN_CHANGE_STATE(M1AgState(kM1Ag_WaitForDonSonState));
    }
    for (;;) {
        // The flags are read between walks only, so news that comes during a walk waits until the
        // walk and the 1.5 s pause are over. If the lab was reached earlier, the first round
        // leaves without a walk.
        if (M1AgFlags(ctx) & (kM1AgentAtLab | kM1AgentSonDead)) {
            KVN_CHANGE_STATE(M1AgState(kM1Ag_DoDrugsState));
        }
        BF_NATIVE(Zactor__Dontstop)(BfOwnGeom(ctx), 1);
        {
            // The empty braces set all fields to zero, so the offset is (50, 0, 50) from the son.
            SBfOffsetArgs a{};
            a.m_afOffset[0] = 50.0f;
            a.m_afOffset[2] = 50.0f;
            a.m_rObject = M1AgVars(ctx)->m_rDonSon;
            BF_ARGS(SBfOffsetArgs) = a;
        }
        KVN_CALL(*BfSlot<BfWalkToOffsetFromObject>(ctx));
        BF_NATIVE(Zactor__Dontstop)(BfOwnGeom(ctx), 0);
        M1StandRelaxed(ctx);
        KVN_SLEEP(1.5f);
    }
    KVN_END_RUN();
}

float M1AgDoDrugsRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The walk stands outside the loop, so it is made once per entry. As this state is its own
    // idle state, an interruption brings him back to the spot before he goes on.
    KVN_M1_WALK(M1AgVars(ctx)->m_rDrugSpot, nullptr, 1);
    for (;;) {
        KVN_M1_PLAY(M1AgVars(ctx)->m_nAnimDoDrugs, 1);
        KVN_M1_PLAY(M1AgVars(ctx)->m_nAnimSedated, 1);
        CV_STAND();
        // Animations that end at once would spin the loop within the frame.
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M01) SMoviestaragentRecords g_Moviestaragent =
    KVN_M1_CHARACTER_INIT(g_Moviestaragent, SMoviestaragentVars, &M1AgProcessMessage, &M1AgImports, M1AgRootRun,
                          M1AgRootEnter, "M01_M01_Moviestaragent");

_STATECONTROLLER* MoviestaragentState(EM1MoviestaragentState state)
{
    // Values outside 0 to kM1AgStates - 1 give null.
    return state >= 0 && state < kM1AgStates ? &g_Moviestaragent.m_aStates[state].m_State : nullptr;
}

void MoviestaragentUse(SLibraryRecords& lib)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    using S = EM1MoviestaragentState;
    // Row i belongs to enum value i, in the order run, enter, destroy, frame size. A row too many
    // fails to compile, but a missing one would pass, shifting the later states and leaving the
    // last row empty.
    const SCvSubclassStateRow rows[kM1AgStates] = {
        {&M1AgChangeRun<S::kM1Ag_StartWalkToWaitSpotState>, &M1AgEmptyEnter, nullptr, none},
        {&M1AgChangeRun<S::kM1Ag_WalkToWaitSpotState>, &M1AgIdleEnter<S::kM1Ag_StartWalkToWaitSpotState>, nullptr,
         none},
        {&M1AgWalkToWaitSpotRun, &M1AgIdleEnter<S::kM1Ag_WalkToWaitSpotState>, nullptr,
         KvFrameSize<SM1AgWaitLocals>()},
        {&M1AgAdviseRun, &M1AgIdleEnter<S::kM1Ag_AdviseMovieStarDialogueState>, nullptr, none},
        {&M1AgExcuseSelfRun, &M1AgIdleEnter<S::kM1Ag_ExcuseSelfState>, nullptr, none},
        {&M1AgWalkToMeetingPointRun, &M1AgIdleEnter<S::kM1Ag_WalkToMeetingPointState>, nullptr, none},
        {&M1AgWaitForSonRun, &M1AgWaitForSonEnter, nullptr, none},
        {&M1AgMeetSonRun, &M1AgMeetSonEnter, &M1AgMeetSonDestroy, none},
        {&M1AgMeetDialogueRun, &M1AgMeetDialogueEnter, nullptr, none},
        {&M1AgSuspendRun, &M1AgIdleEnter<S::kM1Ag_state2>, nullptr, none},
        {&M1AgFollowRun, &M1AgFollowEnter, &M1AgFollowDestroy, none},
        {&M1AgDoDrugsRun, &M1AgIdleEnter<S::kM1Ag_DoDrugsState>, nullptr, none}};
    // Runs parallel to the rows above. A null handler means the state takes no message itself; the
    // two messages about the son are handled by M1AgProcessMessage for the class.
    const SM1StateShape shapes[kM1AgStates] = {{-1, nullptr},
                                               {0, nullptr},
                                               {1, &M1AgWaitSpotMessages},
                                               {1, nullptr},
                                               {1, nullptr},
                                               {1, nullptr},
                                               {1, &M1AgWaitForSonMessages},
                                               {1, &M1AgMeetSonMessages},
                                               {1, nullptr},
                                               {0, nullptr},
                                               {9, nullptr},
                                               {9, nullptr}};
    M1CharacterUse(&g_Moviestaragent.m_Class, &g_Moviestaragent.m_Root, g_Moviestaragent.m_aStates, rows, shapes,
                   kM1AgStates, &lib.m_Armed.m_Class, nullptr, 0, g_Moviestaragent.m_aProperties, 5);
}

}  // namespace M01
