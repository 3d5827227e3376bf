// M11_M11_Projectorcontroller runs the projector room's film: switched on, the player works the
// projector, the engine's projector goes on, three effect geoms and the light beam are lit and
// the film sound starts; switched off, this is reversed and the beam goes out 8 s later.
// M11_M11_Karokecontroller watches a karaoke song and has the game's level control stop it after
// 145 s or when told to. Neither has a base class.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M11 {

namespace {

// Only a cast of the instance block, with no check. The block can be null, so the import, the
// message handler and the root each test for it first; the other states are entered after the root
// has seen it.
SProjectorVars* PjVars(_ScriptState* ctx)
{
    return reinterpret_cast<SProjectorVars*>(ctx->m_pInstanceVars);
}

// Reads seven 4-byte values in the order of the class's property list, six refs and then the sound
// number. That order differs from the member order in SProjectorVars, so each value is assigned by
// name. A new import must be added here and in m_aProperties at the same position.
void PjImports(_ScriptState* root)
{
    uint32_t values[7] = {};
    // All seven reads come before the null test, so the same amount of input is read whether or
    // not there is an instance to fill.
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SProjectorVars* v = PjVars(root);
    v->m_rProjectorSwitch = values[0];
    v->m_rFilmEffectA = values[1];
    v->m_rFilmEffectB = values[2];
    v->m_rFilmEffectC = values[3];
    v->m_rLightBeam = values[4];
    v->m_rFilmSoundSpot = values[5];
    v->m_iFilmSound = static_cast<int32_t>(values[6]);
}

// Either message is acted on whatever the current state is; other ids are ignored. The film itself
// does not change here but in the destroy of the state that is entered.
void PjProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    if (id == kScriptMsg_evm11_projectorturnedon)
        KvHandlerChangeState(ctx, &g_Projector.m_TurnOn);
    else if (id == kScriptMsg_evm11_projectorturnedoff)
        KvHandlerChangeState(ctx, &g_Projector.m_TurnOff);
}

// Covers the three effect geoms only. The light beam is left to the callers, because at switch-off
// it has a state of its own.
void PjFilmEffects(const SProjectorVars* v, bool on)
{
    for (uint32_t g : {v->m_rFilmEffectA, v->m_rFilmEffectB, v->m_rFilmEffectC}) {
        if (on)
            PC_NATIVE(Zgeom__Makeactive)(g);
        else
            PC_NATIVE(Zgeom__Makeinactive)(g);
    }
}

float PjRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // PjVars would give null until the block exists, so nothing below may run earlier.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        SProjectorVars* v = PjVars(ctx);
        // Sets bit 0 and clears bit 1, keeping the rest: flags of 2 become (2 | 1) & ~2 = 1. The
        // calls below then bring the geoms into line with a projector that is off.
        v->m_lProjectorFlags = (v->m_lProjectorFlags | kPfPlayerSwitchesOff) & ~kPfBeamOn;
        v->m_rFilmSoundHandle = 0;
        PjFilmEffects(v, false);
        PC_NATIVE(Zgeom__Makeinactive)(v->m_rLightBeam);
    }
    KVN_CHANGE_STATE(&g_Projector.m_Idle);
    KVN_END_RUN();
}

float PjIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        // Also right after a switch-on, whose destroy has just lit the beam.
        SProjectorVars* v = PjVars(ctx);
        // Coming from BeamOff the bit is already clear, because that state's destroy cleared it,
        // and nothing is sent.
        if (v->m_lProjectorFlags & kPfBeamOn) {
            v->m_lProjectorFlags &= ~kPfBeamOn;
            PC_NATIVE(Zgeom__Makeinactive)(v->m_rLightBeam);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Idle has no work of its own. The loop does not end by itself, so only a projector message leads
// out of it.
float PjWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The switch is worked on entry, while the film waits for the state's destroy, 0.9 s later in an
// undisturbed run.
float PjTurnOnEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PC_NATIVE(M11Levelcontrol__Operateprojector)(PjVars(ctx)->m_rProjectorSwitch);
    KVN_RETURN();
    KVN_END();
}

// Only times the switch movement. Leaving the state is what starts the film, through
// PjTurnOnDestroy.
float PjTurnOnRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kProjectorSwitchSeconds);
    KVN_CHANGE_STATE(&g_Projector.m_Idle);
    KVN_END_RUN();
}

// The film goes on. A sound still held from an earlier switch-on is stopped first, so a second
// switch-on does not lose it playing.
float PjTurnOnDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SProjectorVars* v = PjVars(ctx);
        PC_NATIVE(M11Levelcontrol__Startprojector)(1);
        PjFilmEffects(v, true);
        PC_NATIVE(Zgeom__Makeactive)(v->m_rLightBeam);
        if (v->m_rFilmSoundHandle) {
            PC_NATIVE(Audio__Stopsound)(v->m_rFilmSoundHandle);
            v->m_rFilmSoundHandle = 0;
        }
        // The handle has to be kept: it is what the switch-off, or a repeated switch-on, uses to
        // stop this sound. Zero stands for no sound held.
        v->m_rFilmSoundHandle = PC_NATIVE(Audio__Playsound3D)(v->m_iFilmSound, v->m_rFilmSoundSpot);
        v->m_lProjectorFlags |= kPfBeamOn;
    }
    KVN_RETURN();
    KVN_END();
}

// Bit 0 works as a one-time exception. If another script has cleared it, this switch-off skips the
// player's part, and the bit is set again for the next one: flags of 2 send no call and become 3,
// flags of 3 send it and stay 3.
float PjTurnOffEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SProjectorVars* v = PjVars(ctx);
        if (v->m_lProjectorFlags & kPfPlayerSwitchesOff)
            PC_NATIVE(M11Levelcontrol__Operateprojector)(v->m_rProjectorSwitch);
        v->m_lProjectorFlags |= kPfPlayerSwitchesOff;
    }
    KVN_RETURN();
    KVN_END();
}

// Goes on to BeamOff instead of Idle, so that the beam gets its own delay after the film has
// stopped.
float PjTurnOffRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kProjectorSwitchSeconds);
    KVN_CHANGE_STATE(&g_Projector.m_BeamOff);
    KVN_END_RUN();
}

// Ends the film but touches neither the beam nor kPfBeamOn; both are left to BeamOff.
float PjTurnOffDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SProjectorVars* v = PjVars(ctx);
        PC_NATIVE(M11Levelcontrol__Startprojector)(0);
        PjFilmEffects(v, false);
        PC_NATIVE(Audio__Stopsound)(v->m_rFilmSoundHandle);
        // Without this the next switch-on would take the old handle for a sound still held and
        // stop it again.
        v->m_rFilmSoundHandle = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// The 8 s count from the end of TurnOff, so in an undisturbed run this state ends 0.9 + 8 = 8.9 s
// after the switch-off began.
float PjBeamOffRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kBeamOutSeconds);
    KVN_CHANGE_STATE(&g_Projector.m_Idle);
    KVN_END_RUN();
}

// Geom and bit change together, which lets Idle's enter trust the bit and do nothing more.
float PjBeamOffDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SProjectorVars* v = PjVars(ctx);
        PC_NATIVE(Zgeom__Makeinactive)(v->m_rLightBeam);
        v->m_lProjectorFlags &= ~kPfBeamOn;
    }
    KVN_RETURN();
    KVN_END();
}

// The class has no instance block and an empty property list, so there is nothing to read.
void KrImports(_ScriptState*) {}

// Passes on the same message id that this controller receives. It is called from the message
// handler and from the end of Running, and the handler's test of the current state keeps one stop
// from being sent by both.
void KrStopAtLevelControl(_ScriptState* ctx)
{
    ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_evm11_stopkaraoke, nullptr,
                          ctx->m_rGeom);
}

// Needs no test for an instance block, unlike the projector's handler, since no member is read.
void KrProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (id == kScriptMsg_evm11_startkaraoke) {
        KvHandlerChangeState(ctx, &g_Karaoke.m_Running);
    } else if (id == kScriptMsg_evm11_stopkaraoke) {
        // While a song is watched the stop ends the watch (whose end tells the level control);
        // otherwise it goes on to the level control at once.
        if (ctx->m_pCurrent == &g_Karaoke.m_Running)
            KvHandlerChangeState(ctx, &g_Karaoke.m_Idle);
        else
            KrStopAtLevelControl(ctx);
    }
}

float KrRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(&g_Karaoke.m_Idle);
    KVN_END_RUN();
}

float KrIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kKaraokeIdleSleep);
    }
    KVN_END_RUN();
}

// The end is judged by the played time the engine reports, not by time spent in this state. With a
// check every 0.2 s, the change comes at the first check that finds 145 s or more, so slightly
// late at worst.
float KrRunningRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        KVN_SLEEP(kKaraokePoll);
        if (PC_NATIVE(M11Levelcontrol__Karoketimeplayed)() >= kKaraokeSongSeconds)
            break;
    }
    KVN_CHANGE_STATE(&g_Karaoke.m_Idle);
    KVN_END_RUN();
}

// Sending from the destroy covers both ways out, the song's full time and a stop message, with a
// single send.
float KrRunningDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KrStopAtLevelControl(ctx);
    KVN_SLEEP(kFrameWait);
    KVN_RETURN();
    KVN_END();
}

// The callee argument repeats what the function's KVN_BEGIN asks for: kKvMinCallee for the bodies
// that change state, the bare frame size for the others. Change both together.
#define KVN_M11_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}
// Makes a state whose parent is the root of the same record. `run` is a member name, while `enter`
// and `destroy` are full pointers or null.
#define KVN_M11_STATE_(rec, run, enter, destroy) \
    {&rec.run, enter, destroy, nullptr, nullptr, 2, 1, 0, &rec.m_Root, nullptr}

}  // namespace

// The initialisers are positional and must follow the member order of SProjectorRecords. The
// record points into itself for its name, states and properties, so it has to stay where it is.
KVN_SCRIPT_DATA(M11) SProjectorRecords g_Projector = {
    {g_Projector.m_szName, sizeof(SProjectorVars), 0, &g_Projector.m_Root, nullptr, nullptr, &PjProcessMessage,
     nullptr, nullptr, &PjImports, nullptr, nullptr, nullptr, g_Projector.m_aProperties},
    {&g_Projector.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M11_DESC_(PjRootRun, kKvMinCallee),
    KVN_M11_STATE_(g_Projector, m_IdleRun, &g_Projector.m_IdleEnter, nullptr),
    KVN_M11_DESC_(PjWaitRun, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(PjIdleEnter, KvFrameSize<KvNoLocals>()),
    KVN_M11_STATE_(g_Projector, m_TurnOnRun, &g_Projector.m_TurnOnEnter, &g_Projector.m_TurnOnDestroy),
    KVN_M11_DESC_(PjTurnOnRun, kKvMinCallee),
    KVN_M11_DESC_(PjTurnOnEnter, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(PjTurnOnDestroy, KvFrameSize<KvNoLocals>()),
    KVN_M11_STATE_(g_Projector, m_TurnOffRun, &g_Projector.m_TurnOffEnter, &g_Projector.m_TurnOffDestroy),
    KVN_M11_DESC_(PjTurnOffRun, kKvMinCallee),
    KVN_M11_DESC_(PjTurnOffEnter, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(PjTurnOffDestroy, KvFrameSize<KvNoLocals>()),
    KVN_M11_STATE_(g_Projector, m_BeamOffRun, nullptr, &g_Projector.m_BeamOffDestroy),
    KVN_M11_DESC_(PjBeamOffRun, kKvMinCallee),
    KVN_M11_DESC_(PjBeamOffDestroy, KvFrameSize<KvNoLocals>()),
    {MissionProp(kMpRef, 6), MissionProp(kMpInt), kMpEnd},
    "M11_M11_Projectorcontroller"};

// The instance size is 0, in keeping with the empty import. Only Running has a destroy, so
// entering or leaving Idle sends nothing.
KVN_SCRIPT_DATA(M11) SKaraokeRecords g_Karaoke = {
    {g_Karaoke.m_szName, 0, 0, &g_Karaoke.m_Root, nullptr, nullptr, &KrProcessMessage, nullptr,
     nullptr, &KrImports, nullptr, nullptr, nullptr, g_Karaoke.m_aProperties},
    {&g_Karaoke.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M11_DESC_(KrRootRun, kKvMinCallee),
    KVN_M11_STATE_(g_Karaoke, m_IdleRun, nullptr, nullptr),
    KVN_M11_DESC_(KrIdleRun, KvFrameSize<KvNoLocals>()),
    KVN_M11_STATE_(g_Karaoke, m_RunningRun, nullptr, &g_Karaoke.m_RunningDestroy),
    KVN_M11_DESC_(KrRunningRun, kKvMinCallee),
    KVN_M11_DESC_(KrRunningDestroy, KvFrameSize<KvNoLocals>()),
    {kMpEnd},
    "M11_M11_Karokecontroller"};

#undef KVN_M11_STATE_
#undef KVN_M11_DESC_

}  // namespace M11
