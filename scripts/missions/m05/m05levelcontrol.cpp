// M05_M05_Levelcontrol: keeps the mission's three objectives, shows and hides the exit, barbecue
// and panties prompts as the player takes and drops the items, pours the fluids when he rigs the
// barbecue or the panties, raises the explosion alarm or tells the guards when the wife burns,
// forwards the level's events between the game's level control and the characters, and completes
// the mission. Every message of its own list is taken, also where its condition fails; the rest
// goes on to the library's level control.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "scripts/library/perception/perceptionrecord.h"

#include <cstring>

namespace M05 {

namespace {

// The cast is only good while the instance block exists. The message handler, the imports and the
// root each test m_pInstanceVars for null before they come here, and a new entry point has to do
// the same.
SLevelcontrolVars* M5LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// The state block has this layout only for the notify state, so only M5NotifyEnter and M5NotifyRun
// may use it.
SNotifyVars* M5Notify(_ScriptState* ctx)
{
    return reinterpret_cast<SNotifyVars*>(ctx->m_pStateVars);
}

// Every input is ported into a local array before the instance is tested, so the same number of
// inputs is taken whether or not there is a block to keep them in.
void M5LcImports(_ScriptState* root)
{
    uint32_t values[kLevelcontrolImports] = {};
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // The copy below treats the fields from m_rWitness to m_rAlarmBox as one run of 4-byte words.
    // A field added, removed or resized between them without a matching kLevelcontrolImports stops
    // the build here.
    static_assert(offsetof(SLevelcontrolVars, m_rAlarmBox) - offsetof(SLevelcontrolVars, m_rWitness) ==
                  4 * (kLevelcontrolImports - 1));
    std::memcpy(&M5LcVars(root)->m_rWitness, values, sizeof values);
}

// The script's own m_rGeom goes along as the last argument of the send. Payloads given here are
// locals of the caller, so a receiver must not keep the pointer after the call.
void M5Send(_ScriptState* ctx, uint32_t target, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(target, id, payload, ctx->m_rGeom);
}

void M5SendScript(_ScriptState* ctx, uint32_t target, unsigned short id)
{
    ScriptSF::SendScriptCommand(target, id, nullptr, ctx->m_rGeom);
}

// m05_pourfluid to the game's level control: the item poured over the device.
void M5Pour(_ScriptState* ctx, uint32_t item, uint32_t device)
{
    uint32_t payload[2] = {item, device};
    M5Send(ctx, PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m05_pourfluid, payload);
}

// Runs for itemwatch kind 0. The counts go up even after rigging, so they stay in step with
// M5PutDown; only the prompt is held back once the device is rigged.
void M5PickedUp(_ScriptState* ctx, uint32_t item)
{
    SLevelcontrolVars* v = M5LcVars(ctx);
    if (item == v->m_rBbqFluidA || item == v->m_rBbqFluidB) {
        ++v->m_iBbqFluidCount;
        if (!v->m_bBbqRigged)
            M5Send(ctx, v->m_rBbqAction, kScriptMsg_actionshow);
    } else if (item == v->m_rPantiesFluid) {
        ++v->m_iPantiesFluidCount;
        if (!v->m_bPantiesRigged)
            M5Send(ctx, v->m_rPantiesAction, kScriptMsg_actionshow);
    } else if (item == v->m_rObjectiveItem) {
        // Objective 2 follows possession of the item and is taken back in M5PutDown. The exit
        // prompt also needs the witness dead; if he dies later, the prompt is decided at the next
        // checkinsideenter for the exit zone.
        PC_NATIVE(Silevelcontrol__Completeobjective)(2);
        if (v->m_bWitnessDead)
            M5Send(ctx, v->m_rExitAction, kScriptMsg_actionshow);
        v->m_bHasObjectiveItem = 1;
    } else if (item == v->m_rIgnoredItem) {
        // Watched, and nothing to do.
    } else if (item == v->m_rDartsItem) {
        M5Send(ctx, PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m05_pickupdarts);
    }
}

void M5PutDown(_ScriptState* ctx, uint32_t item)
{
    SLevelcontrolVars* v = M5LcVars(ctx);
    if (item == v->m_rBbqFluidA || item == v->m_rBbqFluidB) {
        // Two items feed one count. With both carried it is 2; dropping one leaves 1 and the
        // prompt stays, dropping the other gives 0 and hides it.
        if (--v->m_iBbqFluidCount <= 0)
            M5Send(ctx, v->m_rBbqAction, kScriptMsg_actionhide);
    } else if (item == v->m_rPantiesFluid) {
        if (--v->m_iPantiesFluidCount <= 0)
            M5Send(ctx, v->m_rPantiesAction, kScriptMsg_actionhide);
    } else if (item == v->m_rObjectiveItem) {
        PC_NATIVE(Silevelcontrol__Uncompleteobjective)(2);
        M5Send(ctx, v->m_rExitAction, kScriptMsg_actionhide);
        v->m_bHasObjectiveItem = 0;
    }
}

// Picks which fluid is poured and settles what the later burn will do. A is preferred when the
// player owns it, otherwise B is poured.
void M5BbqRigged(_ScriptState* ctx)
{
    SLevelcontrolVars* v = M5LcVars(ctx);
    if (PC_NATIVE(Item__Getowner)(v->m_rBbqFluidA) == v->m_rPlayer) {
        M5Pour(ctx, v->m_rBbqFluidA, v->m_rBbqAction);
        // The burn alerts the guards only if the player owns both fluids and has the objective
        // item at this moment. With A alone the flag stays 0 and the burn raises the explosion
        // alarm. Dropping the item afterwards does not clear the flag.
        if (PC_NATIVE(Item__Getowner)(v->m_rBbqFluidB) == v->m_rPlayer && v->m_bHasObjectiveItem)
            v->m_bBurnNotifiesGuards = 1;
    } else {
        M5Pour(ctx, v->m_rBbqFluidB, v->m_rBbqAction);
    }
    v->m_bBbqRigged = 1;
    M5Send(ctx, v->m_rBbqAction, kScriptMsg_actionhide);
    M5SendScript(ctx, v->m_rWife, kScriptMsg_m05_bbqrigged);
}

void M5PantiesRigged(_ScriptState* ctx)
{
    SLevelcontrolVars* v = M5LcVars(ctx);
    // Without the fluid in the player's hands nothing changes: no pour, no rigged flag, and the
    // prompt stays as it was.
    if (PC_NATIVE(Item__Getowner)(v->m_rPantiesFluid) != v->m_rPlayer)
        return;
    M5Pour(ctx, v->m_rPantiesFluid, v->m_rPantiesAction);
    v->m_bPantiesRigged = 1;
    M5Send(ctx, v->m_rPantiesAction, kScriptMsg_actionhide);
    M5SendScript(ctx, v->m_rSniffingAgent, kScriptMsg_m05_pantiesrigged);
}

}  // namespace

// A sound heard at the wife's position from `source`, level 5, to every actor in the alarm box.
PerceptionRecord ExplosionAlarm(const float* position, uint32_t source, float now)
{
    // Value-initialising clears the whole record, so a field not set below reads as zero. The
    // position is copied in, so the caller's array need not outlive the call.
    PerceptionRecord r{};
    r.m_lKind = kAlarmKind;
    r.m_fDistance = 0.0f;
    r.m_afPosition[0] = position[0];
    r.m_afPosition[1] = position[1];
    r.m_afPosition[2] = position[2];
    r.m_rSource = source;
    r.m_lLevel = kAlarmLevel;
    r.m_lSuit = 0;
    r.m_fTime = now;
    r.m_lReason = 0;
    return r;
}

namespace {

void M5SendExplosionAlarm(_ScriptState* ctx, uint32_t source)
{
    const SLevelcontrolVars* v = M5LcVars(ctx);
    float at[3] = {};
    PC_NATIVE(Scene__Getobjectposition)(at, v->m_rWife);
    PerceptionRecord alarm = ExplosionAlarm(at, source, PC_NATIVE(Engine__Gettime)());
    PC_NATIVE(Actorcommunication__Sendeventtoactorsinbox)(v->m_rAlarmBox, _ZSC_EVENT{kScriptMsg_perception, &alarm});
}

// Turns each level event into flags, prompts, objectives or a forwarded message. A case that
// returns ends the message here; only the default and the missing-instance path hand it on through
// KvPassToClass.
void M5LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = M5LcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    // A missing payload reads as 0 here, and as kind 2 in itemwatch, which is neither picked up
    // nor put down.
    const uint32_t w0 = words ? words[0] : 0u;
    switch (id) {
    case kScriptMsg_characterkilled:
        // The test for 0 keeps an empty payload from matching an unset witness reference and
        // completing objective 1.
        if (w0 != 0 && w0 == v->m_rWitness) {
            v->m_bWitnessDead = 1;
            PC_NATIVE(Silevelcontrol__Completeobjective)(1);
        }
        return;
    case kScriptMsg_itemwatch: {
        const uint32_t kind = words ? words[1] : 2u;
        if (kind == 0)
            M5PickedUp(ctx, w0);
        else if (kind == 1)
            M5PutDown(ctx, w0);
        return;
    }
    case kScriptMsg_checkinsideenter:
        // The prompt is decided afresh on each entry. With the item but a living witness it is
        // hidden; with both conditions met it is shown.
        if (w0 == v->m_rExitZone)
            M5Send(ctx, v->m_rExitAction,
                   v->m_bHasObjectiveItem && v->m_bWitnessDead ? kScriptMsg_actionshow : kScriptMsg_actionhide);
        return;
    case kScriptMsg_checkinsideleave:
        if (w0 == v->m_rExitZone)
            M5Send(ctx, v->m_rExitAction, kScriptMsg_actionhide);
        return;
    case kScriptMsg_breakutilbox:
        M5SendScript(ctx, v->m_rWitness, kScriptMsg_breakutilbox);
        M5SendScript(ctx, v->m_rWitnessGuard, kScriptMsg_breakutilbox);
        M5SendScript(ctx, v->m_rTvControllerA, kScriptMsg_tvoff);
        M5SendScript(ctx, v->m_rTvControllerB, kScriptMsg_tvoff);
        return;
    case kScriptMsg_utilboxrepaired:
        M5SendScript(ctx, v->m_rTvControllerA, kScriptMsg_tvon);
        M5SendScript(ctx, v->m_rTvControllerB, kScriptMsg_tvon);
        return;
    case kScriptMsg_itemplaced:
        M5SendScript(ctx, v->m_rDonutsPlacedTarget, kScriptMsg_m05_donutsplaced);
        // The donuts message is sent in either case, but the knock is only announced while the
        // door is closed.
        if (!PC_NATIVE(Silevelcontrol__Isdooropen)(v->m_rKnockDoor)) {
            uint32_t knock = v->m_rKnockTarget;
            M5Send(ctx, PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m05_knockondoor, &knock);
        }
        return;
    case kScriptMsg_m05_bbqrigged:
        M5BbqRigged(ctx);
        return;
    case kScriptMsg_m05_pantiesrigged:
        M5PantiesRigged(ctx);
        return;
    // Both messages go to the same controller under the id they came with.
    case kScriptMsg_m05_callforsupport:
    case kScriptMsg_m05_stopcars:
        M5SendScript(ctx, v->m_rBackupController, id);
        return;
    case kScriptMsg_evm05_burnwife:
        if (v->m_bBurnNotifiesGuards) {
            // Gives the guards a zero word to read instead of a null payload.
            uint32_t none = 0;
            PC_NATIVE(Zlist__Sendeventtolist)(v->m_rGuardList, _ZSC_EVENT{kScriptMsg_m05_guardee, &none});
            // The guards hear of the burn at once; the change to the notify state starts the
            // delayed second round of messages.
            KvHandlerChangeState(ctx, &g_Levelcontrol.m_Notify);
        } else {
            // The alarm box serves twice: as the area whose actors are told and as the source
            // named in the record. The position is still the wife's.
            M5SendExplosionAlarm(ctx, v->m_rAlarmBox);
        }
        return;
    // Received here, this id sets the wife's object mover going; M5NotifyRun sends the same id
    // outwards to the guards.
    case kScriptMsg_m05_wifedeadinpool:
        M5SendScript(ctx, v->m_rWife, kScriptMsg_objectmoveractivate);
        return;
    case kScriptMsg_m05_playteddysound:
        PC_NATIVE(Audio__Playsound3D)(v->m_iTeddySound, v->m_rTeddy);
        M5SendScript(ctx, v->m_rSniffingAgent, kScriptMsg_m05_playteddysound);
        return;
    case kScriptMsg_m05_levelcomplete:
        // Objective 3 is marked before the mission is ended. The flags for the first two are not
        // tested here, only where the exit prompt is decided.
        PC_NATIVE(Silevelcontrol__Completeobjective)(3);
        PC_NATIVE(Silevelcontrol__Missioncompleted)();
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// Waits for the instance block, puts flags, counts and prompts into their starting position, then
// leaves for the idle state. The test is repeated after every wake, so nothing below runs on a
// null block.
float M5LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        // The base's root entry, then the class's own.
        SLevelcontrolVars* v = M5LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        v->m_bBurnNotifiesGuards = v->m_bBbqRigged = v->m_bHasObjectiveItem = v->m_bPantiesRigged =
            v->m_bWitnessDead = 0;
        v->m_iBbqFluidCount = v->m_iPantiesFluidCount = 0;
        M5Send(ctx, v->m_rExitAction, kScriptMsg_actionhide);
        M5Send(ctx, v->m_rBbqAction, kScriptMsg_actionhide);
        M5Send(ctx, v->m_rPantiesAction, kScriptMsg_actionhide);
        PC_NATIVE(Tk3Weapon__Emptyweapon)(v->m_rEmptiedWeapon);
    }
    KVN_CHANGE_STATE(&g_Levelcontrol.m_State2);
    KVN_END_RUN();
}

// The idle state: nothing to do, a frame at a time (its next turn in the next frame's pass).
float M5LcState2Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kFrameWait);
    }
    KVN_END_RUN();
}

// The counter is the index of the next guard, so each entry into the state starts again at the
// head of the list.
float M5NotifyEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M5Notify(ctx)->m_nCounter = 0;
    KVN_RETURN();
    KVN_END();
}

// Twenty seconds after the burn, each listed guard is told the wife lies dead in the pool, one
// every 0.3 seconds; the count is read again before each.
float M5NotifyRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(kNotifyDelay);
    // The signed comparison lets an empty list end the loop at once. With three guards the
    // messages go out at about 20.0, 20.3 and 20.6 seconds, and after one more gap the index 3
    // fails the test and the state goes idle.
    while (static_cast<int32_t>(M5Notify(ctx)->m_nCounter) <
           PC_NATIVE(Zlist__Getcount)(M5LcVars(ctx)->m_rGuardList)) {
        {
            // The local ends with this block, before the sleep. What must last across a suspension
            // is kept in the state variables, since the frame is declared with no locals.
            const uint32_t list = M5LcVars(ctx)->m_rGuardList;
            M5Send(ctx, PC_NATIVE(Zlist__Getref)(list, M5Notify(ctx)->m_nCounter), kScriptMsg_m05_wifedeadinpool);
            ++M5Notify(ctx)->m_nCounter;
        }
        KVN_SLEEP(kNotifyGap);
    }
    M5Notify(ctx)->m_nCounter = 0;
    KVN_CHANGE_STATE(&g_Levelcontrol.m_State2);
    KVN_END_RUN();
}

// Pairs a function with its callee size. In the entries below, kKvMinCallee goes with a KVN_BEGIN
// that names it and the bare frame size with one that passes 0, so change both together.
#define KVN_M5_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}

}  // namespace

// The record points into itself for its name, states, descriptors and properties, so it has to be
// used in place: a copy would still refer to g_Levelcontrol.
KVN_SCRIPT_DATA(M05) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), sizeof(SNotifyVars), &g_Levelcontrol.m_Root, nullptr,
     g_Levelcontrol.m_apStates, &M5LcProcessMessage, nullptr, nullptr, &M5LcImports, nullptr, nullptr, nullptr,
     g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    KVN_M5_DESC_(M5LcRootRun, kKvMinCallee),
    {&g_Levelcontrol.m_State2Run, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M5_DESC_(M5LcState2Run, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_NotifyRun, &g_Levelcontrol.m_NotifyEnter, nullptr, nullptr, nullptr, 2, 2, 0,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M5_DESC_(M5NotifyRun, kKvMinCallee),
    KVN_M5_DESC_(M5NotifyEnter, KvFrameSize<KvNoLocals>()),
    {&g_Levelcontrol.m_Notify},
    {MissionProp(kMpRef, 8), MissionProp(kMpInt), MissionProp(kMpRef, 12), MissionProp(kMpInt),
     MissionProp(kMpRef, 5), kMpEnd},
    "M05_M05_Levelcontrol"};

// Links the class to the base in the library record handed in. Messages the handler does not take
// depend on this link, so it must be made before the class is put to use.
void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M05
