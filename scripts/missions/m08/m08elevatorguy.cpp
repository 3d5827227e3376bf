// M08_Foodelevatorguy: the crewman who waits by the food elevator and, each time its action goes
// off, walks to it, stands a moment and switches it on again. Everything else is the civilian's.
#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"

namespace M08 {

namespace {

// The cast makes no null test, so a caller must already know that the instance variables exist.
SElevatorguyVars* M8EgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SElevatorguyVars*>(ctx->m_pInstanceVars);
}

struct SM8EgLocals {
    float m_fPassStart;  // the game time a pass began: a pass in which nothing waited yields a frame
};

// The civilian's imports are read first, then the three words of this class. All three are taken
// before the instance check, so a root without variables still consumes its whole share of the
// input.
void M8EgImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint32_t words[3] = {};
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SElevatorguyVars* v = M8EgVars(root);
    v->m_rWaitWaypoint = words[0];
    v->m_rElevatorWaypoint = words[1];
    v->m_rElevatorAction = words[2];
}

// Handed to CvSubclassRootRun as a template argument, so that the shared root run can reach this
// class's own entry.
_FUNCTIONCONTROLLER* M8EgRootEnterRecord()
{
    return &g_Elevatorguy.m_RootEnter;
}

float M8EgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M8EgRootEnterRecord>(ctx);
}

float M8EgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's entry has to finish before the idle state is set, so that the value written
    // here is the last one. The variables are tested again after the call.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars)
        PcVars(ctx)->m_pIdleState = &g_Elevatorguy.m_WalkToElevator;
    KVN_RETURN();
    KVN_END();
}

float M8EgWalkToElevatorEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

// Walks to the waiting place and stands there, over and over, until a message changes the state.
// If a pass starts at 12.0 and both steps return at once, the clock still reads 12.0 and the loop
// sleeps a frame; without that it would spin and never give control back. If the walk lasted until
// 14.5, the next pass follows directly.
float M8EgWalkToElevatorRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM8EgLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SBfWaypointArgs) = {M8EgVars(ctx)->m_rWaitWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        CV_STAND();
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float M8EgTriggerElevatorActionRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {M8EgVars(ctx)->m_rElevatorWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    CV_STAND();
    // Sent only once the walk and the stand have returned, so a trip cut short by a state change
    // never switches the action on.
    ScriptSF::SendCommand(M8EgVars(ctx)->m_rElevatorAction, kScriptMsg_actionon, nullptr, BfOwnGeom(ctx));
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState ? PcVars(ctx)->m_pIdleState : &g_Elevatorguy.m_WalkToElevator);
    KVN_END_RUN();
}

// Also its child's: the action going off (re)starts the trip to the elevator.
void M8EgWalkToElevatorMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actionoff && ctx->m_pInstanceVars) {
        KvHandlerChangeState(ctx, &g_Elevatorguy.m_TriggerElevatorAction);
        return;
    }
    KvPassOn(ctx, &g_Elevatorguy.m_WalkToElevator, id, payload);
}

// If the action comes on during the trip, there is nothing left to switch, and the man goes back
// to his idle state, or to the waiting walk when none is set.
void M8EgTriggerElevatorActionMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actionon && ctx->m_pInstanceVars) {
        _STATECONTROLLER* idle = PcVars(ctx)->m_pIdleState;
        KvHandlerChangeState(ctx, idle ? idle : &g_Elevatorguy.m_WalkToElevator);
        return;
    }
    KvPassOn(ctx, &g_Elevatorguy.m_TriggerElevatorAction, id, payload);
}

// Locals must be the type that the function's own KVN_BEGIN names, because the frame size is
// computed from it: SM8EgLocals for the waiting walk, KvNoLocals for the others.
#define KVN_M8EG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M08) SElevatorguyRecords g_Elevatorguy = {
    {g_Elevatorguy.m_szName, sizeof(SElevatorguyVars), sizeof(UCvStateVars), &g_Elevatorguy.m_Root, nullptr, nullptr,
     nullptr, nullptr, nullptr, &M8EgImports, nullptr, nullptr, nullptr, g_Elevatorguy.m_aProperties},
    {&g_Elevatorguy.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 5, 0, nullptr, nullptr},
    KVN_M8EG_DESC_(M8EgRootRun, KvNoLocals),
    KVN_M8EG_DESC_(M8EgRootEnter, KvNoLocals),
    {&g_Elevatorguy.m_WalkToElevatorRun, &g_Elevatorguy.m_WalkToElevatorEnter, nullptr, &M8EgWalkToElevatorMessages,
     nullptr, 2, 5, 0, &g_Elevatorguy.m_Root, nullptr},
    KVN_M8EG_DESC_(M8EgWalkToElevatorRun, SM8EgLocals),
    KVN_M8EG_DESC_(M8EgWalkToElevatorEnter, KvNoLocals),
    {&g_Elevatorguy.m_TriggerElevatorActionRun, nullptr, nullptr, &M8EgTriggerElevatorActionMessages, nullptr, 3, 5, 0,
     &g_Elevatorguy.m_WalkToElevator, nullptr},
    KVN_M8EG_DESC_(M8EgTriggerElevatorActionRun, KvNoLocals),
    {},
    "M08_Foodelevatorguy"};

void ElevatorguyUse(SLibraryRecords& lib)
{
    SElevatorguyRecords& r = g_Elevatorguy;
    // Stands for the three references M8EgImports reads after the civilian's; count and order must
    // stay in step with it.
    const uint16_t own[] = {MissionProp(kMpRef, 3)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {&r.m_WalkToElevator, &r.m_TriggerElevatorAction}, &lib.m_Civilian.m_Class,
                         r.m_aProperties, kMissionPropertyRoom, own, 1);
    // Copied after the class is built on its base, so both states get whatever level the root has
    // by then.
    r.m_WalkToElevator.m_nClassLevel = r.m_TriggerElevatorAction.m_nClassLevel = r.m_Root.m_nClassLevel;
}

}  // namespace M08
