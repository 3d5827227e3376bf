// Kvlib_WalkStarter (KVLIB): sends twenty characters of the base-function class along their
// waypoint lists. Its values are twenty character REFs, then twenty list REFs; at 0.5 s of game
// time it runs each character's FollowExternalWaypoints on its list from that character's own
// script, as a level's own class would, with the class's idle state (state11) to return to when
// the one-way path ends, and then suspends.
#include "scripts/library/kvlibmodule.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefunc.h"

#include <cstring>

namespace KvLib {

namespace {

constexpr float kSetOff = 0.5f;

struct SStarterVars {
    uint32_t m_arWalkers[kStreetWalkers];
    uint32_t m_arLists[kStreetWalkers];
};

float StarterRootRun(_ScriptState* ctx);
float StarterRun(_ScriptState* ctx);
void StarterImports(_ScriptState* root);

KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_StarterRootRun = {&StarterRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_StarterRun = {&StarterRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_StarterRoot = {&s_StarterRootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_StarterWork = {&s_StarterRun, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_StarterRoot, nullptr};
KVN_SCRIPT_DATA(KVLIB) uint16_t s_aStarterProperties[2] = {(2 * kStreetWalkers << 3) | 5, 6};
KVN_SCRIPT_DATA(KVLIB) char s_szStarter[] = "Kvlib_WalkStarter";

void StarterImports(_ScriptState* root)
{
    SStarterVars v = {};
    for (uint32_t& r : v.m_arWalkers)
        ScriptSF::PortScriptInput(&r, 4);
    for (uint32_t& r : v.m_arLists)
        ScriptSF::PortScriptInput(&r, 4);
    if (root && root->m_pInstanceVars)
        std::memcpy(root->m_pInstanceVars, &v, sizeof v);
}

// The root enters the working state at once (its sleeps then hold).
float StarterRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_StarterWork);
    KVN_END_RUN();
}

float StarterRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(kSetOff);
    if (ctx->m_pInstanceVars && BasefuncInUse()) {
        SStarterVars v;
        std::memcpy(&v, ctx->m_pInstanceVars, sizeof v);
        for (int i = 0; i < kStreetWalkers; ++i) {
            const uint32_t found = ScriptSF::FindScriptStateByRef(v.m_arWalkers[i], "alllevels.basefunc");
            _ScriptState* walker = found ? ScriptSF::GetAlienScriptState(found) : nullptr;
            if (!walker)
                continue;
            SBfExternalWaypointsArgs go{v.m_arLists[i], &BasefuncInUse()->m_State11.m_State};
            const bool idle = walker->m_pFirstCall == nullptr;
            BfCallNow(walker, &BasefuncInUse()->m_FollowExternalWaypoints, go);
            // The state change is queued on the walker's thread: wake it as a delivered message
            // would, keeping what is left of its sleep for after the queue.
            if (idle && walker->m_pFirstCall && walker->m_pThread) {
                const float left = walker->m_pThread->GetSleepTimeLeft();
                static_cast<ScriptQueuedCall*>(walker->m_pFirstCall)->m_fWait = left < 0.0f ? -1.0f : left;
                walker->m_pThread->Sleep(0.0f);
            }
        }
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR g_WalkStarter = {s_szStarter, sizeof(SStarterVars), 0, &s_StarterRoot, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, &StarterImports, nullptr,
                                                          nullptr, nullptr, s_aStarterProperties};

}  // namespace KvLib
