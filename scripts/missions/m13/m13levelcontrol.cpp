// M13_M13_Levelcontrol: three seconds after the start it tells every character within 100000
// units that the player, in the suit he wears, is their fight target; woken, it does so again
// three seconds later. It keeps no objectives and has no handler of its own: every message goes
// on to the library's level control.
#include "scripts/missions/m13/m13module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M13 {

namespace {

// The base's properties (it has none) and none of its own.
void M13LcImports(_ScriptState*) {}

// The base's start: no light debug line.
float M13LcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars)
        LevelcontrolVars(ctx)->m_iLightDebugLine = -1;
    KVN_RETURN();
    KVN_END();
}

float M13LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    KVN_CALL(g_Levelcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_AnnounceTarget);
    KVN_END_RUN();
}

float M13LcAnnounceTargetRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kAnnounceDelay);
        {
            SSetTargetMsg target{PC_NATIVE(Silevelcontrol__Gettesker)(), PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)()};
            PC_NATIVE(Actorcommunication__Sendrangedmessage)(ctx->m_rGeom, kAnnounceRange,
                                                             _ZSC_EVENT{kScriptMsg_settarget, &target});
        }
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M13) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, nullptr, nullptr,
     nullptr, nullptr, &M13LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 1, 2, 2, nullptr, nullptr},
    {&M13LcRootRun, kKvMinCallee, 0, 0, nullptr},
    {&M13LcRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&g_Levelcontrol.m_AnnounceTargetRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2, 2,
     &g_Levelcontrol.m_Root, nullptr},
    {&M13LcAnnounceTargetRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&g_Levelcontrol.m_RootRun, &g_Levelcontrol.m_RootEnter},
    {kMpEnd, 0},
    "M13_M13_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M13
