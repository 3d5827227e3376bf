// Hideout_Hideout_Levelcontrol: at its start the items on display in both lists are brought in
// line with what the player owns, the first list wholly before the second (ammunition is judged
// by the weapons examined before it); "ho_leavehideout" completes the hideout scene.
#include "scripts/missions/hideout/hideoutmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "scripts/missions/missionframe.h"

namespace Hideout {

namespace {

// Import stores two list references in the instance variables, the root state passes each list
// once to the item check, and control then moves to an idle state that only sleeps. From there the
// class acts through its message handler alone. The record near the end ties these functions
// together, and LevelcontrolUse links it to the library's base class.
SLevelcontrolVars* HoLcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

void HoLcImports(_ScriptState* root)
{
    // Both words are read before root is tested, so the same eight bytes are taken whether or not
    // there are variables to hold them.
    uint32_t lists[2] = {};
    ScriptSF::PortScriptInput(&lists[0], 4);
    ScriptSF::PortScriptInput(&lists[1], 4);
    if (root && root->m_pInstanceVars) {
        HoLcVars(root)->m_rItemsA = lists[0];
        HoLcVars(root)->m_rItemsB = lists[1];
    }
}

void HoLcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_ho_leavehideout) {
        // The return below keeps this message from the base class; every other id goes on to it.
        PC_NATIVE(Silevelcontrol__Missioncompleted)();
        return;
    }
    KvPassToClass(ctx, id, payload);
}

float HoLcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Tested again after each sleep, so the lists are not read until the variables exist.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // The base's root entry, then both lists.
    HoLcVars(ctx)->m_Base.m_iLightDebugLine = -1;
    CheckCustomWeaponStates(ctx, HoLcVars(ctx)->m_rItemsA);
    CheckCustomWeaponStates(ctx, HoLcVars(ctx)->m_rItemsB);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

float HoLcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

}  // namespace

void CheckCustomWeaponStates(_ScriptState*, uint32_t list)
{
    // A list of three asks for the count four times, an empty one once. With 11, 12, 13 listed and
    // 12 not owned, 12 is skipped and 13 still checked.
    for (int32_t i = 0; i < PC_NATIVE(Zlist__Getcount)(list); ++i) {
        const uint32_t item = PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i));
        if (PC_NATIVE(Holevelcontrol__Hideoutcheckitem)(item))
            PC_NATIVE(Holevelcontrol__Checkcustomweaponstate)(item);
    }
}

// The property list's two references must match the two reads in HoLcImports.
KVN_SCRIPT_DATA(HIDEOUT) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, nullptr,
     &HoLcProcessMessage, nullptr, nullptr, &HoLcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    {&HoLcRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Levelcontrol.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    {&HoLcIdleRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {MissionProp(kMpRef, 2), kMpEnd},
    "Hideout_Hideout_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace Hideout
