// Kvlib_TestMission (KVLIB): a mission controller derived from the level-control base class for the
// controllers' tests, and the car caller those tests run from a person's thread. Its root runs the base's start (lightDebugLine -1) and settles in its own
// state, whose run counts its runs and sleeps 0.1 s; it has no handler of its own, so every
// message reaches the base's class handler.
#include "scripts/library/kvlibmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptsection.h"
#include "scripts/library/controllers/car.h"
#include "scripts/library/controllers/levelcontrol.h"

#include <cstring>

namespace KvLib {

namespace {

float MissionRootRun(_ScriptState* ctx);
float MissionWorkRun(_ScriptState* ctx);

KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_MissionRootRun = {&MissionRootRun, kKvMinCallee, 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_MissionWorkRun = {&MissionWorkRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_MissionRoot = {&s_MissionRootRun, nullptr, nullptr, nullptr, nullptr,
                                                         1, 2, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_MissionWork = {&s_MissionWorkRun, nullptr, nullptr, nullptr, nullptr,
                                                         2, 2, 0, &s_MissionRoot, nullptr};
KVN_SCRIPT_DATA(KVLIB) uint16_t s_aMissionProperties[1] = {6};
KVN_SCRIPT_DATA(KVLIB) char s_szMission[] = "Kvlib_TestMission";

float CarCallerRun(_ScriptState* ctx);
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_CarCaller = {&CarCallerRun, KvFrameSize<STestCarCall>() < 64 ? 64 : KvFrameSize<STestCarCall>(), 0, 0, nullptr};

// The record goes to the callee's frame as the function's arguments, then the call by alien call.
float CarCallerRun(_ScriptState* ctx)
{
    KVN_BEGIN(STestCarCall, 128);
    std::memcpy(&reinterpret_cast<KvFrame<SCarMoveArgs>*>(self->m_Header.m_pCallee)->m_Locals, self->m_Locals.m_aRecord,
                sizeof self->m_Locals.m_aRecord);
    KVN_ALIEN_CALL(self->m_Locals.m_hScript, self->m_Locals.m_pFunction);
    KVN_RETURN();
    KVN_END();
}

float MissionRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (ctx->m_pInstanceVars)
        LevelcontrolVars(ctx)->m_iLightDebugLine = -1;
    KVN_CHANGE_STATE(&s_MissionWork);
    KVN_END_RUN();
}

float MissionWorkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        if (ctx->m_pInstanceVars)
            ++reinterpret_cast<STestMissionVars*>(ctx->m_pInstanceVars)->m_lRuns;
        KVN_SLEEP(0.1f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR g_TestMissionClass = {
    s_szMission, sizeof(STestMissionVars), 0,       &s_MissionRoot, nullptr, nullptr, nullptr,
    nullptr,     nullptr,                 nullptr, nullptr,        nullptr, nullptr, s_aMissionProperties};

_FUNCTIONCONTROLLER* TestCarCaller()
{
    return &s_CarCaller;
}

void TestMissionUse(SLevelcontrolRecords* base)
{
    g_TestMissionClass.m_pBase = base ? &base->m_Class : nullptr;
}

}  // namespace KvLib
