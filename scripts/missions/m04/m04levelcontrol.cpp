// M04_M04_Levelcontrol: the level's script-side controller. It keeps one word, the rehab target
// who is with the therapist now, which the rehab targets read and write on this script; the
// level's state lives in the engine's level control, which answers the level's natives. It has
// no handler of its own: every message goes on to the library's level control.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"

namespace M04 {

namespace {

SLevelcontrolVars* M4LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// The base's properties (it has none) and none of its own.
void M4LcImports(_ScriptState*) {}

// The base's root entry, then the class's own; then state1 for good.
float M4LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    M4LcVars(ctx)->m_Base.m_iLightDebugLine = -1;
    M4LcVars(ctx)->m_rTherapyPatient = 0;
    KVN_CHANGE_STATE(&g_Levelcontrol.m_State1);
    KVN_END_RUN();
}

float M4LcState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M04) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, nullptr, nullptr,
     nullptr, nullptr, &M4LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    {&M4LcRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Levelcontrol.m_State1Run, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    {&M4LcState1Run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {kMpEnd, 0},
    "M04_M04_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M04
