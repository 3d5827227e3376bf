// M13_Wheelchair: the chair the man in it is wheeled in. It walks where his walk commands send
// it, tells him its path's ends and pushes, passes on the hits inside its box as his, and turns
// him by script. It takes only those messages: nothing else reaches the base functions' handler.
#include "scripts/missions/m13/m13module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"

#include <cstring>

namespace M13 {

namespace {

SWheelchairVars* WcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SWheelchairVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* Wc(EWheelchairState state)
{
    return &g_Wheelchair.m_aStates[state].m_State;
}

void WcImports(_ScriptState* root)
{
    Alllevels_Basefunc_Imports(root);
    uint32_t refs[2] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    WcVars(root)->m_rOccupant = refs[0];
    WcVars(root)->m_rHitBox = refs[1];
}

void WcTell(_ScriptState* ctx, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(WcVars(ctx)->m_rOccupant, id, payload, BfOwnGeom(ctx));
}

void WcPathEnded(_ScriptState* ctx, uint32_t status)
{
    PcVars(ctx)->m_lPathStatus = status;
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcRunning;
}

// The class-wide handler: the path's ends, the pushes, hits inside the box and walk commands.
void WcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars || !BasefuncInUse())
        return;
    switch (id) {
    case kScriptMsg_pathfinished:
        WcPathEnded(ctx, 2);
        WcTell(ctx, kScriptMsg_pathnotify);
        WcTell(ctx, kScriptMsg_pathfinished);
        return;
    case kScriptMsg_patherror:
        WcPathEnded(ctx, 1);
        WcTell(ctx, kScriptMsg_patherror);
        return;
    case kScriptMsg_pathcanceled:
        WcPathEnded(ctx, 3);
        WcTell(ctx, kScriptMsg_pathcanceled);
        BF_NATIVE(Zactor__Stoppath)(BfOwnGeom(ctx));
        return;
    case kScriptMsg_actorpushed:
    case kScriptMsg_actorpushedfalling:
        BF_NATIVE(Zactor__Setupdateposition)(BfOwnGeom(ctx), 0);
        WcTell(ctx, id);
        if (PcVars(ctx)->m_lPathStatus == 0) {
            WcPathEnded(ctx, 3);
            WcTell(ctx, kScriptMsg_pathcanceled);
            BF_NATIVE(Zactor__Stoppath)(BfOwnGeom(ctx));
        }
        KvHandlerChangeState(ctx, Wc(kWcActorPushed));
        return;
    case kScriptMsg_actordamage:
        if (payload) {
            float at[3];
            std::memcpy(at, payload, sizeof at);
            if (BF_NATIVE(Scene__Isposinsidebox)(WcVars(ctx)->m_rHitBox, at))
                WcTell(ctx, kScriptMsg_actordamage, payload);
        }
        return;
    case kScriptMsg_walktoposcommand:
        if (payload) {
            KvHandlerArgs<SBfPositionArgs> call(KvFunctionOf<SBfPositionArgs>{&g_Wheelchair.m_WalkToPositionThenFollowPath});
            std::memcpy(call.Locals().m_afPosition, payload, sizeof call.Locals().m_afPosition);
            call.Queue(ctx);
        }
        return;
    case kScriptMsg_walktorefcommand:
        if (payload) {
            KvHandlerArgs<SBfGeomArgs> call(KvFunctionOf<SBfGeomArgs>{&g_Wheelchair.m_WalkToLocationThenFollowPath});
            std::memcpy(&call.Locals().m_rGeom, payload, 4);
            call.Queue(ctx);
        }
        return;
    default:
        return;
    }
}

// Takes every message and does nothing with it.
void WcPushedMessages(_ScriptState*, unsigned short, void*) {}

// The base functions' start, no ragdoll or death animation, a rigid body when pushed, species 4;
// then the base functions' waiting state.
float WcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!BasefuncInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(BasefuncInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    WcVars(ctx)->m_fSpeedMultiplier = 1.0f;
    BF_NATIVE(Ztk3Actor__Disableragdollanddieanim)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Userigidbodyonpush)(BfOwnGeom(ctx), 1);
    BF_NATIVE(Ztk3Actor__Setactorspecies)(BfOwnGeom(ctx), 4);
    KVN_RETURN();
    KVN_END();
}

float WcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!BasefuncInUse()) {
        KVN_SLEEP(-1.0f);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(g_Wheelchair.m_RootEnter);
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(&BasefuncInUse()->m_State11.m_State);
    KVN_END_RUN();
}

float WcWalkToPositionThenFollowPath(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionArgs, kBfCallee);
    BF_ARGS(SBfPositionArgs) = self->m_Locals;
    KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    KVN_CHANGE_STATE(Wc(kWcFollowPath));
    KVN_RETURN();
    KVN_END();
}

float WcWalkToLocationThenFollowPath(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, kBfCallee);
    BF_ARGS(SBfGeomArgs) = {self->m_Locals.m_rGeom, 0};
    KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
    KVN_CHANGE_STATE(Wc(kWcFollowPath));
    KVN_RETURN();
    KVN_END();
}

// Run on the chair's script by the man's walks: the multiplier kept and set on the chair.
float WcSetMoveSpeedMultiplier(_ScriptState* ctx)
{
    KVN_BEGIN(SChairSpeedArgs, 0);
    if (ctx->m_pInstanceVars) {
        WcVars(ctx)->m_fSpeedMultiplier = self->m_Locals.m_fMultiplier;
        BF_NATIVE(Zactor__Setmovespeedmultiplier)(BfOwnGeom(ctx), self->m_Locals.m_fMultiplier);
    }
    KVN_RETURN();
    KVN_END();
}

// Turns the chair by the angle at 90 degrees a second (180 fast), in 0.01-s steps each cut at the
// angle. A negative angle turns by its size the other way.
float WcTurnActorByAngleRun(_ScriptState* ctx)
{
    KVN_BEGIN(SChairTurnArgs, 0);
    {
        SChairTurnArgs& a = self->m_Locals;
        a.m_fRate = a.m_lFast ? kChairTurnRateFast : kChairTurnRate;
        ChairTurnPlan(a.m_fAngle, &a.m_fAngle, &a.m_fSign);
        a.m_fTurned = 0.0f;
        a.m_fLast = BF_NATIVE(Engine__Gettime)();
    }
    while (self->m_Locals.m_fTurned < self->m_Locals.m_fAngle) {
        {
            SChairTurnArgs& a = self->m_Locals;
            const float now = BF_NATIVE(Engine__Gettime)();
            const float dt = now - a.m_fLast;
            a.m_fLast = now;
            float step = a.m_fRate * dt;
            if (a.m_fTurned + step > a.m_fAngle)
                step = a.m_fAngle - a.m_fTurned;
            a.m_fTurned += step;
            BF_NATIVE(Zactor__Turnactor)(BfOwnGeom(ctx), step * a.m_fSign);
        }
        KVN_SLEEP(kChairTurnStep);
    }
    KVN_RETURN();
    KVN_END();
}

// While the path runs (and no message is being delivered) a frame at a time; then state2.
float WcFollowPathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (PcVars(ctx)->m_lPathStatus == 0 && !BfCannotWait(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_CHANGE_STATE(Wc(kWcState2));
    KVN_END_RUN();
}

float WcSleepRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

float WcPushedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ctx->m_nFlags |= _ScriptState::kNoMessages;
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

#define KVN_WC_DESC_(fn, Locals, frame) {&fn, (frame) > KvFrameSize<Locals>() ? (frame) : KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

void ChairTurnPlan(float angle, float* turn, float* sign)
{
    *sign = 1.0f;
    if (angle > 180.0f) {
        angle = 360.0f - angle;
        *sign = -1.0f;
    } else if (angle < 0.0f) {
        angle = -angle;
        *sign = -1.0f;
    }
    *turn = angle;
}

KVN_SCRIPT_DATA(M13) SWheelchairRecords g_Wheelchair = {
    {g_Wheelchair.m_szName, sizeof(SWheelchairVars), 0, &g_Wheelchair.m_Root, nullptr, nullptr, &WcProcessMessage,
     nullptr, nullptr, &WcImports, nullptr, nullptr, nullptr, g_Wheelchair.m_aProperties},
    {&g_Wheelchair.m_RootRun, nullptr, nullptr, nullptr, g_Wheelchair.m_apFunctions, 1, 3, kWcSlots, nullptr, nullptr},
    KVN_WC_DESC_(WcRootRun, KvNoLocals, kBfCallee),
    KVN_WC_DESC_(WcRootEnter, KvNoLocals, 0),
    {},
    KVN_WC_DESC_(WcTurnActorByAngleRun, SChairTurnArgs, 0),
    KVN_WC_DESC_(WcWalkToLocationThenFollowPath, SBfGeomArgs, 0),
    KVN_WC_DESC_(WcWalkToPositionThenFollowPath, SBfPositionArgs, 0),
    KVN_WC_DESC_(WcSetMoveSpeedMultiplier, SChairSpeedArgs, 0),
    {},
    {},
    "M13_Wheelchair"};

_STATECONTROLLER* WheelchairState(EWheelchairState state)
{
    return state >= 0 && state < kWcStates ? Wc(state) : nullptr;
}

// The base functions' table with the two functions and the roots appended, the three states, the
// base functions' places, the property list the base functions' with the two refs after it.
void WheelchairUse(SLibraryRecords& lib)
{
    SWheelchairRecords& r = g_Wheelchair;
    SBasefuncRecords& bf = lib.m_Basefunc;
    r.m_Class.m_pBase = &bf.m_Class;
    r.m_Class.m_lStateSize = bf.m_Class.m_lStateSize;
    r.m_Class.m_ppStates = bf.m_Class.m_ppStates;
    for (uint32_t i = 0; i < kBfSlots; ++i)
        r.m_apFunctions[i] = bf.m_apFunctions[i];
    r.m_apFunctions[kWcSlotTurnActorByAngle] = &r.m_TurnActorByAngle;
    r.m_apFunctions[kWcSlotWalkToLocationThenFollowPath] = &r.m_WalkToLocationThenFollowPath;
    r.m_apFunctions[kWcSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kWcSlotRootRun + 1] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = bf.m_Root.m_pPointerMap;
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(bf.m_Root.m_nClassLevel + 1);
    const SCvSubclassStateRow rows[kWcStates] = {
        {&WcPushedRun, nullptr, nullptr, KvFrameSize<KvNoLocals>()},
        {&WcSleepRun, nullptr, nullptr, KvFrameSize<KvNoLocals>()},
        {&WcFollowPathRun, nullptr, nullptr, kKvMinCallee},
    };
    CvFillStateRows(r.m_aStates, rows, kWcStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kWcSlots, &r.m_Root);
    r.m_aStates[kWcActorPushed].m_State.m_pfnHandler = &WcPushedMessages;
    const uint16_t own[] = {MissionProp(kMpRef, 2)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           bf.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M13
