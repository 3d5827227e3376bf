// M12_M12_Sweepcontroller: on activate shares the sweep waypoints out among the listed guards, each
// told (m12_sweepcommand) how many to visit and where to start. Its claim state, which no message
// or state enters, waits for the class's claim marker and then assigns.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M12 {

namespace {

struct SSweepStatics {
    uint8_t savedStatic0;
};
KVN_SCRIPT_DATA(M12) SSweepStatics s_Sweep = {0};

SSweepVars* SwVars(_ScriptState* ctx)
{
    return reinterpret_cast<SSweepVars*>(ctx->m_pInstanceVars);
}

void SwInitialize()
{
    s_Sweep.savedStatic0 = 0;
}

void SwImports(_ScriptState* root)
{
    uint32_t values[2] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SwVars(root)->m_rSweepGuards = values[0];
    SwVars(root)->m_rSweepWaypoints = values[1];
}

void SwProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_activate)
        KvHandlerChangeState(ctx, &g_Sweep.m_AssignSweep);
}

float SwRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    KVN_CHANGE_STATE(&g_Sweep.m_Idle);
    KVN_END_RUN();
}

float SwIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kSweepIdleSleep);
    }
    KVN_END_RUN();
}

// Each guard's command, sent to the geom of its guard-base script. A listed geom without that
// script is skipped with one line (the others still get theirs).
void SwAssign(_ScriptState* ctx)
{
    const SSweepVars* v = SwVars(ctx);
    const int32_t g = PC_NATIVE(Zlist__Getcount)(v->m_rSweepGuards);
    const int32_t w = PC_NATIVE(Zlist__Getcount)(v->m_rSweepWaypoints);
    if (g <= 0 || w <= 0)
        return;
    for (int32_t i = 0; i < g; ++i) {
        const uint32_t guard = PC_NATIVE(Zlist__Getref)(v->m_rSweepGuards, static_cast<uint32_t>(i));
        const uint32_t handle = ScriptSF::FindScriptStateByRef(guard, "m12.m12_guardbase");
        _ScriptState* script = handle ? ScriptSF::GetAlienScriptState(handle) : nullptr;
        if (!script) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "Scripts: M12 sweep controller: guard %u has no m12.m12_guardbase script, skipped",
                         static_cast<unsigned>(guard));
            continue;
        }
        SSweepCommand command = SweepShare(v->m_rSweepWaypoints, g, w, i);
        ScriptSF::SendCommand(script->m_rGeom, kScriptMsg_m12_sweepcommand, &command, ctx->m_rGeom);
    }
    s_Sweep.savedStatic0 = 0;
}

float SwAssignSweepRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    SwAssign(ctx);
    KVN_CHANGE_STATE(&g_Sweep.m_Idle);
    KVN_END_RUN();
}

// Waits while another controller holds the marker, takes it (a non-zero byte of its own) and
// assigns.
float SwClaimSweeperRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (s_Sweep.savedStatic0 != 0) {
        KVN_SLEEP(kClaimRetry);
    }
    s_Sweep.savedStatic0 = static_cast<uint8_t>(ctx->m_rGeom & 0xFFu) ? static_cast<uint8_t>(ctx->m_rGeom & 0xFFu) : 1u;
    KVN_CHANGE_STATE(&g_Sweep.m_AssignSweep);
    KVN_END_RUN();
}

#define KVN_M12_SW_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
#define KVN_M12_SW_STATE_(run) {&g_Sweep.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Sweep.m_Root, nullptr}

}  // namespace

SSweepCommand SweepShare(uint32_t list, int32_t guards, int32_t waypoints, int32_t i)
{
    SSweepCommand c;
    std::memset(&c, 0, sizeof c);
    c.m_rWaypoints = list;
    if (guards <= 0 || waypoints <= 0)
        return c;
    const float share = static_cast<float>(waypoints) / static_cast<float>(guards);
    // Truncated through 64 bits (a count near the 32-bit end does not fit 32 once 1 is added),
    // then kept in 8.
    c.m_nVisits = static_cast<uint8_t>(static_cast<int64_t>(share + 1.0f));
    c.m_nStart = static_cast<uint8_t>(static_cast<int64_t>(share * static_cast<float>(i)));
    return c;
}

uint8_t& SweepClaimMarker()
{
    return s_Sweep.savedStatic0;
}

KVN_SCRIPT_DATA(M12) SSweepRecords g_Sweep = {
    {g_Sweep.m_szName, sizeof(SSweepVars), 0, &g_Sweep.m_Root, nullptr, nullptr, &SwProcessMessage, &SwInitialize,
     g_Sweep.m_aStatics, &SwImports, nullptr, nullptr, nullptr, g_Sweep.m_aProperties},
    {&g_Sweep.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_SW_DESC_(SwRootRun, kKvMinCallee),
    KVN_M12_SW_STATE_(m_IdleRun),
    KVN_M12_SW_DESC_(SwIdleRun, 0),
    KVN_M12_SW_STATE_(m_AssignSweepRun),
    KVN_M12_SW_DESC_(SwAssignSweepRun, kKvMinCallee),
    KVN_M12_SW_STATE_(m_ClaimSweeperRun),
    KVN_M12_SW_DESC_(SwClaimSweeperRun, kKvMinCallee),
    {{1u << 8, 0, &s_Sweep.savedStatic0}, {5, 0, nullptr}},
    {MissionProp(kMpRef, 2), kMpEnd},
    "M12_M12_Sweepcontroller"};

}  // namespace M12
