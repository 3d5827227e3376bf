// M05_M05_Backupcontroller: keeps the two backup cars off the map until the guards' call for
// support, then opens the gates, sends the cars along their paths 3 seconds apart under an event
// camera and an info line, and closes the gates again; when the player dies it stops both cars.
// No base class.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/controllers/car.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M05 {

namespace {

// The casts here and in BkArrival are unchecked. A caller that can run before the imports are in
// place has to test m_pInstanceVars first, as BkRootRun, BkProcessMessage and BkStopBothCars do.
SBackupVars* BkVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBackupVars*>(ctx->m_pInstanceVars);
}

// Only code of the Arrives state may use this: the block is read as SArrivalVars whichever state
// is current.
SArrivalVars* BkArrival(_ScriptState* ctx)
{
    return reinterpret_cast<SArrivalVars*>(ctx->m_pStateVars);
}

// Fills the instance block from the scene's inputs, eight words in the order of SBackupVars'
// fields.
void BkImports(_ScriptState* root)
{
    uint32_t values[8] = {};
    // All eight words are read before the root is checked, so the input is consumed even when
    // there is nowhere to store it.
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // Eight words of 4 bytes make 32. A field added to SBackupVars stops the build here until this
    // array and the property list's count of 8 follow.
    static_assert(sizeof(SBackupVars) == sizeof values);
    std::memcpy(BkVars(root), values, sizeof values);
}

// The current state is not checked, so both messages are taken in any state. The call for support
// changes state; stopping the cars is a plain call that requests no state change.
void BkProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    if (id == kScriptMsg_m05_callforsupport)
        KvHandlerChangeState(ctx, &g_Backup.m_Arrives);
    else if (id == kScriptMsg_m05_stopcars)
        KvHandlerCallAny(ctx, &g_Backup.m_StopBothCars);
}

void BkSend(_ScriptState* ctx, uint32_t target, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(target, id, payload, ctx->m_rGeom);
}

void BkFollowPath(_ScriptState* ctx, uint32_t car, uint32_t path)
{
    SCarFollowPathMsg follow = {path, kCarPathSpeed, 0, 0};
    BkSend(ctx, car, kScriptMsg_car_follow_path, &follow);
}

float BkRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Without instance data there are no cars to hide, so the script sleeps and tests again
    // whenever it is resumed.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    PC_NATIVE(Silevelcontrol__Showonmap)(BkVars(ctx)->m_rCarA, 0);
    PC_NATIVE(Silevelcontrol__Showonmap)(BkVars(ctx)->m_rCarB, 0);
    KVN_CHANGE_STATE(&g_Backup.m_State1);
    KVN_END_RUN();
}

// Idle state: the loop sends any resume back to sleep, and only a message leads out of it.
float BkState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float BkArrivesEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Cleared first, so that BkArrivesDestroy finds 0 and not a stale handle if the state ends
    // before the camera starts.
    BkArrival(ctx)->m_lCamera = 0;
    PC_NATIVE(Silevelcontrol__Showonmap)(BkVars(ctx)->m_rCarA, 1);
    PC_NATIVE(Silevelcontrol__Showonmap)(BkVars(ctx)->m_rCarB, 1);
    KVN_RETURN();
    KVN_END();
}

// The timed sequence. Each wait counts from the step before it, so the gates close kCarBAfter +
// kGatesCloseAfter after the first car is sent.
float BkArrivesRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kGatesOpenAfter);
    BkSend(ctx, BkVars(ctx)->m_rGateA, kScriptMsg_dooropen);
    BkSend(ctx, BkVars(ctx)->m_rGateB, kScriptMsg_dooropen);
    BkFollowPath(ctx, BkVars(ctx)->m_rCarA, BkVars(ctx)->m_rPathA);
    PC_NATIVE(Tk3Gui__Displaypipinfo)(kBackupArrivesInfo);
    // The handle lives in the state's variables because another function, BkArrivesDestroy, has to
    // end the camera.
    BkArrival(ctx)->m_lCamera = PC_NATIVE(Silevelcontrol__Starteventcameralookatgeom)(
        BkVars(ctx)->m_rCameraSubject, BkVars(ctx)->m_rCameraLookAt, 0);
    KVN_SLEEP(kCarBAfter);
    BkFollowPath(ctx, BkVars(ctx)->m_rCarB, BkVars(ctx)->m_rPathB);
    KVN_SLEEP(kGatesCloseAfter);
    BkSend(ctx, BkVars(ctx)->m_rGateA, kScriptMsg_doorforceclose);
    BkSend(ctx, BkVars(ctx)->m_rGateB, kScriptMsg_doorforceclose);
    // Back to idle, where a further call for support would start the sequence again.
    KVN_CHANGE_STATE(&g_Backup.m_State1);
    KVN_END_RUN();
}

float BkArrivesDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PC_NATIVE(Silevelcontrol__Endeventcamera)(BkArrival(ctx)->m_lCamera);
    KVN_RETURN();
    KVN_END();
}

float BkStopBothCars(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The argument goes into the callee's frame just before the call. It must be written anew for
    // the second car, since BkStopCarOfVehicle overwrites m_rCar.
    reinterpret_cast<KvFrame<SStopCarArgs>*>(self->m_Header.m_pCallee)->m_Locals = {BkVars(ctx)->m_rCarA};
    KVN_CALL(g_Backup.m_StopCarOfVehicle);
    reinterpret_cast<KvFrame<SStopCarArgs>*>(self->m_Header.m_pCallee)->m_Locals = {BkVars(ctx)->m_rCarB};
    KVN_CALL(g_Backup.m_StopCarOfVehicle);
    KVN_RETURN();
    KVN_END();
}

// The car's script stops its own geom. A car geom without the car's script gets no call: the
// call would end this controller's script.
float BkStopCarOfVehicle(_ScriptState* ctx)
{
    KVN_BEGIN(SStopCarArgs, kKvMinCallee);
    // From here on m_rCar holds the car's script, no longer its geom; 0 means none was found.
    self->m_Locals.m_rCar = ScriptSF::FindScriptStateByRef(self->m_Locals.m_rCar, "alllevels.vehicles.car");
    if (!self->m_Locals.m_rCar || !CarDriveInUse()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M05: a backup car has no car script to stop");
        KVN_RETURN();
    }
    reinterpret_cast<KvFrame<SCarSpeedArgs>*>(self->m_Header.m_pCallee)->m_Locals = {0.0f};
    KVN_ALIEN_CALL(self->m_Locals.m_rCar, &CarDriveInUse()->m_ModuleStopCar);
    KVN_RETURN();
    KVN_END();
}

#define KVN_M5_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}

}  // namespace

// The initialisers are positional and must keep the order of SBackupRecords' members. The message
// handler belongs to the class entry, and both states name m_Root as their parent.
KVN_SCRIPT_DATA(M05) SBackupRecords g_Backup = {
    {g_Backup.m_szName, sizeof(SBackupVars), sizeof(SArrivalVars), &g_Backup.m_Root, nullptr, nullptr,
     &BkProcessMessage, nullptr, nullptr, &BkImports, nullptr, nullptr, nullptr, g_Backup.m_aProperties},
    {&g_Backup.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M5_DESC_(BkRootRun, kKvMinCallee),
    {&g_Backup.m_State1Run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Backup.m_Root, nullptr},
    KVN_M5_DESC_(BkState1Run, KvFrameSize<KvNoLocals>()),
    {&g_Backup.m_ArrivesRun, &g_Backup.m_ArrivesEnter, &g_Backup.m_ArrivesDestroy, nullptr, nullptr, 2, 1, 0,
     &g_Backup.m_Root, nullptr},
    KVN_M5_DESC_(BkArrivesRun, kKvMinCallee),
    KVN_M5_DESC_(BkArrivesEnter, KvFrameSize<KvNoLocals>()),
    KVN_M5_DESC_(BkArrivesDestroy, KvFrameSize<KvNoLocals>()),
    KVN_M5_DESC_(BkStopBothCars, KvFrameSize<KvNoLocals>()),
    KVN_M5_DESC_(BkStopCarOfVehicle, KvFrameSize<SStopCarArgs>()),
    {MissionProp(kMpRef, 8), kMpEnd},
    "M05_M05_Backupcontroller"};

}  // namespace M05
