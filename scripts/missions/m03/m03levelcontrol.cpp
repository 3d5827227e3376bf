// M03_M03_Levelcontrol: names the level's two targets, completes the two objectives when they
// die, shows the exit object once both are done, starts the exit cut sequence at the exit box,
// and when the chandelier or the light rig is blown up has the characters of the alarm box hear
// the explosion. What it does not take goes on to the library's level control. The mission
// patch replaces its handling of the exit box and of the singer's death (with the patch set on).
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "scripts/library/perception/perceptionrecord.h"

namespace M03 {

namespace {

// Callers test m_pInstanceVars first where it may still be null; the cast itself checks nothing.
SLevelcontrolVars* M3LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

void M3LcImports(_ScriptState* root)
{
    // All eight refs are read before the test for instance variables, so the input is consumed by
    // the same amount either way. Their order is that of the assignments below, and their number
    // matches the eight refs in the record's property list.
    uint32_t refs[8] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SLevelcontrolVars* v = M3LcVars(root);
    v->m_rSecondTarget = refs[0];
    v->m_rSingerTarget = refs[1];
    v->m_rExitObject = refs[2];
    v->m_rAlarmBox = refs[3];
    v->m_rChandelier = refs[4];
    v->m_rChandelierRemovedGeom = refs[5];
    v->m_rLightRig = refs[6];
    v->m_rExitCutSequence = refs[7];
}

void M3ShowExitWhenBothDone(_ScriptState* ctx)
{
    const SLevelcontrolVars* v = M3LcVars(ctx);
    // Both bits must be set; other bits in the word do not count.
    if ((v->m_lObjectivesDone & (kLcSecondTargetDead | kLcSingerDead)) == (kLcSecondTargetDead | kLcSingerDead))
        ScriptSF::SendCommand(v->m_rExitObject, kScriptMsg_actionshow, nullptr, ctx->m_rGeom);
}

}  // namespace

void LevelcontrolMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without instance variables there are no targets to compare with, so the message goes
    // straight to the base class.
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M3LcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_characterkilled: {
        // The second target completes its objective each time (no test first); the singer once.
        const uint32_t killed = words ? words[0] : 0u;
        if (killed == v->m_rSecondTarget) {
            v->m_lObjectivesDone |= kLcSecondTargetDead;
            PC_NATIVE(Silevelcontrol__Completeobjective)(2);
        } else if (killed == v->m_rSingerTarget && !(v->m_lObjectivesDone & kLcSingerDead)) {
            // The bit is what makes the singer's objective complete once on this path: a second
            // killed message for her, or one after evm03_singerdead, finds it set and skips the
            // completion.
            v->m_lObjectivesDone |= kLcSingerDead;
            PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        }
        // Tested after a killed message for any character, so a singer bit set earlier by
        // evm03_singerdead is counted here too.
        M3ShowExitWhenBothDone(ctx);
        return;
    }
    case kScriptMsg_evm03_chanderlerblownup:
        // The handler only switches state; the wait and the alarm need a state's run function,
        // which can sleep.
        KvHandlerChangeState(ctx, &g_Levelcontrol.m_Chandelier);
        return;
    case kScriptMsg_evm03_lightrigblownup:
        KvHandlerChangeState(ctx, &g_Levelcontrol.m_LightRig);
        return;
    case kScriptMsg_evm03_singerdead:
        PC_NATIVE(Ztk3Actor__Changemapiconandcharactertype)(v->m_rSingerTarget, 3, 1);
        // Set without a test, and it keeps a later killed message for the singer from completing
        // objective 1 again.
        v->m_lObjectivesDone |= kLcSingerDead;
        PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        return;
    case kScriptMsg_evm03_exitboxenter: {
        // The running event camera is removed before the cut sequence is asked to start.
        PC_NATIVE(Silevelcontrol__Remove_Existing_Eventcam)();
        uint32_t zero = 0;
        ScriptSF::SendCommand(v->m_rExitCutSequence, kScriptMsg_cutsequence_startscene2, &zero, ctx->m_rGeom);
        return;
    }
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

namespace {

// Sets the level up once its instance variables exist, then hands over to the idle state. The loop
// tests again after each wake, so nothing below runs on a null pointer.
float M3LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        // The base's root entry, then the class's own.
        SLevelcontrolVars* v = M3LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        // Clears just the two death bits and leaves the rest of the word. It goes with hiding the
        // exit object below: neither target counts as dead, so the exit is not yet to be seen.
        v->m_lObjectivesDone &= ~(kLcSecondTargetDead | kLcSingerDead);
        ScriptSF::SendCommand(v->m_rExitObject, kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
        // The target numbers agree with the objective numbers used when they die: 2 for the second
        // target, 1 for the singer.
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rSecondTarget, 2);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rSingerTarget, 1);
    }
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

// Has no work of its own and sleeps again after each wake; what happens from here on is started by
// LevelcontrolMessages.
float M3LcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

// Takes the removed geom out of play on entering the state, ahead of the two-second wait in the
// run function. The light rig's state has no such step.
float M3ChandelierEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PC_NATIVE(Zgeom__Makeinactive)(M3LcVars(ctx)->m_rChandelierRemovedGeom);
    KVN_RETURN();
    KVN_END();
}

float M3ChandelierRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The characters hear the blast two seconds after the state starts, not at the message.
    KVN_SLEEP(2.0f);
    // The argument has to be in place before the call, as M3RaiseExplosionAlarm reads the object
    // from its own frame.
    BF_ARGS(SRaiseAlarmArgs) = {M3LcVars(ctx)->m_rChandelier};
    KVN_CALL(g_Levelcontrol.m_RaiseExplosionAlarm);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

// The same course as the chandelier's run, with the light rig as the source of the sound; both end
// in the idle state, ready for the other explosion.
float M3LightRigRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(2.0f);
    BF_ARGS(SRaiseAlarmArgs) = {M3LcVars(ctx)->m_rLightRig};
    KVN_CALL(g_Levelcontrol.m_RaiseExplosionAlarm);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

// A perception of an explosion (kind 22, dangerous) at the object, from it, to every character
// inside the alarm box.
float M3RaiseExplosionAlarm(_ScriptState* ctx)
{
    KVN_BEGIN(SRaiseAlarmArgs, 0);
    {
        const uint32_t object = self->m_Locals.m_rObject;
        // Zeroed first, so fields not set below go out as 0.
        PerceptionRecord record{};
        record.m_lKind = HeardExplosion;
        record.m_fDistance = 0.0f;
        // The position is taken at the time of the alarm, after the wait, so the object must still
        // be one the scene can answer for.
        PC_NATIVE(Scene__Getobjectposition)(record.m_afPosition, object);
        record.m_rSource = object;
        record.m_lLevel = Dangerous;
        record.m_lSuit = 0;
        record.m_fTime = PC_NATIVE(Engine__Gettime)();
        record.m_lReason = 0;
        // The event carries a pointer to the local record. Nothing sleeps between filling and
        // sending it, so it stays valid for the whole call.
        PC_NATIVE(Actorcommunication__Sendeventtoactorsinbox)(M3LcVars(ctx)->m_rAlarmBox,
                                                              _ZSC_EVENT{kScriptMsg_perception, &record});
    }
    KVN_RETURN();
    KVN_END();
}

// A descriptor is the function and its frame size, the other fields empty. The size must suit the
// function's KVN_BEGIN: those that begin with kKvMinCallee give the same here, the others the size
// of their own locals.
#define KVN_M3_DESC_(fn, frame) {&fn, frame, 0, 0, nullptr}

}  // namespace

// Filled by position, so the entries must keep the order of the SLevelcontrolRecords members. The
// record points into itself, which ties it to this one object: a copy would still lead to the
// states and functions of g_Levelcontrol.
KVN_SCRIPT_DATA(M03) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, g_Levelcontrol.m_apStates,
     &LevelcontrolMessages, nullptr, nullptr, &M3LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    KVN_M3_DESC_(M3LcRootRun, kKvMinCallee),
    {&g_Levelcontrol.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M3_DESC_(M3LcIdleRun, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_ChandelierRun, &g_Levelcontrol.m_ChandelierEnter, nullptr, nullptr, nullptr, 2, 2, 0,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M3_DESC_(M3ChandelierRun, kKvMinCallee),
    KVN_M3_DESC_(M3ChandelierEnter, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_LightRigRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M3_DESC_(M3LightRigRun, kKvMinCallee),
    KVN_M3_DESC_(M3RaiseExplosionAlarm, KvFrameSize<SRaiseAlarmArgs>()),
    {&g_Levelcontrol.m_Chandelier},
    {MissionProp(kMpRef, 8), kMpEnd},
    "M03_M03_Levelcontrol"};

#undef KVN_M3_DESC_

// The static record names no base, so this has to run before messages are passed on to the
// library's level control.
void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M03
