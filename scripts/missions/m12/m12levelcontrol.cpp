// M12_M12_Levelcontrol: registers the two targets, hides what appears later, lays the preset
// corpse down and marks it found five seconds on, completes the objectives as the targets die and
// shows the exit once both are dead, completes the mission on activate, sends each placed item
// to the x-ray machine, wakes the bomb responder when a bomb goes off near the reference point,
// and starts the showdown with the albino once. What it does not take goes on to the library's
// level control.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M12 {

namespace {

SLevelcontrolVars* M12LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

void M12LcImports(_ScriptState* root)
{
    uint32_t values[kLevelcontrolImports] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    static_assert(offsetof(SLevelcontrolVars, m_rBombResponder) - offsetof(SLevelcontrolVars, m_rExitAction) ==
                  4 * (kLevelcontrolImports - 1));
    std::memcpy(&M12LcVars(root)->m_rExitAction, values, sizeof values);
}

void M12LcCommand(_ScriptState* ctx, uint32_t target, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(target, id, payload, ctx->m_rGeom);
}

void M12LcScript(_ScriptState* ctx, uint32_t target, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendScriptCommand(target, id, payload, ctx->m_rGeom);
}

// Target two is looked at first, then target one; the exit shows whenever a target's death
// leaves both counted.
void M12LcKilled(_ScriptState* ctx, uint32_t killed)
{
    SLevelcontrolVars* v = M12LcVars(ctx);
    bool target = false;
    if (killed == v->m_rTargetTwo) {
        v->m_lLevelFlags |= kLcTargetTwoDead;
        PC_NATIVE(Silevelcontrol__Completeobjective)(2);
        target = true;
    }
    if (killed == v->m_rTargetOne) {
        v->m_lLevelFlags |= kLcTargetOneDead;
        PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        target = true;
    }
    constexpr uint32_t kBoth = kLcTargetOneDead | kLcTargetTwoDead;
    if (target && (v->m_lLevelFlags & kBoth) == kBoth)
        M12LcCommand(ctx, v->m_rExitAction, kScriptMsg_actionshow);
}

void M12LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M12LcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    const uint32_t w0 = words ? words[0] : 0u;
    switch (id) {
    case kScriptMsg_characterkilled:
        M12LcKilled(ctx, w0);
        return;
    case kScriptMsg_activate:
        PC_NATIVE(Silevelcontrol__Missioncompleted)();
        return;
    case kScriptMsg_itemplaced: {
        uint32_t scan[2] = {w0, PC_NATIVE(Item__Getowner)(w0)};
        M12LcScript(ctx, v->m_rXrayMachine, kScriptMsg_m12_doxray, scan);
        return;
    }
    case kScriptMsg_m12_bombexploded:
        if (PC_NATIVE(Scene__Getdistancebetweenobjects)(v->m_rBombReference, w0) < kBombWakeDistance)
            M12LcScript(ctx, v->m_rBombResponder, kScriptMsg_activate);
        return;
    case kScriptMsg_m12_startshowdown:
        KvHandlerChangeState(ctx, &g_Levelcontrol.m_Showdown);
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// The base's root entry, then the flags, the four objects hidden (a yield between two when the
// run's time is up), the corpse laid down and the two targets registered.
float M12LcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SLevelcontrolVars* v = M12LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        v->m_lLevelFlags = (v->m_lLevelFlags & ~kLcStartClear) | kLcShowdownPending;
        M12LcCommand(ctx, v->m_rExitAction, kScriptMsg_actionhide);
    }
    KVN_CHECK_TIMEOUT();
    M12LcCommand(ctx, M12LcVars(ctx)->m_rStartHiddenA, kScriptMsg_actionhide);
    KVN_CHECK_TIMEOUT();
    M12LcCommand(ctx, M12LcVars(ctx)->m_rShowdownDoor, kScriptMsg_actionhide);
    KVN_CHECK_TIMEOUT();
    {
        SLevelcontrolVars* v = M12LcVars(ctx);
        M12LcCommand(ctx, v->m_rStartHiddenB, kScriptMsg_actionhide);
        if (v->m_rPresetCorpse != 0)
            M12LcScript(ctx, v->m_rPresetCorpse, kScriptMsg_actordead);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rTargetOne, 1);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rTargetTwo, 2);
    }
    KVN_RETURN();
    KVN_END();
}

float M12LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    KVN_CALL(g_Levelcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

// The preset corpse's civilian script, or null.
_ScriptState* M12LcCorpseCivilian(uint32_t corpse)
{
    const uint32_t handle = ScriptSF::FindScriptStateByRef(corpse, "alllevels.civilian");
    _ScriptState* civilian = handle ? ScriptSF::GetAlienScriptState(handle) : nullptr;
    return civilian && civilian->m_pInstanceVars ? civilian : nullptr;
}

// Five seconds in, the preset corpse counts as found already; then it sleeps. A corpse without a
// civilian script is not marked (one line), and the idle state, which the kills are counted in,
// sleeps on.
float M12LcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (M12LcVars(ctx)->m_rPresetCorpse != 0) {
        KVN_SLEEP(kCorpseFoundAfter);
        {
            const uint32_t corpse = M12LcVars(ctx)->m_rPresetCorpse;
            _ScriptState* civilian = M12LcCorpseCivilian(corpse);
            if (civilian)
                CvVars(civilian)->m_nCivilianFlags |= kCvBodyCounted;
            else
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                             "Scripts: M12 level control: the preset corpse %u has no civilian script, not marked found",
                             static_cast<unsigned>(corpse));
        }
    }
    for (;;) {
        KVN_SLEEP(kIdleSleep);
    }
    KVN_END_RUN();
}

float M12LcShowdownEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_RETURN();
    KVN_END();
}

// Never runs: the enter has left already.
float M12LcShowdownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Leaving the showdown state starts the showdown: the albino is told once; the door is unlocked
// and shown, and the other object hidden, every time.
float M12LcShowdownDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        SLevelcontrolVars* v = M12LcVars(ctx);
        if (v->m_lLevelFlags & kLcShowdownPending) {
            M12LcScript(ctx, v->m_rTargetOne, kScriptMsg_m12_startshowdown);
            v->m_lLevelFlags &= ~kLcShowdownPending;
        }
        M12LcCommand(ctx, v->m_rShowdownDoor, kScriptMsg_msg_unlockdoor);
        M12LcCommand(ctx, v->m_rShowdownDoor, kScriptMsg_actionshow);
        M12LcCommand(ctx, v->m_rShowdownHidden, kScriptMsg_actionhide);
    }
    KVN_RETURN();
    KVN_END();
}

#define KVN_M12_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M12) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, g_Levelcontrol.m_apStates,
     &M12LcProcessMessage, nullptr, nullptr, &M12LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    KVN_M12_DESC_(M12LcRootRun, kKvMinCallee),
    KVN_M12_DESC_(M12LcRootEnter, 0),
    {&g_Levelcontrol.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M12_DESC_(M12LcIdleRun, 0),
    {&g_Levelcontrol.m_ShowdownRun, &g_Levelcontrol.m_ShowdownEnter, &g_Levelcontrol.m_ShowdownDestroy, nullptr, nullptr,
     2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M12_DESC_(M12LcShowdownRun, 0),
    KVN_M12_DESC_(M12LcShowdownEnter, kKvMinCallee),
    KVN_M12_DESC_(M12LcShowdownDestroy, 0),
    {&g_Levelcontrol.m_Showdown},
    {MissionProp(kMpRef, kLevelcontrolImports), kMpEnd},
    "M12_M12_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M12
