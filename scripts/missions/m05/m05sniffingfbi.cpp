// M05_M05_Sniffingfbi, the agent with a weakness: an M05 guard on a patrol path who, at the notify
// point of his path, walks to a pair of panties, sniffs them and puts them back. Once the level
// control tells him they are rigged, a sniff starts the infection countdown that leaves him dizzy
// 15 s later, watched by an event camera when he is out of view. A visitor in his check volume,
// or the teddy's noise while he patrols, sends him round the search point; the teddy also makes
// the panties his next errand.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humaneveryday.h"

#include <cstring>

namespace M05 {

namespace {

constexpr const char* kLineStrange = "/AllLevels/Oneliners/Generic/Guards/Audios/Strange/All_G_G_A_Strange_03G";
constexpr const char* kLineInteresting =
    "/AllLevels/Oneliners/Generic/Guards/Audios/StandDowns/Interesting/All_G_G_A_SD_Interest_01G";
constexpr const char* kLineSniffed = "/M05/Oneliners/FBIAgentSniffingPanties/M05_FBIASP_01FBIIn";
constexpr const char* kLineClean = "/M05/Oneliners/FBIAgentSniffingPanties/M05_FBIASP_02FBIIn";
// The event camera of the rigged sniff: its priority, length and type.
constexpr int32_t kSniffCameraPriority = 2;
constexpr float kSniffCameraSeconds = 20.0f;
constexpr int32_t kSniffCameraType = 4;

SSniffVars* SnVars(_ScriptState* ctx)
{
    return reinterpret_cast<SSniffVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* Sn(ESniffState s)
{
    return &g_Sniffingfbi.m_aStates[s].m_State;
}

_STATECONTROLLER* SnFollowPath()
{
    return &BasefuncInUse()->m_FollowPath.m_State;
}

void SnSetIdle(_ScriptState* ctx, _STATECONTROLLER* state)
{
    PcVars(ctx)->m_pIdleState = state;
}

void SnIdleLookAt(_ScriptState* ctx, bool on)
{
    uint32_t& f = PcVars(ctx)->m_lPerceptionFlags;
    f = on ? (f | kPcLookAtPerceived) : (f & ~kPcLookAtPerceived);
}

bool SnOwnsPanties(_ScriptState* ctx)
{
    const uint32_t panties = SnVars(ctx)->m_rPanties;
    return panties != 0 && BF_NATIVE(Item__Getowner)(panties) == BfOwnGeom(ctx);
}

void SnImports(_ScriptState* root)
{
    g_Guard.m_Class.m_pfnImports(root);
    uint32_t w[5] = {};
    for (uint32_t& x : w)
        ScriptSF::PortScriptInput(&x, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SSniffVars* v = SnVars(root);
    v->m_lUnused = w[0];
    v->m_rPanties = w[1];
    v->m_rPantiesPlace = w[2];
    v->m_rPantiesWaypoint = w[3];
    v->m_rSearchPointWaypoint = w[4];
}

void SnProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        const uint32_t level = PcVars(ctx)->m_StoredPerception.m_lLevel;
        switch (id) {
        case kScriptMsg_checkinsideenter:
            if (level <= 2) {
                KvHandlerChangeState(ctx, Sn(kSnInvestigateSearchPoint));
                return;
            }
            break;
        case kScriptMsg_waypointnotify:
            if (M05Word(payload, 1) == 1)
                KvHandlerChangeState(ctx, Sn(kSnInvestigateItem));
            return;
        case kScriptMsg_m05_pantiesrigged:
            SnVars(ctx)->m_bPantiesRigged = 1;
            return;
        case kScriptMsg_m05_playteddysound:
            if (level == 0 && PcVars(ctx)->m_pIdleState == SnFollowPath())
                KvHandlerChangeState(ctx, Sn(kSnInvestigateSearchPoint));
            SnSetIdle(ctx, Sn(kSnInvestigateItem));
            return;
        default:
            break;
        }
    }
    KvPassToClass(ctx, id, payload);
}

_FUNCTIONCONTROLLER* SnRootEnterOf()
{
    return &g_Sniffingfbi.m_RootEnter;
}

float SnRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&SnRootEnterOf>(ctx);
}

float SnRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(g_Guard.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SSniffVars* v = SnVars(ctx);
        v->m_iAnimSniffPanties = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/Sniff_Panties"));
        v->m_bPantiesRigged = 0;
        SnSetIdle(ctx, SnFollowPath());
    }
    KVN_RETURN();
    KVN_END();
}

float SnSearchPointEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    SnSetIdle(ctx, Sn(kSnInvestigateSearchPoint));
    KVN_RETURN();
    KVN_END();
}

float SnSearchPointRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmLineArgs) = {kLineStrange, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    BF_ARGS(SBfWaypointArgs) = {SnVars(ctx)->m_rSearchPointWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
    BF_ARGS(SHmLineArgs) = {kLineInteresting, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    SnSetIdle(ctx, SnFollowPath());
    KVN_CHANGE_STATE(SnFollowPath());
    KVN_END_RUN();
}

float SnItemEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    SnSetIdle(ctx, Sn(kSnInvestigateItem));
    KVN_RETURN();
    KVN_END();
}

// Left early with the panties in hand, he drops them; his idle look comes back in every case.
float SnItemDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    SnIdleLookAt(ctx, true);
    if (SnOwnsPanties(ctx))
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float SnItemRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), kPantiesStop);
    BF_ARGS(SBfWaypointArgs) = {SnVars(ctx)->m_rPantiesWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    SnSetIdle(ctx, SnFollowPath());
    CV_TURN_TO(SnVars(ctx)->m_rPanties, 0);
    if (BF_NATIVE(Scene__Getdistancebetweenobjects)(SnVars(ctx)->m_rPanties, SnVars(ctx)->m_rPantiesPlace) >
        kPantiesMoved) {
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), kPantiesFetchStop);
        BF_ARGS(SBfWaypointArgs) = {SnVars(ctx)->m_rPanties, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    BF_ARGS(SHmPickUpArgs) = {SnVars(ctx)->m_rPanties, 0, 0, 0};
    KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
    if (!BF_ARGS(SHmPickUpArgs).m_lResult) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    }
    // The camera's start forks its own thread and comes back at once: called here, it runs where a
    // queued call would, before the sniff.
    if (SnVars(ctx)->m_bPantiesRigged && !(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
        BF_ARGS(SBfEventCameraArgs) = {kSniffCameraPriority, kSniffCameraSeconds, 0, BfOwnGeom(ctx), kSniffCameraType,
                                       0, 0};
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    }
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    SnIdleLookAt(ctx, false);
    BF_ARGS(SBfAnimArgs) = {1, SnVars(ctx)->m_iAnimSniffPanties, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    SnIdleLookAt(ctx, true);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    BF_ARGS(SHmLineArgs) = {kLineSniffed, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    SnIdleLookAt(ctx, false);
    if (SnVars(ctx)->m_bPantiesRigged) {
        BfVars(ctx)->m_cPendingDamageKind = static_cast<int8_t>(kPantiesInfection);
        BF_ARGS(SBfSecondsArgs) = {kPantiesCountdown};
        KVN_CALL(BasefuncInUse()->m_BeginInfectionCountdown);
        BF_ARGS(SBfAnimRangeArgs) = {1, SnVars(ctx)->m_iAnimSniffPanties, 1.0f, kPantiesAlertFrame, 1.0f, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
        // The alert target set to none, no culprit for the dizziness to come; he is not knocked out
        // here (the library's SetAlertTarget also falls unconscious): the errand goes on.
        Alllevels_Basefunc_SetAlertTargetVars(ctx, 0);
        BF_ARGS(SBfAnimRangeArgs) = {1, SnVars(ctx)->m_iAnimSniffPanties, kPantiesAlertFrame, -1.0f, 1.0f, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    } else {
        BF_ARGS(SBfAnimArgs) = {1, SnVars(ctx)->m_iAnimSniffPanties, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        SnIdleLookAt(ctx, true);
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
        BF_ARGS(SHmLineArgs) = {kLineClean, 0};
        KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    }
    CV_TURN_TO(SnVars(ctx)->m_rPantiesPlace, 0);
    BF_ARGS(SHmPlaceAtArgs) = {1, SnVars(ctx)->m_rPanties, SnVars(ctx)->m_rPantiesPlace, 0};
    KVN_CALL(HumanEverydayInUse()->m_PlaceLeftHandItemAtObject);
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M05) SSniffRecords g_Sniffingfbi = {
    {g_Sniffingfbi.m_szName, sizeof(SSniffVars), 0, &g_Sniffingfbi.m_Root, nullptr, g_Sniffingfbi.m_apPlaces,
     &SnProcessMessage, nullptr, nullptr, &SnImports, nullptr, nullptr, nullptr, g_Sniffingfbi.m_aProperties},
    {&g_Sniffingfbi.m_RootRun, nullptr, nullptr, nullptr, g_Sniffingfbi.m_apFunctions, 1, 7, kSnSlots, nullptr,
     nullptr},
    {&SnRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SnRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {},
    {},
    {},
    "M05_M05_Sniffingfbi"};

_STATECONTROLLER* SniffState(ESniffState state)
{
    return state >= 0 && state < kSnStates ? Sn(state) : nullptr;
}

const char* SniffStateName(int state)
{
    static const char* const kNames[kSnStates] = {"InvestigateSearchPointState", "InvestigateItemState"};
    return state >= 0 && state < kSnStates ? kNames[state] : nullptr;
}

// The guard's table with the root's run and enter appended, the guard's places with the search
// point's state appended, the two states, the guard's property list with the five values after it.
void SniffingfbiUse(SLibraryRecords&)
{
    SSniffRecords& r = g_Sniffingfbi;
    const SCvSubclassStateRow rows[kSnStates] = {
        {&SnSearchPointRun, &SnSearchPointEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&SnItemRun, &SnItemEnter, &SnItemDestroy, KvFrameSize<KvNoLocals>()},
    };
    const uint16_t own[] = {MissionProp(kMpInt), MissionProp(kMpRef, 4)};
    M05GuardClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kSnSlots, r.m_aStates, rows,
                     kSnStates, sizeof(SSniffVars), r.m_aProperties, own, 2);
    KvStateTable(r.m_apPlaces, g_Guard.m_apPlaces, {{kSnPlaceSearchPoint, Sn(kSnInvestigateSearchPoint)}});
}

}  // namespace M05
