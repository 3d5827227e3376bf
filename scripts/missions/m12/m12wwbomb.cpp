// M12_M12_Wwbombcontroller, the west-wing bomb: hidden from characters at start; activated (again
// and again, each time from the start) it blows its bomb up, switches the blast's objects, throws
// the player forward, plays the explosion at each of its spots, deactivates its target, activates
// its list and starts the level's high noon.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M12 {

namespace {

SWwbombVars* WbVars(_ScriptState* ctx)
{
    return reinterpret_cast<SWwbombVars*>(ctx->m_pInstanceVars);
}

// The reading order matches the property list in g_Wwbomb: four references, the sound's integer,
// then three references. A field added here needs its property at the same place there.
void WbImports(_ScriptState* root)
{
    SWwbombVars v{};
    ScriptSF::PortScriptInput(&v.m_rWwBomb, 4);
    ScriptSF::PortScriptInput(&v.m_rActivateList, 4);
    ScriptSF::PortScriptInput(&v.m_rDeactivateTarget, 4);
    ScriptSF::PortScriptInput(&v.m_rSoundSpots, 4);
    ScriptSF::PortScriptInput(&v.m_iExplosionSound, 4);
    ScriptSF::PortScriptInput(&v.m_rMakeActiveTarget, 4);
    ScriptSF::PortScriptInput(&v.m_rMakeInactiveTargetA, 4);
    ScriptSF::PortScriptInput(&v.m_rMakeInactiveTargetB, 4);
    if (root && root->m_pInstanceVars)
        *WbVars(root) = v;
}

void WbProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    // Activation is taken in any state once the instance variables exist; before that it is
    // dropped, not kept for later.
    if (ctx->m_pInstanceVars && id == kScriptMsg_activate)
        KvHandlerChangeState(ctx, &g_Wwbomb.m_DetonateBomb);
}

float WbRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The bomb's reference is read from the instance variables, so the state waits for them before
    // it hides the bomb.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    PC_NATIVE(Item__Setvisibletonpcs)(WbVars(ctx)->m_rWwBomb, 0);
    KVN_CHANGE_STATE(&g_Wwbomb.m_Idle);
    KVN_END_RUN();
}

// Nothing happens on waking; the message handler is what leads out of this state.
float WbIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kWwbombIdleSleep);
    }
    KVN_END_RUN();
}

// Has no sleep between spots, so the sounds are all started in one go. An empty list plays
// nothing.
void PlaySoundAtEachListedObject(_ScriptState* ctx)
{
    const SWwbombVars* v = WbVars(ctx);
    const int32_t n = PC_NATIVE(Zlist__Getcount)(v->m_rSoundSpots);
    for (int32_t i = 0; i < n; ++i)
        PC_NATIVE(Audio__Playsound3D)(v->m_iExplosionSound,
                                      PC_NATIVE(Zlist__Getref)(v->m_rSoundSpots, static_cast<uint32_t>(i)));
}

// Despite the name, the command goes to m_rDeactivateTarget and not to m_rWwBomb. The target is
// optional: a zero reference sends nothing.
void DeactivateBomb(_ScriptState* ctx)
{
    if (WbVars(ctx)->m_rDeactivateTarget)
        ScriptSF::SendCommand(WbVars(ctx)->m_rDeactivateTarget, kScriptMsg_deactivate, nullptr, ctx->m_rGeom);
}

// Sends activate to each entry of the list, with this controller's object as the sender; m_rWwBomb
// is not addressed here.
void ActivateBombs(_ScriptState* ctx)
{
    const uint32_t list = WbVars(ctx)->m_rActivateList;
    const int32_t n = PC_NATIVE(Zlist__Getcount)(list);
    for (int32_t i = 0; i < n; ++i)
        ScriptSF::SendCommand(PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i)), kScriptMsg_activate, nullptr,
                              ctx->m_rGeom);
}

// Runs in three steps parted by two sleeps: the blast with the switches and the fall, then the
// sounds, then the messages and the high noon. The helpers fetch the variables afresh from ctx, so
// no pointer has to last through a sleep.
float WbDetonateBombRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The hold spans the explosion command and the scene switches. It is released before the first
    // sleep, so keep sleeps and early exits out of this stretch or the release would be delayed or
    // missed.
    KvHold(ctx, true);
    {
        const SWwbombVars* v = WbVars(ctx);
        ScriptSF::SendCommand(v->m_rWwBomb, kScriptMsg_tk3explodebombnodelay, nullptr, ctx->m_rGeom);
        // Each of the three switch targets is optional on its own; a zero reference skips just
        // that one.
        if (v->m_rMakeActiveTarget)
            PC_NATIVE(Scene__Makeactive)(v->m_rMakeActiveTarget);
        if (v->m_rMakeInactiveTargetA)
            PC_NATIVE(Scene__Makeinactive)(v->m_rMakeInactiveTargetA);
        if (v->m_rMakeInactiveTargetB)
            PC_NATIVE(Scene__Makeinactive)(v->m_rMakeInactiveTargetB);
    }
    KvHold(ctx, false);
    PC_NATIVE(M12Levelcontrol__Teskerfallforward)();
    KVN_SLEEP(kWwbombSoundAfter);
    PlaySoundAtEachListedObject(ctx);
    KVN_SLEEP(kWwbombActivateAfter);
    DeactivateBomb(ctx);
    ActivateBombs(ctx);
    PC_NATIVE(M12Levelcontrol__Sionhighnoon)();
    // Back to idle with nothing recorded about the blast, so the next activation runs the whole
    // sequence again.
    KVN_CHANGE_STATE(&g_Wwbomb.m_Idle);
    KVN_END_RUN();
}

// The frame size is fixed to KvNoLocals, which suits all three functions here. One that gains
// locals needs an entry sized for its own type.
#define KVN_M12_WB_DESC_(fn) {&fn, KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
// Takes the name of a descriptor member of g_Wwbomb, not of a function, and links the state to
// m_Root; the root's own entry is written out because it has no such link.
#define KVN_M12_WB_STATE_(run) {&g_Wwbomb.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Wwbomb.m_Root, nullptr}

}  // namespace

// The record points into itself for its name, root state and properties. The initialisers are
// positional, so each state must stay beside its run descriptor in the order in which
// SWwbombRecords declares them.
KVN_SCRIPT_DATA(M12) SWwbombRecords g_Wwbomb = {
    {g_Wwbomb.m_szName, sizeof(SWwbombVars), 0, &g_Wwbomb.m_Root, nullptr, nullptr, &WbProcessMessage, nullptr,
     nullptr, &WbImports, nullptr, nullptr, nullptr, g_Wwbomb.m_aProperties},
    {&g_Wwbomb.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_WB_DESC_(WbRootRun),
    KVN_M12_WB_STATE_(m_IdleRun),
    KVN_M12_WB_DESC_(WbIdleRun),
    KVN_M12_WB_STATE_(m_DetonateBombRun),
    KVN_M12_WB_DESC_(WbDetonateBombRun),
    {MissionProp(kMpRef, 4), MissionProp(kMpInt), MissionProp(kMpRef, 3), kMpEnd},
    "M12_M12_Wwbombcontroller"};

}  // namespace M12
