// M00_M00_Levelcontrol: names the mission's target, plays the four-part briefing when the player
// first enters the guarded area (alerting the gate guard), completes the two objectives when
// their characters die, switches the scenery for the blast and the blackout, pushes the physics
// object, shows the crate tip and completes the mission at the exit. What it does not take goes
// on to the library's level control.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M00 {

namespace {

SLevelcontrolVars* M0LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

SBriefingVars* M0Briefing(_ScriptState* ctx)
{
    return reinterpret_cast<SBriefingVars*>(ctx->m_pStateVars);
}

void M0LcImports(_ScriptState* root)
{
    uint32_t refs[8] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SLevelcontrolVars* v = M0LcVars(root);
    v->m_rTarget = refs[0];
    v->m_rSecondTarget = refs[1];
    v->m_rGateGuard = refs[2];
    v->m_rPhysicsObject = refs[3];
    v->m_rBlastList = refs[4];
    v->m_rBlastRemoved = refs[5];
    v->m_rBlastShown = refs[6];
    v->m_rBlackoutList = refs[7];
}

// m00_physicstweak: n from 5 to 14, an angle of -n below 10 and n from 10 on.
void M0PhysicsTweak(_ScriptState* ctx)
{
    const uint32_t object = M0LcVars(ctx)->m_rPhysicsObject;
    const int32_t n = PC_NATIVE(Engine__Randomrange)(5, 15);
    // Turned in float: a draw outside 5..14 (an answer the native never gives) must not overflow.
    const float angle = n < 10 ? -static_cast<float>(n) : static_cast<float>(n);
    ScriptSF::SendCommand(object, kScriptMsg_activate, nullptr, ctx->m_rGeom);
    float zero[3] = {1.0f, 1.0f, 1.0f};
    PC_NATIVE(Math__Vreset)(zero);
    PC_NATIVE(Physics__Setvelocity)(object, 0.0f, 0.0f, angle, zero);
}

void M0Blast(_ScriptState* ctx)
{
    const SLevelcontrolVars* v = M0LcVars(ctx);
    PC_NATIVE(Zgeom__Makeactive)(v->m_rBlastShown);
    PC_NATIVE(Zgeom__Makeinactive)(v->m_rBlastRemoved);
    for (int32_t i = PC_NATIVE(Zlist__Getcount)(v->m_rBlastList) - 1; i >= 0; --i)
        PC_NATIVE(Zgeom__Makeinactive)(PC_NATIVE(Zlist__Getref)(v->m_rBlastList, static_cast<uint32_t>(i)));
}

void M0LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M0LcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_itemwatch: {
        uint32_t watch[2] = {words ? words[0] : 0u, words ? words[1] : 0u};
        ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_m00_itemwatch, watch, ctx->m_rGeom);
        return;
    }
    case kScriptMsg_characterkilled: {
        const uint32_t killed = words ? words[0] : 0u;
        if (killed != 0 && killed == v->m_rTarget)
            PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        else if (killed != 0 && killed == v->m_rSecondTarget)
            PC_NATIVE(Silevelcontrol__Completeobjective)(2);
        return;
    }
    case kScriptMsg_checkinsideenter:
        if (!v->m_bBriefingStarted) {
            v->m_bBriefingStarted = 1;
            ScriptSF::SendCommand(v->m_rGateGuard, kScriptMsg_m00_triggergateguardbackup, nullptr, ctx->m_rGeom);
            KvHandlerChangeState(ctx, &g_Levelcontrol.m_Briefing);
        }
        return;
    case kScriptMsg_breakutilbox:
    case kScriptMsg_utilboxrepaired: {
        uint32_t zero = 0;
        PC_NATIVE(Zlist__Sendeventtolist)(v->m_rBlackoutList, _ZSC_EVENT{id, &zero});
        return;
    }
    case kScriptMsg_tk3explodebomb:
        M0Blast(ctx);
        return;
    case kScriptMsg_m00_tkincontrolroom:
        ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m00_showdropcratetip, nullptr,
                              ctx->m_rGeom);
        return;
    case kScriptMsg_m00_physicstweak:
        M0PhysicsTweak(ctx);
        return;
    case kScriptMsg_m00_exit:
        PC_NATIVE(Silevelcontrol__Missioncompleted)();
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

void M0BriefingMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    const auto* words = static_cast<const uint32_t*>(payload);
    if (id == kScriptMsg_msg_soundnotifystopped && words && ctx->m_pStateVars && words[0] == M0Briefing(ctx)->m_hSound) {
        M0Briefing(ctx)->m_bPartPlaying = 0;
        return;
    }
    KvPassOn(ctx, &g_Levelcontrol.m_Briefing, id, payload);
}

float M0LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // The base's root entry, then the class's own.
    M0LcVars(ctx)->m_Base.m_iLightDebugLine = -1;
    M0LcVars(ctx)->m_bBriefingStarted = 0;
    PC_NATIVE(Silevelcontrol__Settargetnum)(M0LcVars(ctx)->m_rTarget, 1);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

float M0LcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float M0BriefingEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M0Briefing(ctx)->m_bPartPlaying = 0;
    M0Briefing(ctx)->m_iPart = 1;
    KVN_RETURN();
    KVN_END();
}

// One part at a time, checked once a second. A part whose sound did not start (handle 0) would
// never report its end: it counts as ended at the next check. A part number no briefing has (a
// loaded save's) ends the briefing as the last part's end does.
float M0BriefingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        if (M0Briefing(ctx)->m_iPart < 1 || M0Briefing(ctx)->m_iPart > kBriefingParts) {
            KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
        }
        if (M0Briefing(ctx)->m_bPartPlaying) {
            KVN_SLEEP(1.0f);
            if (M0Briefing(ctx)->m_hSound == 0)
                M0Briefing(ctx)->m_bPartPlaying = 0;
            continue;
        }
        {
            SBriefingVars* b = M0Briefing(ctx);
            const int32_t part = b->m_iPart;
            b->m_hSound = PC_NATIVE(Audio__Playlocaleresource2D)(kBriefingLines[part - 1]);
            if (part == 2)
                ScriptSF::SendScriptCommand(M0LcVars(ctx)->m_rTarget, kScriptMsg_m00_swingkingpip, nullptr,
                                            ctx->m_rGeom);
            b->m_bPartPlaying = 1;
            b->m_iPart = part + 1;
            PC_NATIVE(Audio__Setnotifytarget)(ctx->m_rGeom, b->m_hSound);
        }
    }
    KVN_END_RUN();
}

float M0BriefingDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ScriptSF::SendScriptCommand(M0LcVars(ctx)->m_rGateGuard, kScriptMsg_m00_missionbriefingdone, nullptr, ctx->m_rGeom);
    KVN_RETURN();
    KVN_END();
}

#define KVN_M0_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M00) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), sizeof(SBriefingVars), &g_Levelcontrol.m_Root, nullptr,
     g_Levelcontrol.m_apStates, &M0LcProcessMessage, nullptr, nullptr, &M0LcImports, nullptr, nullptr, nullptr,
     g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    KVN_M0_DESC_(M0LcRootRun, kKvMinCallee),
    {&g_Levelcontrol.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M0_DESC_(M0LcIdleRun, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_BriefingRun, &g_Levelcontrol.m_BriefingEnter, &g_Levelcontrol.m_BriefingDestroy,
     &M0BriefingMessages, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M0_DESC_(M0BriefingRun, kKvMinCallee),
    KVN_M0_DESC_(M0BriefingEnter, KvFrameSize<KvNoLocals>()),
    KVN_M0_DESC_(M0BriefingDestroy, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_Briefing},
    {MissionProp(kMpRef, 8), kMpEnd},
    "M00_M00_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M00
