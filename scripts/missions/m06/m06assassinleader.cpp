// M06_M06_Assassinleader: the leader of the assassins, a walkie carrier. He waits at his seat for
// the delivery guy (or a player in the delivery guy's suit), has the office guard tell the guy to
// put the suitcase down, receives the money, reports it over the walkie (which sets the
// assassins' plan going), and, once the politician reaches the end of his route with both other
// assassins dead, panics over the walkie. Dying, he tells the level control that the meeting is
// over.
#include "scripts/missions/m06/m06characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M06 {

namespace {

// The politician's last position, where the leader looks after his fellow assassins.
constexpr uint32_t kPoliticianLastPosition = 10;
// Bit 7 of the shared instance flags word.
constexpr uint32_t kAlStartFlag = 1u << 7;

_STATECONTROLLER* Al(EAssassinleaderState state)
{
    return &g_Assassinleader.m_aStates[state].m_State;
}

SReceiveMoneyVars* AlReceive(_ScriptState* ctx)
{
    return reinterpret_cast<SReceiveMoneyVars*>(ctx->m_pStateVars);
}

uint32_t AlLevelControl()
{
    return ScriptSF::FindScriptStateByRef(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kLcScriptPath);
}

void AlTell(_ScriptState* ctx, uint32_t to, unsigned short id)
{
    ScriptSF::SendCommand(to, id, nullptr, BfOwnGeom(ctx));
}

// The walkie carrier's properties, then his seven.
void AlImports(_ScriptState* root)
{
    g_Armedwalkie.m_Class.m_pfnImports(root);
    uint32_t refs[7] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SAssassinleaderVars* v = AlVars(root);
    v->m_rMeetingPoint = refs[0];
    v->m_rWaitPoint = refs[1];
    v->m_rMoneyNotify1 = refs[2];
    v->m_rDeliverySuit = refs[3];
    v->m_rOfficeGuard = refs[4];
    v->m_rMoneyNotify2 = refs[5];
    v->m_rMoneyNotify3 = refs[6];
}

void AlProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SAssassinleaderVars* v = AlVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        v->m_bPlayerNear = 1;
        if (PcVars(ctx)->m_StoredPerception.m_lLevel <= 3)
            KvHandlerChangeState(ctx, Al(kAlCheckDeliverySuit));
        return;
    case kScriptMsg_checkinsideleave:
        v->m_bPlayerNear = 0;
        return;
    case kScriptMsg_m06_deliversuitcaseready:
        KvHandlerChangeState(ctx, Al(kAlWaitForDelivery));
        return;
    case kScriptMsg_itemplaced:
        KvHandlerChangeState(ctx, Al(kAlReceiveMoney));
        return;
    case kScriptMsg_m06_briefcasepickedup:
        v->m_bBriefcaseTaken = 1;
        return;
    case kScriptMsg_evm06tellmeyourlocation:
        KvHandlerChangeState(ctx, Al(kAlBriefDeliveryGuy));
        return;
    case kScriptMsg_m06_politicianat:
        if (words && words[0] == kPoliticianLastPosition)
            KvHandlerChangeState(ctx, Al(kAlCheckTargetKilled));
        return;
    case kScriptMsg_perception:
        if (words && words[0] == SeenTesker && v->m_bBriefcaseTaken) {
            SHmActorArgs a{CvPlayer()};
            PcCallSlot<HmMakeActorVisible>(ctx, a);
            return;
        }
        if (words && words[0] == SeenInUnallowedZone && PC_NATIVE(Silevelcontrol__Getcurrentzone)() != 16)
            return;
        break;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

_FUNCTIONCONTROLLER* AlRootEnterDesc()
{
    return &g_Assassinleader.m_RootEnter;
}

float AlRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&AlRootEnterDesc>(ctx);
}

// The carrier's start, his flags cleared, the walkie in his left hand, the path as his resume state.
float AlRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(g_Armedwalkie.m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SAssassinleaderVars* v = AlVars(ctx);
        v->m_bAwaitingDelivery = v->m_bPlayerNear = v->m_bBriefcaseTaken = 0;
    }
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), AlVars(ctx)->m_Walkie.m_rWalkie, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    PcVars(ctx)->m_lPerceptionFlags |= kAlStartFlag;
    KVN_RETURN();
    KVN_END();
}

// Replaces the inherited hook: the level control hears that the meeting is over.
float AlHandleDeath(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        uint32_t inMeeting = 0;  // one byte read; the word keeps the rest zero
        ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m06_assassininmeeting, &inMeeting,
                              BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float AlBriefRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SPlayWalkieSpeechArgs) = {kLeaderBriefsLine, 1, 0, 0, 0};
    KVN_CALL(g_Armedwalkie.m_PlayWalkieSpeech);
    // The state repeats, a frame later, while no resume state is set.
    while (!PcVars(ctx)->m_pIdleState) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_END_RUN();
}

struct SAlCheckLocals {
    uint32_t m_lDelivered;
};

// The player in the delivery suit before any delivery starts the wait, once a level.
float AlCheckDeliverySuitRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAlCheckLocals, kBfCallee);
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(AlLevelControl(), &g_Levelcontrol.m_IsMoneyDelivered);
    self->m_Locals.m_lDelivered = BF_ARGS(SLcAnswer).m_lResult;
    if (PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)() == AlVars(ctx)->m_rDeliverySuit &&
        !self->m_Locals.m_lDelivered && !AlVars(ctx)->m_bAwaitingDelivery) {
        AlVars(ctx)->m_bAwaitingDelivery = 1;
        KVN_CHANGE_STATE(Al(kAlWaitForDelivery));
    }
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

float AlWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        AlTell(ctx, AlVars(ctx)->m_rOfficeGuard, kScriptMsg_telldeliveryguytoputdownsuitcase);
        if (AlVars(ctx)->m_bPlayerNear)
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
        BF_ARGS(SBfWaypointArgs) = {AlVars(ctx)->m_rWaitPoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        if (!AlVars(ctx)->m_bPlayerNear)
            break;
        // A seat found, the human's sit-down states take over (this state is left) and getting up
        // resumes the wait; a seat that is not to be had returns at once: the next round waits a
        // frame.
        PcVars(ctx)->m_pIdleState = Al(kAlWaitForDelivery);
        BF_ARGS(SHmSitDownArgs) = {0, 2, 0, 0};
        KVN_CALL(*BfSlot<HmSitDown>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    // Getting up after the 10 s resumes with the receipt; without a seat it follows at once.
    PcVars(ctx)->m_pIdleState = Al(kAlReceiveMoney);
    BF_ARGS(SHmSitDownArgs) = {static_cast<int32_t>(kWaitSitSeconds), 2, 0, 0};
    KVN_CALL(*BfSlot<HmSitDown>(ctx));
    if (BF_ARGS(SHmSitDownArgs).m_lResult) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_CHANGE_STATE(Al(kAlReceiveMoney));
    KVN_END_RUN();
}

float AlWaitDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// A delivery the level control does not know of yet came from the player: an impersonation.
float AlReceiveEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    *AlReceive(ctx) = {};
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(AlLevelControl(), &g_Levelcontrol.m_IsMoneyDelivered);
    AlReceive(ctx)->m_bDeliveredOnEntry = BF_ARGS(SLcAnswer).m_lResult ? 1 : 0;
    if (!AlReceive(ctx)->m_bDeliveredOnEntry) {
        AlTell(ctx, AlVars(ctx)->m_rMoneyNotify1, kScriptMsg_m06_moneydelivered);
        PC_NATIVE(Silevelcontrol__Incimpersonations)();
    }
    KVN_RETURN();
    KVN_END();
}

float AlReceiveRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(AlLevelControl(), &g_Levelcontrol.m_IsMoneyDelivered);
    if (BF_ARGS(SLcAnswer).m_lResult && BF_NATIVE(Item__Getowner)(AlVars(ctx)->m_Walkie.m_rWalkie) == BfOwnGeom(ctx)) {
        BF_ARGS(SBfWaypointArgs) = {AlVars(ctx)->m_rMeetingPoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
        // The channel is waited for as a walkie line waits for it.
        while (g_Armedwalkie.m_Statics.savedWalkieChannelBusy || !(HmFlags(ctx) & kHmSpeechLineDone)) {
            if (BfCannotWait(ctx))
                break;
            KVN_SLEEP(kBfWaitFrame);
        }
        g_Armedwalkie.m_Statics.savedWalkieChannelBusy = 1;
        g_Armedwalkie.m_Statics.savedWalkieSpeaker = BfOwnGeom(ctx);
        AlReceive(ctx)->m_bReportStarted = 1;
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, AlVars(ctx)->m_Walkie.m_hTalkWalkieAnim,
                                                       AlVars(ctx)->m_Walkie.m_bLoopWalkieTalk);
        BF_ARGS(SHmLineArgs) = {kLeaderReportLine, 0};
        KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    }
    PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

// The exit lets the channel go and, when the report began, tells the other two.
float AlReceiveDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    if (g_Armedwalkie.m_Statics.savedWalkieChannelBusy && g_Armedwalkie.m_Statics.savedWalkieSpeaker == BfOwnGeom(ctx)) {
        g_Armedwalkie.m_Statics.savedWalkieChannelBusy = 0;
        g_Armedwalkie.m_Statics.savedWalkieSpeaker = 0;
    }
    if (AlReceive(ctx)->m_bReportStarted) {
        AlTell(ctx, AlVars(ctx)->m_rMoneyNotify2, kScriptMsg_m06_moneydelivered);
        AlTell(ctx, AlVars(ctx)->m_rMoneyNotify3, kScriptMsg_m06_moneydelivered);
    }
    KVN_RETURN();
    KVN_END();
}

float AlCheckTargetsEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Al(kAlCheckTargetKilled);
    KVN_RETURN();
    KVN_END();
}

struct SAlTargetsLocals {
    uint32_t m_lTarget2Dead;
};

float AlCheckTargetsRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAlTargetsLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {AlVars(ctx)->m_rMeetingPoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(AlLevelControl(), &g_Levelcontrol.m_IsObjectiveTargetKilled);
    self->m_Locals.m_lTarget2Dead = BF_ARGS(SLcAnswer).m_lResult;
    BF_ARGS(SLcAnswer) = {0};
    KVN_ALIEN_CALL(AlLevelControl(), &g_Levelcontrol.m_IsObjective3TargetKilled);
    PcVars(ctx)->m_pIdleState = self->m_Locals.m_lTarget2Dead && BF_ARGS(SLcAnswer).m_lResult
                                    ? Al(kAlPanicFirstLine)
                                    : &BasefuncInUse()->m_FollowPath.m_State;
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_END_RUN();
}

// Each panic line: the next one as the resume state, 3 s, the line over the walkie, on.
template <int Line>
float AlPanicEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Line < 3 ? Al(static_cast<EAssassinleaderState>(kAlPanicFirstLine + Line + 1))
                                         : Al(kAlPanicWalk);
    KVN_RETURN();
    KVN_END();
}

template <int Line>
float AlPanicRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_SLEEP(kPanicLineGap);
    BF_ARGS(SPlayWalkieSpeechArgs) = {kLeaderPanicLines[Line], 1, 0, 0, 0};
    KVN_CALL(g_Armedwalkie.m_PlayWalkieSpeech);
    // The state repeats, a frame later, while no resume state is set.
    while (!PcVars(ctx)->m_pIdleState) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_END_RUN();
}

float AlPanicWalkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {AlVars(ctx)->m_rMeetingPoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    for (;;) {
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        // An animation that is not there ends at once: one a frame at most.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

#define KVN_AL_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M06) SAssassinleaderRecords g_Assassinleader = {
    {g_Assassinleader.m_szName, sizeof(SAssassinleaderVars), 0, &g_Assassinleader.m_Root, nullptr,
     g_Assassinleader.m_apPlaces, &AlProcessMessage, nullptr, nullptr, &AlImports, nullptr, nullptr, nullptr,
     g_Assassinleader.m_aProperties},
    {&g_Assassinleader.m_RootRun, nullptr, nullptr, nullptr, g_Assassinleader.m_apFunctions, 1, 7, kAlSlots, nullptr,
     nullptr},
    KVN_AL_DESC_(AlRootRun, KvNoLocals),
    KVN_AL_DESC_(AlRootEnter, KvNoLocals),
    KVN_AL_DESC_(AlHandleDeath, KvNoLocals),
    {},
    {},
    {},
    {},
    "M06_M06_Assassinleader"};

SAssassinleaderVars* AlVars(_ScriptState* ctx)
{
    return reinterpret_cast<SAssassinleaderVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* AssassinleaderState(EAssassinleaderState state)
{
    return state >= 0 && state < kAlStates ? Al(state) : nullptr;
}

const char* AssassinleaderStateName(int state)
{
    static const char* const kNames[kAlStates] = {
        "BriefDeliveryGuyState", "CheckDeliverySuitState", "CheckTargetKilledState", "PanicWalkState",
        "PanicFirstLineState",   "PanicSecondLineState",   "PanicThirdLineState",    "PanicFourthLineState",
        "WaitForDeliveryState",  "ReceiveMoneyState"};
    return state >= 0 && state < kAlStates ? kNames[state] : nullptr;
}

// The carrier's table with HandleDeath replaced and the roots appended, the carrier's virtual
// states with the two appended, the states from their rows (the panic states below the check).
void AssassinleaderUse(SLibraryRecords& lib)
{
    SAssassinleaderRecords& r = g_Assassinleader;
    SArmedwalkieRecords& aw = g_Armedwalkie;
    const uint16_t own[] = {MissionProp(kMpRef, 7)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &aw.m_Class, r.m_aProperties,
                         sizeof r.m_aProperties / sizeof r.m_aProperties[0], own, 1);
    r.m_Class.m_lStateSize = aw.m_Class.m_lStateSize > sizeof(SReceiveMoneyVars) ? aw.m_Class.m_lStateSize
                                                                                 : sizeof(SReceiveMoneyVars);
    for (uint32_t i = 0; i < kAwSlots; ++i)
        r.m_apFunctions[i] = aw.m_apFunctions[i];
    r.m_apFunctions[BfHandleDeath::kIndex] = &r.m_HandleDeath;
    r.m_apFunctions[kAlSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kAlSlotRootEnter] = &r.m_RootEnter;
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kAlSlots;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const SCvSubclassStateRow rows[kAlStates] = {
        {&AlBriefRun, nullptr, nullptr, none},
        {&AlCheckDeliverySuitRun, nullptr, nullptr, KvFrameSize<SAlCheckLocals>()},
        {&AlCheckTargetsRun, &AlCheckTargetsEnter, nullptr, KvFrameSize<SAlTargetsLocals>()},
        {&AlPanicWalkRun, nullptr, nullptr, none},
        {&AlPanicRun<0>, &AlPanicEnter<0>, nullptr, none},
        {&AlPanicRun<1>, &AlPanicEnter<1>, nullptr, none},
        {&AlPanicRun<2>, &AlPanicEnter<2>, nullptr, none},
        {&AlPanicRun<3>, &AlPanicEnter<3>, nullptr, none},
        {&AlWaitRun, nullptr, &AlWaitDestroy, none},
        {&AlReceiveRun, &AlReceiveEnter, &AlReceiveDestroy, none},
    };
    CvFillStateRows(r.m_aStates, rows, kAlStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kAlSlots, &r.m_Root);
    for (int s = kAlPanicWalk; s <= kAlPanicFourthLine; ++s) {
        r.m_aStates[s].m_State.m_pParent = Al(kAlCheckTargetKilled);
        r.m_aStates[s].m_State.m_nDepth = 3;
    }
    KvStateTable(r.m_apPlaces, lib.m_Armed.m_apPlaces,
                 {{kAlPlaceCheckDeliverySuit, Al(kAlCheckDeliverySuit)}, {kAlPlaceReceiveMoney, Al(kAlReceiveMoney)}});
    r.m_Class.m_ppStates = r.m_apPlaces;
}

}  // namespace M06
