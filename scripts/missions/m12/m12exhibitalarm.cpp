// M12_M12_Montrealarmcontroller, the exhibit alarm: on activate, or when the pushable lady reports
// her fall while a zone is occupied, sends m12_montrealarm as a script message to its receiver and
// as commands to two more, and plays the alarm sound. Two alarms stand at least ten seconds apart:
// one that comes sooner sounds when the ten seconds are up.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M12 {

namespace {

SAlarmVars* AlVars(_ScriptState* ctx)
{
    return reinterpret_cast<SAlarmVars*>(ctx->m_pInstanceVars);
}

void AlImports(_ScriptState* root)
{
    uint32_t values[kAlarmImports] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    static_assert(offsetof(SAlarmVars, m_rAlarmPost) - offsetof(SAlarmVars, m_rAlarmReceiver) == 4 * (kAlarmImports - 1));
    std::memcpy(&AlVars(root)->m_rAlarmReceiver, values, sizeof values);
}

void AlProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    SAlarmVars* v = AlVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        v->m_lAlarmFlags |= kAlZoneOccupied;
        return;
    case kScriptMsg_checkinsideleave:
        v->m_lAlarmFlags &= ~kAlZoneOccupied;
        return;
    case kScriptMsg_activate:
        v->m_rAlarmLady = 0;
        KvHandlerChangeState(ctx, &g_Alarm.m_SoundAlarm);
        return;
    case kScriptMsg_m12_beingpushed:
        v->m_lAlarmFlags |= kAlPushReported;
        KvHandlerChangeState(ctx, &g_Alarm.m_CheckPush);
        return;
    default:
        return;
    }
}

// The root entry: the report and the zone cleared, the alarm ready; then the idle state.
float AlRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    AlVars(ctx)->m_lAlarmFlags = (AlVars(ctx)->m_lAlarmFlags & ~(kAlPushReported | kAlZoneOccupied)) | kAlAlarmReady;
    KVN_CHANGE_STATE(&g_Alarm.m_Idle);
    KVN_END_RUN();
}

float AlIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kAlarmGap);
        AlVars(ctx)->m_lAlarmFlags |= kAlAlarmReady;
    }
    KVN_END_RUN();
}

bool AlPushInsideZone(_ScriptState* ctx)
{
    SAlarmVars* v = AlVars(ctx);
    constexpr uint32_t kBoth = kAlPushReported | kAlZoneOccupied;
    if ((v->m_lAlarmFlags & kBoth) != kBoth)
        return false;
    v->m_lAlarmFlags &= ~kAlPushReported;
    v->m_rAlarmLady = v->m_rPushLady;
    return true;
}

float AlCheckPushRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (AlPushInsideZone(ctx)) {
        KVN_CHANGE_STATE(&g_Alarm.m_SoundAlarm);
    }
    KVN_CHANGE_STATE(&g_Alarm.m_Idle);
    KVN_END_RUN();
}

// An alarm that is not ready waits here until ten seconds have passed since the last one, then
// sounds: the script message, the two commands, the sound.
float AlSoundAlarmRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!(AlVars(ctx)->m_lAlarmFlags & kAlAlarmReady)) {
        while (PC_NATIVE(Engine__Gettime)() < AlVars(ctx)->m_fLastAlarmTime + kAlarmGap) {
            KVN_SLEEP(AlVars(ctx)->m_fLastAlarmTime + kAlarmGap - PC_NATIVE(Engine__Gettime)());
        }
    }
    {
        SAlarmVars* v = AlVars(ctx);
        v->m_lAlarmFlags &= ~kAlAlarmReady;
        SAlarmMessage alarm{v->m_rAlarmLady, v->m_rAlarmLady != 0 ? v->m_rAlarmLady : v->m_rAlarmPost};
        ScriptSF::SendScriptCommand(v->m_rAlarmReceiver, kScriptMsg_m12_montrealarm, &alarm, ctx->m_rGeom);
        ScriptSF::SendCommand(v->m_rAlarmCommandTargetA, kScriptMsg_m12_montrealarm, &alarm, ctx->m_rGeom);
        ScriptSF::SendCommand(v->m_rAlarmCommandTargetB, kScriptMsg_m12_montrealarm, &alarm, ctx->m_rGeom);
        PC_NATIVE(Audio__Playsound3D)(v->m_iAlarmSound, ctx->m_rGeom);
        v->m_fLastAlarmTime = PC_NATIVE(Engine__Gettime)();
    }
    KVN_CHANGE_STATE(&g_Alarm.m_Idle);
    KVN_END_RUN();
}

#define KVN_M12_AL_DESC_(fn, callee) {&fn, KvFrameSize<KvNoLocals>() < (callee) ? (callee) : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
#define KVN_M12_AL_STATE_(run) {&g_Alarm.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Alarm.m_Root, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M12) SAlarmRecords g_Alarm = {
    {g_Alarm.m_szName, sizeof(SAlarmVars), 0, &g_Alarm.m_Root, nullptr, nullptr, &AlProcessMessage, nullptr, nullptr,
     &AlImports, nullptr, nullptr, nullptr, g_Alarm.m_aProperties},
    {&g_Alarm.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_AL_DESC_(AlRootRun, kKvMinCallee),
    KVN_M12_AL_STATE_(m_IdleRun),
    KVN_M12_AL_DESC_(AlIdleRun, 0),
    KVN_M12_AL_STATE_(m_SoundAlarmRun),
    KVN_M12_AL_DESC_(AlSoundAlarmRun, kKvMinCallee),
    KVN_M12_AL_STATE_(m_CheckPushRun),
    KVN_M12_AL_DESC_(AlCheckPushRun, kKvMinCallee),
    {MissionProp(kMpRef, 4), MissionProp(kMpInt), MissionProp(kMpRef, 2), kMpEnd},
    "M12_M12_Montrealarmcontroller"};

}  // namespace M12
