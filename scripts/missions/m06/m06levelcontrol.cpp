// M06_M06_Levelcontrol: registers the three targets, completes their objectives as they die (the
// fourth when both assassins are dead) and shows the exit once all three are; forwards the
// delivery of the money and, after it, the briefcase's pick-up to the leader; teases the living
// assassins from the delivery on; fails the mission when the politician dies and completes it at
// the exit. It answers the guards' outfit and the targets' state to the other classes' calls.
// What it does not take goes on to the library's level control.
#include "scripts/missions/m06/m06module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M06 {

namespace {

SLevelcontrolVars* M6LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// The scene gives target 2, target 3, target 1, the politician, the briefcase listener, the exit,
// the guard suit and the guard weapon template, in this order.
void M6LcImports(_ScriptState* root)
{
    uint32_t refs[8] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SLevelcontrolVars* v = M6LcVars(root);
    v->m_rTarget2 = refs[0];
    v->m_rTarget3 = refs[1];
    v->m_rTarget1 = refs[2];
    v->m_rPolitician = refs[3];
    v->m_rBriefcaseListener = refs[4];
    v->m_rExit = refs[5];
    v->m_rGuardSuit = refs[6];
    v->m_rGuardWeapon = refs[7];
}

bool M6IsTarget(const SLevelcontrolVars* v, uint32_t actor)
{
    return actor == v->m_rTarget1 || actor == v->m_rTarget2 || actor == v->m_rTarget3;
}

void M6CharacterKilled(_ScriptState* ctx, uint32_t killed)
{
    SLevelcontrolVars* v = M6LcVars(ctx);
    if (killed == 0)
        return;
    if (killed == v->m_rTarget2) {
        PC_NATIVE(Silevelcontrol__Completeobjective)(2);
        v->m_bTarget2Dead = 1;
    } else if (killed == v->m_rTarget3) {
        PC_NATIVE(Silevelcontrol__Completeobjective)(3);
        v->m_bTarget3Dead = 1;
    } else if (killed == v->m_rTarget1) {
        PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        v->m_bTarget1Dead = 1;
    } else if (killed == v->m_rPolitician) {
        KvHandlerChangeState(ctx, &g_Levelcontrol.m_MissionFailed);
        return;
    }
    if ((killed == v->m_rTarget2 || killed == v->m_rTarget3) && v->m_bTarget2Dead && v->m_bTarget3Dead)
        PC_NATIVE(Silevelcontrol__Completeobjective)(4);
    if (M6IsTarget(v, killed) && v->m_bTarget1Dead && v->m_bTarget2Dead && v->m_bTarget3Dead)
        ScriptSF::SendCommand(v->m_rExit, kScriptMsg_actionshow, nullptr, ctx->m_rGeom);
}

void M6LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M6LcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_characterkilled:
        M6CharacterKilled(ctx, words ? words[0] : 0u);
        return;
    case kScriptMsg_m06_briefcasepickedup:
        if (v->m_bMoneyDelivered) {
            ScriptSF::SendScriptCommand(v->m_rTarget1, kScriptMsg_m06_briefcasepickedup, nullptr, ctx->m_rGeom);
            ScriptSF::SendScriptCommand(v->m_rBriefcaseListener, kScriptMsg_m06_briefcasepickedup, nullptr,
                                        ctx->m_rGeom);
        }
        return;
    case kScriptMsg_m06_exit:
        PC_NATIVE(Silevelcontrol__Completeobjective)(5);
        PC_NATIVE(Silevelcontrol__Missioncompleted)();
        return;
    case kScriptMsg_m06_moneydelivered:
        v->m_bMoneyDelivered = 1;
        ScriptSF::SendScriptCommand(v->m_rTarget1, kScriptMsg_m06_moneydelivered, nullptr, ctx->m_rGeom);
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// The base's root entry, then the class's own: the flags cleared, the exit hidden, the targets
// numbered.
float M6LcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        SLevelcontrolVars* v = M6LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        v->m_bTarget3Dead = v->m_bTarget2Dead = v->m_bTarget1Dead = v->m_bMoneyDelivered = 0;
        ScriptSF::SendCommand(v->m_rExit, kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rTarget1, 1);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rTarget2, 2);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rTarget3, 3);
    }
    KVN_RETURN();
    KVN_END();
}

float M6LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(g_Levelcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_TeaseTargets);
    KVN_END_RUN();
}

// Each assassin in turn, a whole 30 to 44 seconds apart, from the delivery on; a dead one is
// skipped, the sleeps go on.
float M6TeaseTargetsRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (!M6LcVars(ctx)->m_bMoneyDelivered) {
        KVN_SLEEP(-7.0f);
    }
    for (;;) {
        KVN_SLEEP(static_cast<float>(PC_NATIVE(Engine__Randomrange)(30, 45)));
        if (!M6LcVars(ctx)->m_bTarget2Dead)
            ScriptSF::SendCommand(M6LcVars(ctx)->m_rTarget2, kScriptMsg_m06_tease, nullptr, ctx->m_rGeom);
        KVN_SLEEP(static_cast<float>(PC_NATIVE(Engine__Randomrange)(30, 45)));
        if (!M6LcVars(ctx)->m_bTarget3Dead)
            ScriptSF::SendCommand(M6LcVars(ctx)->m_rTarget3, kScriptMsg_m06_tease, nullptr, ctx->m_rGeom);
    }
    KVN_END_RUN();
}

float M6MissionFailedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(2.0f);
        PC_NATIVE(Silevelcontrol__Missionfailed)(kPoliticianDied);
    }
    KVN_END_RUN();
}

// The answers, run in the caller's thread with the level control's members.
float M6IsObjectiveTargetKilled(_ScriptState* ctx)
{
    KVN_BEGIN(SLcAnswer, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars ? M6LcVars(ctx)->m_bTarget2Dead : 0u;
    KVN_RETURN();
    KVN_END();
}
float M6IsObjective3TargetKilled(_ScriptState* ctx)
{
    KVN_BEGIN(SLcAnswer, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars ? M6LcVars(ctx)->m_bTarget3Dead : 0u;
    KVN_RETURN();
    KVN_END();
}
float M6IsMoneyDelivered(_ScriptState* ctx)
{
    KVN_BEGIN(SLcAnswer, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars ? M6LcVars(ctx)->m_bMoneyDelivered : 0u;
    KVN_RETURN();
    KVN_END();
}
// F1 answers the guards' suit.
float M6F1(_ScriptState* ctx)
{
    KVN_BEGIN(SLcAnswer, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars ? M6LcVars(ctx)->m_rGuardSuit : 0u;
    KVN_RETURN();
    KVN_END();
}
// GetGuardSuit answers the guards' weapon template, as its callers use it.
float M6GetGuardSuit(_ScriptState* ctx)
{
    KVN_BEGIN(SLcAnswer, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars ? M6LcVars(ctx)->m_rGuardWeapon : 0u;
    KVN_RETURN();
    KVN_END();
}

#define KVN_M6_DESC_(fn, Locals, callee) {&fn, (callee) > KvFrameSize<Locals>() ? (callee) : KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M06) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, g_Levelcontrol.m_apStates,
     &M6LcProcessMessage, nullptr, nullptr, &M6LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 1, 2, kLcSlots, nullptr,
     nullptr},
    KVN_M6_DESC_(M6LcRootRun, KvNoLocals, kKvMinCallee),
    KVN_M6_DESC_(M6LcRootEnter, KvNoLocals, 0),
    {&g_Levelcontrol.m_TeaseTargetsRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2, kLcSlots,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M6_DESC_(M6TeaseTargetsRun, KvNoLocals, 0),
    {&g_Levelcontrol.m_MissionFailedRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2, kLcSlots,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M6_DESC_(M6MissionFailedRun, KvNoLocals, 0),
    KVN_M6_DESC_(M6IsObjectiveTargetKilled, SLcAnswer, 0),
    KVN_M6_DESC_(M6IsObjective3TargetKilled, SLcAnswer, 0),
    KVN_M6_DESC_(M6IsMoneyDelivered, SLcAnswer, 0),
    KVN_M6_DESC_(M6F1, SLcAnswer, 0),
    KVN_M6_DESC_(M6GetGuardSuit, SLcAnswer, 0),
    {&g_Levelcontrol.m_IsObjectiveTargetKilled, &g_Levelcontrol.m_F1, &g_Levelcontrol.m_RootRun,
     &g_Levelcontrol.m_RootEnter},
    {&g_Levelcontrol.m_MissionFailed},
    {MissionProp(kMpRef, 8), kMpEnd},
    "M06_M06_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M06
