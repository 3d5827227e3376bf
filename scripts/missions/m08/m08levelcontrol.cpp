// M08_M08_Levelcontrol: keeps the mission's three objectives (the target's death, the six gang
// members counted on screen in the order they die, the pictures parcel held), shows the exit
// action while all three are done, shows the delivery prompt while the watched item is carried
// and tells the target's script when it is placed, plays the microwave oven's sounds, completes
// the mission at the exit and carries the two-trigger zombie sequence. What it does not take goes
// on to the library's level control.
#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M08 {

namespace {

SLevelcontrolVars* M8LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// Eighteen 32-bit values in the scene's order (9, 10 and 12 are read and kept, unused).
void M8LcImports(_ScriptState* root)
{
    uint32_t words[18] = {};
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    static_assert(sizeof words == offsetof(SLevelcontrolVars, m_iGangMembersDead) - offsetof(SLevelcontrolVars, m_rTarget));
    std::memcpy(&M8LcVars(root)->m_rTarget, words, sizeof words);
}

void M8ActionShown(_ScriptState* ctx, uint32_t action, bool shown)
{
    ScriptSF::SendCommand(action, shown ? kScriptMsg_actionshow : kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
}

// The exit action while the gang, the target and the pictures are all done; hidden otherwise.
void M8UpdateActionVisibility(_ScriptState* ctx)
{
    const SLevelcontrolVars* v = M8LcVars(ctx);
    M8ActionShown(ctx, v->m_rExitAction, v->m_bGangDead && v->m_bTargetDead && v->m_bPicturesHeld);
}

// The class's first virtual function: one more gang member dead, its text in the order of deaths.
float M8RegisterBoatGangMemberDead(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        SLevelcontrolVars* v = M8LcVars(ctx);
        PC_NATIVE(Osd__Addtickoffmark)();
        const int32_t n = v->m_iGangMembersDead;
        v->m_iGangMembersDead = n + 1;
        if (n >= 0 && n < kGangMembers)
            PC_NATIVE(Silevelcontrol__Changeobjectivetext)(2, kGangObjectiveTexts[n]);
        if (n == kGangMembers - 1) {
            PC_NATIVE(Silevelcontrol__Completeobjective)(2);
            v->m_bGangDead = 1;
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Through the instance's table, so that a class derived from this one could put its own there.
void M8CallRegister(_ScriptState* ctx)
{
    _FUNCTIONCONTROLLER* f = &g_Levelcontrol.m_RegisterBoatGangMemberDead;
    if (ctx->m_ppFunctions == g_Levelcontrol.m_apFunctions && g_Levelcontrol.m_apFunctions[0])
        f = g_Levelcontrol.m_apFunctions[0];
    KvHandlerCall(ctx, f);
}

void M8CharacterKilled(_ScriptState* ctx, uint32_t killed)
{
    SLevelcontrolVars* v = M8LcVars(ctx);
    bool counted = false;
    for (int i = 0; i < kGangMembers && !counted; ++i) {
        if (killed == v->m_arGangMembers[i] && !v->m_abGangMemberDead[i]) {
            v->m_abGangMemberDead[i] = 1;
            M8CallRegister(ctx);
            counted = true;
        }
    }
    if (!counted && killed == v->m_rTarget) {
        PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        v->m_bTargetDead = 1;
    }
    M8UpdateActionVisibility(ctx);
}

void M8LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M8LcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    const uint32_t w0 = words ? words[0] : 0u;
    switch (id) {
    case kScriptMsg_characterkilled:
        M8CharacterKilled(ctx, w0);
        return;
    case kScriptMsg_itemwatch:
        // The item, then the state: 0 picked up, 1 put down.
        if (words && w0 == v->m_rDeliveredItem && (words[1] == 0 || words[1] == 1))
            M8ActionShown(ctx, v->m_rDeliveryAction, words[1] == 0);
        return;
    case kScriptMsg_itemplaced:
        if (words && w0 == v->m_rDeliveredItem) {
            M8ActionShown(ctx, v->m_rDeliveryAction, false);
            PC_NATIVE(Item__Enablepickup)(w0, 0);
            PC_NATIVE(Item__Setforceunpickablebytk)(w0, 1);
            ScriptSF::SendScriptCommand(v->m_rTarget, kScriptMsg_itemplaced, nullptr, ctx->m_rGeom);
        }
        return;
    case kScriptMsg_m08_pickuppictures:
        PC_NATIVE(Silevelcontrol__Completeobjective)(3);
        v->m_bPicturesHeld = 1;
        M8UpdateActionVisibility(ctx);
        return;
    case kScriptMsg_m08_droppictures:
        PC_NATIVE(Silevelcontrol__Uncompleteobjective)(3);
        v->m_bPicturesHeld = 0;
        M8UpdateActionVisibility(ctx);
        return;
    case kScriptMsg_m08_startmicro:
        v->m_hMicrowaveSound = PC_NATIVE(Audio__Playsound3D)(static_cast<int32_t>(v->m_rMicrowaveStartSound),
                                                             v->m_rMicrowavePosition);
        return;
    case kScriptMsg_m08_stopmicro:
        // Handle 0 (nothing playing) is stopped too: the native ignores it.
        PC_NATIVE(Audio__Stopsound)(v->m_hMicrowaveSound);
        v->m_hMicrowaveSound = PC_NATIVE(Audio__Playsound3D)(static_cast<int32_t>(v->m_rMicrowaveStopSound),
                                                             v->m_rMicrowavePosition);
        return;
    case kScriptMsg_m08_exit:
        PC_NATIVE(Silevelcontrol__Missioncompleted)();
        return;
    case kScriptMsg_m08_trigger2:
        v->m_bZombieArmed = 1;
        return;
    case kScriptMsg_m08_trigger1:
        if (v->m_bZombieArmed)
            ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_cheatzombie, nullptr, ctx->m_rGeom);
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// The base's root entry, then the class's own start.
float M8LcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        SLevelcontrolVars* v = M8LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        v->m_iGangMembersDead = 0;
        v->m_hMicrowaveSound = 0;
        v->m_bZombieArmed = v->m_bGangDead = v->m_bTargetDead = v->m_bPicturesHeld = 0;
        for (uint8_t& dead : v->m_abGangMemberDead)
            dead = 0;
        M8ActionShown(ctx, v->m_rExitAction, false);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rTarget, 1);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_arGangMembers[kGangMembers - 1], 2);
        PC_NATIVE(Item__Setvisibletonpcs)(v->m_rHiddenItem1, 0);
        PC_NATIVE(Item__Setvisibletonpcs)(v->m_rHiddenItem2, 0);
        M8ActionShown(ctx, v->m_rDeliveryAction, false);
    }
    KVN_RETURN();
    KVN_END();
}

float M8LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    ctx->m_ppFunctions = g_Levelcontrol.m_apFunctions;
    KVN_CALL(g_Levelcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

float M8LcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

#define KVN_M8_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M08) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, nullptr,
     &M8LcProcessMessage, nullptr, nullptr, &M8LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 1, 2, kLcSlots, nullptr,
     nullptr},
    KVN_M8_DESC_(M8LcRootRun, kKvMinCallee),
    KVN_M8_DESC_(M8LcRootEnter, KvFrameSize<KvNoLocals>()),
    KVN_M8_DESC_(M8RegisterBoatGangMemberDead, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_IdleRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2, kLcSlots,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M8_DESC_(M8LcIdleRun, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_RegisterBoatGangMemberDead, &g_Levelcontrol.m_RootRun, &g_Levelcontrol.m_RootEnter},
    // The refs, 9 and 10 (unused), the delivered item, 12 (unused), four refs, the two sounds.
    {MissionProp(kMpRef, 8), MissionProp(kMpInt, 2), MissionProp(kMpRef), MissionProp(kMpInt), MissionProp(kMpRef, 4),
     MissionProp(kMpInt, 2), kMpEnd},
    "M08_M08_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M08
