// The M08 staff's waiter base (a civilian whose scene switches set the perception converter's
// civilian flag and the trespass-warner flag, and who always sees through the player's disguise)
// and the boss's hall waiter: told by the boss to stay, she tells him she waits and stands until
// he has played her get-spanked animation on her or the spanking is called off, then walks her
// path again.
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

// M08_Basewaiter.

SBasewaiterVars* M8BwVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBasewaiterVars*>(ctx->m_pInstanceVars);
}

// The civilian's own inputs are read first, then the two flags, one byte each. This order must
// match the property list built in WaitersUse, or each flag takes another input's bytes.
void M8BwImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint8_t flags[2] = {};
    ScriptSF::PortScriptInput(&flags[0], 1);
    ScriptSF::PortScriptInput(&flags[1], 1);
    // Tested only after the reads, so both flags are taken from the input even when there is no
    // instance to store them in.
    if (!root || !root->m_pInstanceVars)
        return;
    M8BwVars(root)->m_bCivilianPerception = flags[0];
    M8BwVars(root)->m_bWarnsTrespassers = flags[1];
}

_FUNCTIONCONTROLLER* M8BwRootEnterRecord()
{
    return &g_Basewaiter.m_RootEnter;
}

float M8BwRootRun(_ScriptState* ctx)
{
    // The root's record has a run function but no enter function, so the waiter's own root enter
    // is reached only through the record accessor passed here.
    return CvSubclassRootRun<&M8BwRootEnterRecord>(ctx);
}

float M8BwRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's enter runs first, so the bits written below are the ones that stand. The
    // instance is tested again afterwards because the earlier test predates the call.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SBasewaiterVars* v = M8BwVars(ctx);
        uint32_t& pf = PcVars(ctx)->m_lPerceptionFlags;
        // Each scene switch both sets and clears its bit, so an unset switch also removes a bit
        // the civilian's enter may have set. The other bits keep their values.
        pf = v->m_bCivilianPerception ? (pf | kPcIgnoreZones) : (pf & ~kPcIgnoreZones);
        uint8_t& cf = v->m_Civilian.m_nCivilianFlags;
        cf = static_cast<uint8_t>(v->m_bWarnsTrespassers ? (cf | kCvWarnsTrespassers) : (cf & ~kCvWarnsTrespassers));
        BF_NATIVE(Ztk3Actor__Setignoredisguise)(BfOwnGeom(ctx), 0);
    }
    KVN_RETURN();
    KVN_END();
}

// M08_Bosshallwaiter.

SHallwaiterVars* M8HwVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHallwaiterVars*>(ctx->m_pInstanceVars);
}

struct SM8HwLocals {
    float m_fPassStart;  // a pass in which nothing waited yields a frame
};

void M8HwImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint32_t boss = 0;
    ScriptSF::PortScriptInput(&boss, 4);
    if (root && root->m_pInstanceVars)
        M8HwVars(root)->m_rBoss = boss;
}

// Calm means a stored perception level of exactly 0. Entering m_StandIdle resets it, so a stay
// order dropped at level 2 would be taken after she has passed through that state.
bool M8Calm(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel == 0;
}

void M8HwTellBoss(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendCommand(M8HwVars(ctx)->m_rBoss, id, nullptr, BfOwnGeom(ctx));
}

// Told to stay while calm: she tells the boss she waits; with anything perceived it is dropped.
void M8HwProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m08_staythereillspankyou && ctx->m_pInstanceVars) {
        if (M8Calm(ctx)) {
            M8HwTellBoss(ctx, kScriptMsg_m08_illwaitforyoutospankme);
            KvHandlerChangeState(ctx, &g_Hallwaiter.m_WaitToBeSpanked);
        }
        // Reached for a dropped order too, so the civilian class never sees this id while she has
        // an instance.
        return;
    }
    KvPassToClass(ctx, id, payload);
}

_FUNCTIONCONTROLLER* M8HwRootEnterRecord()
{
    return &g_Hallwaiter.m_RootEnter;
}

float M8HwRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M8HwRootEnterRecord>(ctx);
}

float M8HwRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        // Looked up once here and kept in the instance, where M8HwPlayGetSpankedAnimation reads it
        // later.
        M8HwVars(ctx)->m_iGetSpankedAnim =
            static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/Get_Spanked"));
        // Set after the civilian's enter, so that her own idle state is the one that remains.
        PcVars(ctx)->m_pIdleState = &g_Hallwaiter.m_StandIdle;
    }
    KVN_RETURN();
    KVN_END();
}

float M8HwStandIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    PcVars(ctx)->m_pIdleState = &g_Hallwaiter.m_StandIdle;
    KVN_RETURN();
    KVN_END();
}

float M8HwStandIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_STAND();
    // This state doesn't loop: once the stand is over she goes on to the path. That is how a
    // cancelled wait leads back to walking.
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

float M8HwWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    KVN_RETURN();
    KVN_END();
}

float M8HwWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM8HwLocals, kBfCallee);
    // The loop has no exit of its own. Only a state change ends the wait, such as the one
    // M8HwWaitMessages makes on a cancel.
    for (;;) {
        // Kept in the record's locals rather than a C++ local because it must outlast a stand that
        // takes several frames.
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        CV_STAND();
        // An unchanged clock means the stand returned at once. With 12.0 before and after, she
        // sleeps a frame, since the loop would otherwise spin without yielding; with 12.5 after,
        // the next pass starts directly.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Leaving the wait for any reason tells the boss.
float M8HwWaitDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // This also answers a cancel that the boss sent himself: his message moves her to m_StandIdle,
    // and leaving the wait sends the same id back to him.
    M8HwTellBoss(ctx, kScriptMsg_m08_waiterspankcanceled);
    KVN_RETURN();
    KVN_END();
}

void M8HwWaitMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Only the waiting state handles the cancel. In her other states M8HwProcessMessage doesn't
    // match it and hands it to the civilian class.
    if (id == kScriptMsg_m08_waiterspankcanceled && ctx->m_pInstanceVars) {
        KvHandlerChangeState(ctx, &g_Hallwaiter.m_StandIdle);
        return;
    }
    KvPassOn(ctx, &g_Hallwaiter.m_WaitToBeSpanked, id, payload);
}

// Run by the boss on her instance: the animation to its end, then the cancel to herself, which
// ends her wait (and does nothing when she is not waiting).
struct SM8HwSpankLocals {
    uint8_t m_bSent;  // the cancel, sent once: its delivery may change her state within this step
};

float M8HwPlayGetSpankedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SM8HwSpankLocals, kBfCallee);
    // This early return sends no cancel, so a wait in progress goes on.
    if (!ctx->m_pInstanceVars || !BasefuncInUse()) {
        KVN_RETURN();
    }
    BF_ARGS(SBfAnimArgs) = {1, M8HwVars(ctx)->m_iGetSpankedAnim, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    if (!self->m_Locals.m_bSent) {
        // Marked before the send, because the command can be delivered inside the call. It reaches
        // M8HwWaitMessages, which changes her state, and leaving the wait then tells the boss.
        self->m_Locals.m_bSent = 1;
        ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_m08_waiterspankcanceled, nullptr, BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Locals must be the type that the function names in KVN_BEGIN, as the frame size is computed from
// it.
#define KVN_M8W_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M08) SBasewaiterRecords g_Basewaiter = {
    {g_Basewaiter.m_szName, sizeof(SBasewaiterVars), sizeof(UCvStateVars), &g_Basewaiter.m_Root, nullptr, nullptr,
     nullptr, nullptr, nullptr, &M8BwImports, nullptr, nullptr, nullptr, g_Basewaiter.m_aProperties},
    {&g_Basewaiter.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 5, 0, nullptr, nullptr},
    KVN_M8W_DESC_(M8BwRootRun, KvNoLocals),
    KVN_M8W_DESC_(M8BwRootEnter, KvNoLocals),
    {},
    "M08_Basewaiter"};

// The states are nested: m_WaitToBeSpanked names m_StandIdle as its parent, which names m_Root.
// The animation function belongs to no state and has only a record, through which the boss can run
// it on her.
KVN_SCRIPT_DATA(M08) SHallwaiterRecords g_Hallwaiter = {
    {g_Hallwaiter.m_szName, sizeof(SHallwaiterVars), sizeof(UCvStateVars), &g_Hallwaiter.m_Root, nullptr, nullptr,
     &M8HwProcessMessage, nullptr, nullptr, &M8HwImports, nullptr, nullptr, nullptr, g_Hallwaiter.m_aProperties},
    {&g_Hallwaiter.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 5, 0, nullptr, nullptr},
    KVN_M8W_DESC_(M8HwRootRun, KvNoLocals),
    KVN_M8W_DESC_(M8HwRootEnter, KvNoLocals),
    {&g_Hallwaiter.m_StandIdleRun, &g_Hallwaiter.m_StandIdleEnter, nullptr, nullptr, nullptr, 2, 5, 0,
     &g_Hallwaiter.m_Root, nullptr},
    KVN_M8W_DESC_(M8HwStandIdleRun, KvNoLocals),
    KVN_M8W_DESC_(M8HwStandIdleEnter, KvNoLocals),
    {&g_Hallwaiter.m_WaitToBeSpankedRun, &g_Hallwaiter.m_WaitToBeSpankedEnter, &g_Hallwaiter.m_WaitToBeSpankedDestroy,
     &M8HwWaitMessages, nullptr, 3, 5, 0, &g_Hallwaiter.m_StandIdle, nullptr},
    KVN_M8W_DESC_(M8HwWaitRun, SM8HwLocals),
    KVN_M8W_DESC_(M8HwWaitEnter, KvNoLocals),
    KVN_M8W_DESC_(M8HwWaitDestroy, KvNoLocals),
    KVN_M8W_DESC_(M8HwPlayGetSpankedAnimation, SM8HwSpankLocals),
    {},
    "M08_Bosshallwaiter"};

void WaitersUse(SLibraryRecords& lib)
{
    SBasewaiterRecords& b = g_Basewaiter;
    const uint16_t flags[] = {MissionProp(kMpFlag, 2)};
    MissionClassFromBase(&b.m_Class, &b.m_Root, {}, &lib.m_Civilian.m_Class, b.m_aProperties, kMissionPropertyRoom,
                         flags, 1);
    SHallwaiterRecords& h = g_Hallwaiter;
    // One reference, matching the four bytes M8HwImports reads after the civilian's inputs. The
    // bench makes her from 23 bytes: 19 for the civilian and 4 for the boss.
    const uint16_t boss[] = {MissionProp(kMpRef)};
    MissionClassFromBase(&h.m_Class, &h.m_Root, {&h.m_StandIdle, &h.m_WaitToBeSpanked}, &lib.m_Civilian.m_Class,
                         h.m_aProperties, kMissionPropertyRoom, boss, 1);
    // Copied after the class is built, so both states take the level the root has by then.
    h.m_StandIdle.m_nClassLevel = h.m_WaitToBeSpanked.m_nClassLevel = h.m_Root.m_nClassLevel;
    VipwaiterUse(lib);
}

}  // namespace M08
