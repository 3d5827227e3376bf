// M02_M02_Levelcontrol: runs the laser-beam barrier (on from the start; switched off and on by
// the level's switch and the laser-beam guard), raises its alarm with a three-second sound when
// the barrier is crossed, switches the party's television off and on with the utility box and
// marks the bunny target on the map. What it does not take goes on to the library's level
// control.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M02 {

namespace {

SLevelcontrolVars* M2LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

void M2LcImports(_ScriptState* root)
{
    // The words fill the vars from m_rLaserAlarmGuard on. The record below lists 8 references, 1
    // integer and 11 references, 20 in all; kLevelcontrolProperties and the field order must agree
    // with that.
    ReadWords(root, offsetof(SLevelcontrolVars, m_rLaserAlarmGuard), kLevelcontrolProperties);
}

void M2Send(_ScriptState* ctx, uint32_t target, unsigned short id)
{
    // Sends without a payload and with the level control's own geom as the sender.
    ScriptSF::SendCommand(target, id, nullptr, ctx->m_rGeom);
}

// Every member of the listeners' list, from index 0 up (its count read again after each send).
void M2TellListeners(_ScriptState* ctx, unsigned short id)
{
    const uint32_t list = M2LcVars(ctx)->m_rLaserAlarmListeners;
    for (int32_t i = 0; i < PC_NATIVE(Zlist__Getcount)(list); ++i)
        M2Send(ctx, PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i)), id);
}

// Does not ask whether the barrier is already on; a second call sends the same messages again. The
// listeners are told nothing here, because to them m02_laserbeamalarmon means that the barrier was
// crossed.
void M2SwitchOn(_ScriptState* ctx)
{
    SLevelcontrolVars* v = M2LcVars(ctx);
    M2Send(ctx, v->m_rSwitchFeedbackObject, kScriptMsg_activate);
    v->m_lLaserFlags |= kLaserOn;
    M2Send(ctx, v->m_rLaserObject1, kScriptMsg_activate);
    M2Send(ctx, v->m_rLaserObject2, kScriptMsg_activate);
    M2Send(ctx, v->m_rLaserOffMarker, kScriptMsg_actionhide);
    M2Send(ctx, v->m_rLaserOnMarker, kScriptMsg_actionshow);
    M2Send(ctx, v->m_rLaserObject3, kScriptMsg_activate);
    M2Send(ctx, v->m_rLaserObject4, kScriptMsg_activate);
    // This is how the laser-beam guard learns of the change: his handler sets the barrier flag
    // that his stands test.
    M2Send(ctx, v->m_rLaserAlarmGuard, kScriptMsg_tk_turnedalarmon);
}

void M2SwitchOff(_ScriptState* ctx)
{
    SLevelcontrolVars* v = M2LcVars(ctx);
    // The switch's feedback object gets activate in both directions, unlike the barrier objects,
    // which are deactivated here.
    M2Send(ctx, v->m_rSwitchFeedbackObject, kScriptMsg_activate);
    v->m_lLaserFlags &= ~kLaserOn;
    M2TellListeners(ctx, kScriptMsg_m02_laserbeamalarmoff);
    M2Send(ctx, v->m_rLaserObject1, kScriptMsg_deactivate);
    M2Send(ctx, v->m_rLaserObject2, kScriptMsg_deactivate);
    M2Send(ctx, v->m_rLaserOnMarker, kScriptMsg_actionhide);
    M2Send(ctx, v->m_rLaserOffMarker, kScriptMsg_actionshow);
    M2Send(ctx, v->m_rLaserObject3, kScriptMsg_deactivate);
    M2Send(ctx, v->m_rLaserObject4, kScriptMsg_deactivate);
    // Clears the guard's barrier flag, so his next stand sends him to the switch. His
    // guardturnlaseron message then brings the barrier back through M2SwitchOn.
    M2Send(ctx, v->m_rLaserAlarmGuard, kScriptMsg_tk_turnedalarmoff);
}

void M2LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M2LcVars(ctx);
    switch (id) {
    case kScriptMsg_breakutilbox:
        ScriptSF::SendScriptCommand(v->m_rTvController, kScriptMsg_tvoff, nullptr, ctx->m_rGeom);
        return;
    case kScriptMsg_utilboxrepaired:
        ScriptSF::SendScriptCommand(v->m_rTvController, kScriptMsg_tvon, nullptr, ctx->m_rGeom);
        return;
    // The crossing of the barrier. The guard and the listeners are sent m02_laserbeamalarmon, the
    // id that means switch on when it reaches this handler, so the receiver decides its meaning.
    case kScriptMsg_m02_laserbeamalarm:
        M2Send(ctx, v->m_rLaserAlarmGuard, kScriptMsg_m02_laserbeamalarmon);
        M2TellListeners(ctx, kScriptMsg_m02_laserbeamalarmon);
        // The first entry of m_apStates is the alarm sound state, as the record below sets it. The
        // messages go out whether or not the barrier is on; only the sound asks for that.
        KvHandlerChangeState(ctx, g_Levelcontrol.m_apStates[0]);
        return;
    case kScriptMsg_m02_bunnytarget:
        PC_NATIVE(Ztk3Actor__Changemapiconandcharactertype)(v->m_rBunnyTarget, 3, 0);
        return;
    case kScriptMsg_m02_guardturnlaseron:
        // Sent to itself, so the guard's button takes the same way as the level's switch: the
        // message comes back as m02_laserbeamalarmon and runs M2SwitchOn.
        M2Send(ctx, ctx->m_rGeom, kScriptMsg_m02_laserbeamalarmon);
        return;
    case kScriptMsg_m02_laserbeamalarmon:
        M2SwitchOn(ctx);
        return;
    case kScriptMsg_m02_laserbeamalarmoff:
        M2SwitchOff(ctx);
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// The base's root entry, then the barrier on: the off marker hidden, the on marker shown and
// three of the four barrier objects activated (the fourth only at a switch-on).
float M2LcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        SLevelcontrolVars* v = M2LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        // The barrier is set up directly rather than through M2SwitchOn, so neither the switch
        // feedback object nor the guard gets a message. The guard's own root entry sets his
        // barrier flag to match.
        v->m_lLaserFlags |= kLaserOn;
        // Zero means that no sound is playing. M2LaserAlarmSoundRun tests for it before it starts
        // one, so it must be set before the first alarm.
        v->m_hAlarmSound = 0;
        M2Send(ctx, v->m_rLaserOffMarker, kScriptMsg_actionhide);
        M2Send(ctx, v->m_rLaserOnMarker, kScriptMsg_actionshow);
        M2Send(ctx, v->m_rLaserObject3, kScriptMsg_activate);
        M2Send(ctx, v->m_rLaserObject1, kScriptMsg_activate);
        M2Send(ctx, v->m_rLaserObject2, kScriptMsg_activate);
    }
    KVN_RETURN();
    KVN_END();
}

float M2LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // M2LcRootEnter does nothing without instance vars, so the root waits for them before it calls
    // it. Otherwise the barrier would be left without its starting state.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // The root's record names no enter function, so its run calls the entry itself, once, before
    // it goes to the resting state.
    KVN_CALL(g_Levelcontrol.m_RootEnter);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_DeactivateLaser);
    KVN_END_RUN();
}

float M2DeactivateLaserRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        // The sleep comes first, so the reset object is deactivated a full kResetSeconds after the
        // state begins, and again after each further one. Coming back from the alarm sound starts
        // the wait anew.
        KVN_SLEEP(kResetSeconds);
        M2Send(ctx, M2LcVars(ctx)->m_rAlarmResetObject, kScriptMsg_deactivate);
    }
    KVN_END_RUN();
}

// The alarm sound, when none plays and the barrier is on, for three seconds. A sound that did
// not start (0) is not stopped.
float M2LaserAlarmSoundRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    {
        // The pointer lives only in this block and is fetched again after the sleep, since plain
        // locals are not kept across it.
        SLevelcontrolVars* v = M2LcVars(ctx);
        // With the barrier off the handle stays 0: the state still lasts its full time, but in
        // silence, and nothing is stopped at the end.
        if (v->m_hAlarmSound == 0 && (v->m_lLaserFlags & kLaserOn))
            v->m_hAlarmSound = PC_NATIVE(Audio__Playsound3D)(v->m_iAlarmSound, v->m_rAlarmSoundSource);
    }
    KVN_SLEEP(kAlarmSeconds);
    {
        SLevelcontrolVars* v = M2LcVars(ctx);
        if (v->m_hAlarmSound != 0)
            PC_NATIVE(Audio__Stopsound)(v->m_hAlarmSound);
        // Cleared so that the next alarm can start a sound; a handle left here would keep it
        // silent.
        v->m_hAlarmSound = 0;
    }
    KVN_CHANGE_STATE(&g_Levelcontrol.m_DeactivateLaser);
    KVN_END_RUN();
}

float M2SendEventToActorsInBox(_ScriptState* ctx)
{
    KVN_BEGIN(SSendEventToActorsInBoxArgs, 0);
    {
        // The caller's arguments lie in the script frame: m_bResume picks unpause or pause for the
        // actors in m_rBox. The result is set to 0 in both cases.
        const unsigned short event = self->m_Locals.m_bResume ? kScriptMsg_unpausescript : kScriptMsg_pausescript;
        PC_NATIVE(Actorcommunication__Sendeventtoactorsinbox2)(self->m_Locals.m_rBox, _ZSC_EVENT{event, nullptr});
        self->m_Locals.m_lResult = 0;
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

// Both states have the root as their parent, but m_apStates lists only the alarm sound. The
// resting state is reached through its address in the record. The property codes must end with
// kMpEnd.
KVN_SCRIPT_DATA(M02) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, g_Levelcontrol.m_apStates,
     &M2LcProcessMessage, nullptr, nullptr, &M2LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    {&M2LcRootRun, kKvMinCallee, 0, 0, nullptr},
    {&M2LcRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&g_Levelcontrol.m_DeactivateLaserRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    {&M2DeactivateLaserRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&g_Levelcontrol.m_LaserAlarmSoundRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    {&M2LaserAlarmSoundRun, kKvMinCallee, 0, 0, nullptr},
    {&M2SendEventToActorsInBox, KvFrameSize<SSendEventToActorsInBoxArgs>(), 0, 0, nullptr},
    {&g_Levelcontrol.m_LaserAlarmSound},
    {MissionProp(kMpRef, 8), MissionProp(kMpInt), MissionProp(kMpRef, 11), kMpEnd},
    "M02_M02_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    // The base comes from the library records passed in and is not part of the initializer above.
    // KvPassToClass needs this link to take unhandled messages on to the library's level control.
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M02
