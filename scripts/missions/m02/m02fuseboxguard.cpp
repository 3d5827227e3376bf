// M02_M02_Fuseboxguard: sits at his post by the utility box; when the player breaks the box while
// he is at his post and reacting to nothing, an event camera shows him, he scratches his head,
// walks to the box, starts the repair and waits until the box works again, then walks back to
// his seat.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M02 {

namespace {

SFuseboxVars* M2FbVars(_ScriptState* ctx)
{
    // A plain view of the instance block, with no null test. The message handler, the root entry
    // and the seat state's destroy test m_pInstanceVars themselves before they use it.
    return reinterpret_cast<SFuseboxVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* M2FbState(EFuseboxState s)
{
    return &g_Fuseboxguard.m_aStates[s].m_State;
}

_FUNCTIONCONTROLLER* M2FbRootEnterOf()
{
    return &g_Fuseboxguard.m_RootEnter;
}

void M2FbImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    // The guard's own imports are read first, then five words go straight into the vars from
    // m_rFuseBoxSpot on. Those fields must stay adjacent and in order, and the five must agree
    // with MissionProp(kMpRef, 5) in FuseboxguardUse.
    ReadWords(root, offsetof(SFuseboxVars, m_rFuseBoxSpot), 5);
}

void M2FbProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SFuseboxVars* v = M2FbVars(ctx);
    switch (id) {
    case kScriptMsg_breakutilbox:
        // The break is recorded before the test below, so it is not lost when he is away or busy.
        // M2FbWalkToPostDestroy looks at the same flag later. Neither utility box message goes on
        // to the class.
        v->m_lFuseFlags &= ~kFuseBoxWorks;
        if (StoredLevel(ctx) == 0 && (v->m_lFuseFlags & kFuseAtPost)) {
            v->m_rBrokenUtilBox = Word(payload, 0);
            KvHandlerChangeState(ctx, M2FbState(kFuse_FuseBoxEventCamera));
        }
        return;
    case kScriptMsg_utilboxrepaired:
        // No state change is needed here: the waiting loop in M2FbInspectRun reads this flag each
        // frame and ends by itself.
        v->m_lFuseFlags |= kFuseBoxWorks;
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

float M2FbRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2FbRootEnterOf>(ctx);
}

float M2FbRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The guard's root entry runs first, so the idle state set below replaces whatever the guard
    // chose.
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SFuseboxVars* v = M2FbVars(ctx);
        v->m_nAnimScratchHead = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/UpperBody/ScratchHead"));
        PcVars(ctx)->m_pIdleState = M2FbState(kFuse_WalkToPostAndSit);
        // He starts as if already at his post with a working box, so a break can be answered
        // before his first walk there has finished. Or-ing keeps the other bits.
        v->m_lFuseFlags |= kFuseAtPost | kFuseBoxWorks;
    }
    KVN_RETURN();
    KVN_END();
}

float M2FbInspectEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = M2FbState(kFuse_InspectFuseBox);
    // Away from the post from now on: a further break while he is at the box clears the works flag
    // but does not start the camera again. M2FbWalkToPostRun sets the flag once more.
    M2FbVars(ctx)->m_lFuseFlags &= ~kFuseAtPost;
    KVN_RETURN();
    KVN_END();
}

float M2FbInspectRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfAnimArgs) = {1, M2FbVars(ctx)->m_nAnimScratchHead, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_ARGS(SBfWaypointArgs) = {M2FbVars(ctx)->m_rFuseApproachWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfWaypointArgs) = {M2FbVars(ctx)->m_rFuseBoxSpot, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // The call only starts the repair. Its end arrives as the utilboxrepaired message, which sets
    // kFuseBoxWorks and so ends the loop below; if the flag is already set, the loop is skipped.
    BF_NATIVE(Ztk3Actor__Repairutilbox)(BfOwnGeom(ctx), M2FbVars(ctx)->m_rBrokenUtilBox);
    while (!(M2FbVars(ctx)->m_lFuseFlags & kFuseBoxWorks)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_CHANGE_STATE(M2FbState(kFuse_WalkToPostAndSit));
    KVN_END_RUN();
}

// This state has no enter function, so the idle state stays as it was and kFuseAtPost stays set
// until the inspection is entered.
float M2FbEventCameraRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfEventCameraArgs) = {1, 6.0f, M2FbVars(ctx)->m_rFuseBoxSpot, BfOwnGeom(ctx), 4, 0, 0};
    KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    KVN_CHANGE_STATE(M2FbState(kFuse_InspectFuseBox));
    KVN_END_RUN();
}

// To the post, to the seat, down on it (the library's seated states take over); SitDown comes
// back only without a place, and the next round waits a frame.
float M2FbWalkToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {M2FbVars(ctx)->m_rFusePostWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        // Set between the two walks, so he counts as at his post while still on the way to the
        // seat. A break before this point is only recorded.
        M2FbVars(ctx)->m_lFuseFlags |= kFuseAtPost;
        BF_ARGS(SBfWaypointArgs) = {M2FbVars(ctx)->m_rFuseSeatWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        BF_ARGS(SHmSitDownArgs) = {0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmSitDown>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Left at his post with the box broken and nothing on his mind: the inspection follows.
float M2FbWalkToPostDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Both bits are masked and compared with one of them, so the test holds only for at post set
    // and works clear. A working box gives both bits and fails, and so does a broken box while he
    // is away. The null test comes first because the flags are read through the instance vars.
    if (ctx->m_pInstanceVars && (M2FbVars(ctx)->m_lFuseFlags & (kFuseAtPost | kFuseBoxWorks)) == kFuseAtPost &&
        StoredLevel(ctx) == 0) {
        KVN_CHANGE_STATE(M2FbState(kFuse_FuseBoxEventCamera));
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M02) SFuseboxRecords g_Fuseboxguard =
    KVN_M02_CLASS_INIT(g_Fuseboxguard, sizeof(SFuseboxVars), &M2FbProcessMessage, &M2FbImports, M2FbRootRun,
                       M2FbRootEnter, "M02_M02_Fuseboxguard");

void FuseboxguardUse(SLibraryRecords& lib)
{
    SFuseboxRecords& r = g_Fuseboxguard;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // M2FbState indexes the states by EFuseboxState, so the rows must keep that enum's order:
    // inspection, event camera, walk to post. None of the three keeps locals, hence the shared
    // frame size.
    const SCvSubclassStateRow rows[kFuseStates] = {
        {&M2FbInspectRun, &M2FbInspectEnter, nullptr, none},
        {&M2FbEventCameraRun, nullptr, nullptr, none},
        {&M2FbWalkToPostRun, nullptr, &M2FbWalkToPostDestroy, none},
    };
    const uint16_t own[] = {MissionProp(kMpRef, 5)};
    ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kGuardTable, {}, r.m_aStates, rows,
             kFuseStates, &lib.m_Guard.m_Class, sizeof(SFuseboxVars), r.m_aProperties, own, 1);
    // The guard's places serve as the base, with the event camera state put in at
    // kFusePlaceEventCamera.
    KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces, {{kFusePlaceEventCamera, M2FbState(kFuse_FuseBoxEventCamera)}});
}

}  // namespace M02
