// M03_M03_Actormauser, the actor who plays the singer's executioner, off the stage: he follows
// his path, fetches one of the two pistols from the pistol table at its marked waypoints, fires a
// practice shot at one of three targets (without a pistol too) and puts the pistol back. Called
// to the stage he makes sure he holds a pistol first; the stage states are in their own file.
#include "scripts/missions/m03/m03characters.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M03 {

namespace {

// Indexes the state table without a range check, so it must be given a real state.
// ActormauserState below is the checked way in, and the stage file uses that one.
_STATECONTROLLER* St(EActormauserState s)
{
    return &g_Actormauser.m_aStates[s].m_State;
}

// Takes the sixteen references from the script's input stream, after the civilian's own inputs
// have been read.
void AmImports(_ScriptState* root)
{
    // The civilian part comes first because both read from one sequential input. In the other
    // order each would take the other's words.
    Alllevels_Civilian_Imports(root);
    uint32_t w[16] = {};
    // All sixteen words are read into a local array before the null test, so the input has moved
    // on by the same amount even when there is nowhere to store them.
    for (uint32_t& r : w)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SActormauserVars* v = AmVars(root);
    // The order of this list is the order of the inputs, so moving an entry gives two fields each
    // other's reference. The three practice targets sit together here and are later picked by
    // waypoint value.
    uint32_t* fields[16] = {&v->m_rFirstPistol,         &v->m_rSecondPistol,        &v->m_rRehearsalMark,
                            &v->m_rPistolTable,         &v->m_rSinger,              &v->m_rChoreographer,
                            &v->m_rStageController,     &v->m_rBackstagePoint,      &v->m_rFirstPistolPlace,
                            &v->m_rSecondPistolPlace,   &v->m_arPracticeTargets[0], &v->m_arPracticeTargets[1],
                            &v->m_arPracticeTargets[2], &v->m_rStageDoorGuard,      &v->m_rPocketItem,
                            &v->m_rPracticeShotSound};
    for (int i = 0; i < 16; ++i)
        *fields[i] = w[i];
}

// Ownership is asked of the engine on every call and not cached, because a pistol can change hands
// while he walks or waits.
bool Owns(_ScriptState* ctx, uint32_t item)
{
    return BF_NATIVE(Item__Getowner)(item) == BfOwnGeom(ctx);
}

}  // namespace

// There is no null test here. The message handlers and the root enter check m_pInstanceVars before
// they call it.
SActormauserVars* AmVars(_ScriptState* ctx)
{
    return reinterpret_cast<SActormauserVars*>(ctx->m_pInstanceVars);
}

// Gives null for a value outside 0 to kAmStates - 1. It is also how the stage file reaches the
// state records.
_STATECONTROLLER* ActormauserState(EActormauserState state)
{
    return state >= 0 && state < kAmStates ? St(state) : nullptr;
}

bool AmOwnsPistol(_ScriptState* ctx)
{
    return Owns(ctx, AmVars(ctx)->m_rFirstPistol) || Owns(ctx, AmVars(ctx)->m_rSecondPistol);
}

// With both pistols near, r decides: 0.6 gives the first, and 1.0 or 1.4 the second. Otherwise r
// is ignored and the first is taken if it is near, so the second is also the answer when neither
// is near. The caller must check that the result can really be picked up.
bool AmChooseSecond(float d1, float d2, float r, bool* both)
{
    *both = d1 < kAmNearPistol && d2 < kAmNearPistol;
    if (*both)
        return !(r < 1.0f);
    return !(d1 < kAmNearPistol);
}

// Handles the calls to and from the stage and the waypoint marks, and hands everything else to the
// class. A message with a case here ends here, even when his alert level makes him ignore it.
void AmProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SActormauserVars* v = AmVars(ctx);
    // The stage calls are obeyed up to and including Interesting. Above that they are dropped, not
    // kept for later.
    const bool calm = M3StoredLevel(ctx) <= Interesting;
    switch (id) {
    case kScriptMsg_evm03_cometostage:
        if (calm) {
            // The hurry flag is stored before the state change because AmComeToStageRun reads it
            // to choose between running and walking.
            v->m_bHurry = M3Byte(id, payload) != 0;
            // With a pistol he goes straight to the stage. Without one he goes by way of the
            // pistol table, and AmInspectPistolsRun sends him on once he owns one.
            KvHandlerChangeState(ctx, St(AmOwnsPistol(ctx) ? kAm_ComeToStageState : kAm_InspectPistolsState));
        }
        return;
    // A repeated call does not look for a pistol and leaves the hurry flag as it was.
    case kScriptMsg_evm03_cometostageagain:
        if (calm)
            KvHandlerChangeState(ctx, St(kAm_ComeToStageState));
        return;
    case kScriptMsg_evm03_actorleavestage:
    case kScriptMsg_evm03_actorgobackyouarelate:
        if (calm)
            KvHandlerChangeState(ctx, St(kAm_LeaveStageState));
        return;
    case kScriptMsg_waypointnotify:
        // Stricter than the stage calls: at Interesting he still answers a call to the stage but
        // skips his practice.
        if (M3StoredLevel(ctx) == Neutral) {
            const uint32_t value = M3Word(id, payload, 1);
            // Values 1 to 3 choose a target, so 2 gives m_arPracticeTargets[1]. Value 4 puts the
            // pistol back, and any other value is ignored.
            if (value >= 1 && value <= 3) {
                // The target must be stored before the state change, since AmPracticeShotRun takes
                // it from the instance variables.
                v->m_rPracticeTarget = v->m_arPracticeTargets[value - 1];
                KvHandlerChangeState(ctx, St(kAm_PracticeShotState));
            } else if (value == 4) {
                KvHandlerChangeState(ctx, St(kAm_PutBackPistolState));
            }
        }
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

namespace {

_FUNCTIONCONTROLLER* RootEnterOf()
{
    return &g_Actormauser.m_RootEnter;
}

float AmRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&RootEnterOf>(ctx);
}

// Runs the civilian's root enter first and then writes his own settings over it. In the reverse
// order the civilian's set-up could overwrite the flags and the idle state set here.
float AmRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    // The pointer is tested again after the call and not carried over from the test above.
    if (ctx->m_pInstanceVars) {
        SActormauserVars* v = AmVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        v->m_nAnimAmbient = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Ambient_Executor"));
        v->m_nAnimShoot = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Shoot_Executor"));
        v->m_nAnimScratchHead = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/UpperBody/ScratchHead"));
        v->m_cDialogueLine = 0;
        PcVars(ctx)->m_lPerceptionFlags &= ~kPcIgnoreZones;
        // The complement of the flag is an int, so it is cast back to the width of the flag field
        // before the and.
        CvVars(ctx)->m_nCivilianFlags &= static_cast<uint8_t>(~kCvWarnsTrespassers);
        v->m_rPracticeTarget = 0;
        v->m_bLastActorCalled = 0;
        v->m_bHurry = 0;
        // The idle state is his path while he is off the stage. The enter of the stage states'
        // shared parent points it at leaving the stage instead.
        PcVars(ctx)->m_pIdleState = St(kAm_StartFollowPathState);
        // Both pistols are hidden from other characters' notice, and this does not depend on who
        // holds them.
        BF_NATIVE(Item__Setvisibletonpcs)(v->m_rFirstPistol, 0);
        BF_NATIVE(Item__Setvisibletonpcs)(v->m_rSecondPistol, 0);
    }
    KVN_RETURN();
    KVN_END();
}

// The choice of a pistol: an owned one counts as far; both near, he scratches his head and draws.
struct SAmChoiceArgs {
    uint32_t m_lSecond;  // result: 1 the second pistol
};

// Leaves the choice in m_lSecond for the caller to read. If only one pistol is near, or neither,
// it returns at once; with both near he scratches his head first and then draws at random.
float AmChoosePistol(_ScriptState* ctx)
{
    KVN_BEGIN(SAmChoiceArgs, kBfCallee);
    {
        // The plain variables live in a block that closes before the wait, because their values
        // would not survive it. What is needed afterwards goes into m_Locals or is read again.
        SActormauserVars* v = AmVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        const float d1 = BF_NATIVE(Item__Getowner)(v->m_rFirstPistol) != 0
                             ? kAmOwnedPistolDistance
                             : BF_NATIVE(Scene__Getdistancebetweenobjects)(geom, v->m_rFirstPistol);
        const float d2 = BF_NATIVE(Item__Getowner)(v->m_rSecondPistol) != 0
                             ? kAmOwnedPistolDistance
                             : BF_NATIVE(Scene__Getdistancebetweenobjects)(geom, v->m_rSecondPistol);
        bool both = false;
        // The draw value of 0 is a dummy here. If both are near, the result is replaced after the
        // animation.
        self->m_Locals.m_lSecond = AmChooseSecond(d1, d2, 0.0f, &both) ? 1u : 0u;
        if (!both) {
            KVN_RETURN();
        }
    }
    BF_ARGS(SBfUbArgs) = {AmVars(ctx)->m_nAnimScratchHead, 0};
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    {
        bool both = false;
        // Two zero distances stand for both pistols being near, so the draw alone decides: a
        // random 0.3 becomes 0.6 and gives the first pistol, 0.7 becomes 1.4 and gives the second.
        self->m_Locals.m_lSecond = AmChooseSecond(0.0f, 0.0f, PC_NATIVE(Engine__Random)() * 2.0f, &both) ? 1u : 0u;
    }
    KVN_RETURN();
    KVN_END();
}

// Says one of two lines, chosen evenly, and keeps quiet if he is already speaking, so a running
// line is not cut into.
float AmPlayGladNotRealGunSpeech(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (BF_NATIVE(Ztk3Actor__Isspeechplaying)(BfOwnGeom(ctx)) == 1) {
        KVN_RETURN();
    }
    BF_ARGS(SHmLineArgs) = {PC_NATIVE(Engine__Random)() * 2.0f < 1.0f
                                ? "/M03/Oneliners/ExecutorGladNotRealGun/M03_EGNRG_01OpAct"
                                : "/M03/Oneliners/ExecutorGladNotRealGun/M03_EGNRG_02OpAct",
                            0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    KVN_RETURN();
    KVN_END();
}

// The caller fills in the object and reads the result back from the same block after the call.
struct SAmTurnArgs {
    uint32_t m_rObject;
    uint32_t m_lResult;
};

// He turns the way the object faces (not towards it).
float AmTurnTowardsObject(_ScriptState* ctx)
{
    KVN_BEGIN(SAmTurnArgs, kBfCallee);
    {
        float pos[3] = {}, dir[3] = {};
        // The call delivers position and direction together; the position is not used.
        BF_NATIVE(Zgeom__Getposdir)(self->m_Locals.m_rObject, pos, dir);
        BF_ARGS(SHmFaceDirectionArgs) = {0, 10.0f, {dir[0], dir[1], dir[2]}, 0};
    }
    KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
    // The result has to be copied out before anything else writes to the argument area, which the
    // next call reuses.
    self->m_Locals.m_lResult = BF_ARGS(SHmFaceDirectionArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// These helpers expand to two statements, the second of which waits. They need braces under an if,
// and no plain local may be relied on across them.
#define KVN_AM_WALK_(waypoint, face)                                                                                 \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), (face), nullptr, 0, 0};                                                  \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
#define KVN_AM_TURN_(object)                                                                                         \
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, (object), 0};                                                                  \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)
#define KVN_AM_PICK_UP_(item)                                                                                        \
    BF_ARGS(SHmWalkToItemArgs) = {(item), 0, 0, 0.0f};                                                               \
    KVN_CALL(*BfSlot<HmWalkToAndPickUpItemWithRightHand>(ctx))
#define KVN_AM_GLAD_() KVN_CALL(g_Actormauser.m_PlayGladNotRealGunSpeech)
#define KVN_AM_SHOOT_RANGE_(first, last)                                                                             \
    BF_ARGS(SBfAnimRangeArgs) = {1, AmVars(ctx)->m_nAnimShoot, (first), (last), 1.0f, 0};                           \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

// Restores the idle state that the stage replaced. Without this, going idle on his path would send
// him to leave the stage again.
float AmStartFollowPathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = St(kAm_StartFollowPathState);
    KVN_RETURN();
    KVN_END();
}

// Only a way in: the walking itself is done by the base library's path state.
float AmStartFollowPathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

// Walks to the table, chooses a pistol and picks it up if it is still free, then goes on to the
// stage or back to his path.
float AmInspectPistolsRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    KVN_AM_WALK_(AmVars(ctx)->m_rPistolTable, 0);
    BF_ARGS(SAmChoiceArgs) = {0};
    KVN_CALL(g_Actormauser.m_ChoosePistol);
    // The choice becomes a reference in m_Locals at once, since the walk below overwrites the
    // argument area.
    self->m_Locals.m_lWord =
        BF_ARGS(SAmChoiceArgs).m_lSecond ? AmVars(ctx)->m_rSecondPistol : AmVars(ctx)->m_rFirstPistol;
    // The owner is checked here because the choice can name a pistol that someone holds, and
    // because time passes during the head scratching.
    if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_lWord) == 0) {
        KVN_AM_WALK_(self->m_Locals.m_lWord, 0);
        KVN_AM_TURN_(self->m_Locals.m_lWord);
        KVN_AM_PICK_UP_(self->m_Locals.m_lWord);
        KVN_AM_GLAD_();
    }
    // The next state depends on what he owns now, not on whether the pick-up reported success. If
    // he has no pistol the call to the stage lapses and he returns to his path.
    KVN_CHANGE_STATE(St(AmOwnsPistol(ctx) ? kAm_ComeToStageState : kAm_StartFollowPathState));
    KVN_END_RUN();
}

// Fetches a pistol if he has none, walks to the target and fires. A failed pick-up does not stop
// the shot, as ownership is not tested again.
float AmPracticeShotRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    if (!AmOwnsPistol(ctx)) {
        BF_ARGS(SBfUbArgs) = {AmVars(ctx)->m_nAnimScratchHead, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        KVN_AM_WALK_(AmVars(ctx)->m_rPistolTable, 1);
        BF_ARGS(SAmChoiceArgs) = {0};
        KVN_CALL(g_Actormauser.m_ChoosePistol);
        // He takes the first pistol from its place, the second where it lies, whoever owns it.
        if (BF_ARGS(SAmChoiceArgs).m_lSecond == 0) {
            KVN_AM_WALK_(AmVars(ctx)->m_rFirstPistolPlace, 0);
            KVN_AM_TURN_(AmVars(ctx)->m_rFirstPistolPlace);
            KVN_AM_PICK_UP_(AmVars(ctx)->m_rFirstPistol);
            KVN_AM_GLAD_();
        } else {
            KVN_AM_WALK_(AmVars(ctx)->m_rSecondPistol, 0);
            KVN_AM_TURN_(AmVars(ctx)->m_rSecondPistol);
            KVN_AM_PICK_UP_(AmVars(ctx)->m_rSecondPistol);
            KVN_AM_GLAD_();
        }
    }
    KVN_AM_WALK_(AmVars(ctx)->m_rPracticeTarget, 1);
    // The target object's own facing gives the firing direction, so it has to be placed pointing
    // the way he should shoot.
    BF_ARGS(SAmTurnArgs) = {AmVars(ctx)->m_rPracticeTarget, 0};
    KVN_CALL(g_Actormauser.m_TurnTowardsObject);
    // The frame number is kept in m_Locals because it ends the first half of the animation and
    // starts the second, with waits between.
    self->m_Locals.m_iFrame = static_cast<int16_t>(
        BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), static_cast<uint32_t>(AmVars(ctx)->m_nAnimShoot), 5));
    KVN_AM_SHOOT_RANGE_(0.0f, static_cast<float>(self->m_Locals.m_iFrame));
    KVN_SLEEP(0.2f);
    // The sound falls between the two halves of the animation, after a pause of 0.2 seconds, and
    // is played at his own position.
    BF_NATIVE(Audio__Playsound3D)(AmVars(ctx)->m_rPracticeShotSound, BfOwnGeom(ctx));
    KVN_AM_SHOOT_RANGE_(static_cast<float>(self->m_Locals.m_iFrame), -1.0f);
    // He keeps the pistol and walks on; it goes back at a waypoint of value 4 or when he leaves
    // the stage.
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

}  // namespace

// The pistol he holds put back at its place (the first pistol tested first).
float AmPutBackPistol(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    // Which pistol it is, is settled once and kept as 1 or 2 through the waits, so walk, turn and
    // placing all use the same pair. With 0 nothing happens, and callers need not check first.
    self->m_Locals.m_lWord = Owns(ctx, AmVars(ctx)->m_rFirstPistol)    ? 1u
                             : Owns(ctx, AmVars(ctx)->m_rSecondPistol) ? 2u
                                                                        : 0u;
    if (self->m_Locals.m_lWord != 0) {
        {
            const uint32_t place = self->m_Locals.m_lWord == 1 ? AmVars(ctx)->m_rFirstPistolPlace
                                                               : AmVars(ctx)->m_rSecondPistolPlace;
            BF_ARGS(SBfWaypointArgs) = {place, 0, nullptr, 0, 0};
        }
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        KVN_AM_TURN_(self->m_Locals.m_lWord == 1 ? AmVars(ctx)->m_rFirstPistolPlace : AmVars(ctx)->m_rSecondPistolPlace);
        {
            // The variables are fetched afresh after the waits. Pistol and place are chosen by the
            // same number, so the first pistol cannot land on the second one's place.
            const SActormauserVars* v = AmVars(ctx);
            BF_ARGS(SHmPlaceAtArgs) = {1, self->m_Locals.m_lWord == 1 ? v->m_rFirstPistol : v->m_rSecondPistol,
                                       self->m_Locals.m_lWord == 1 ? v->m_rFirstPistolPlace : v->m_rSecondPistolPlace,
                                       0};
        }
        KVN_CALL(*BfSlot<HmPlaceRightHandItemAtObject>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

namespace {

// This record stands apart from g_Actormauser, and the stage file gets it through
// AmPutBackPistolCall.
KVN_SCRIPT_DATA(M03) _FUNCTIONCONTROLLER g_AmPutBackPistol = {&AmPutBackPistol, KvFrameSize<SAmCountLocals>(), 0, 0,
                                                              nullptr};

float AmPutBackPistolRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The argument area becomes the callee's locals, so it is cleared before the call.
    BF_ARGS(SAmCountLocals) = {};
    KVN_CALL(g_AmPutBackPistol);
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

}  // namespace

_FUNCTIONCONTROLLER* AmPutBackPistolCall()
{
    return &g_AmPutBackPistol;
}

#undef KVN_AM_SHOOT_RANGE_
#undef KVN_AM_GLAD_
#undef KVN_AM_PICK_UP_
#undef KVN_AM_TURN_
#undef KVN_AM_WALK_

// The record points into itself, which works because only addresses are taken. The states,
// function table, places and properties start empty and are supplied by ActormauserUse, which must
// run before the character is used.
KVN_SCRIPT_DATA(M03) SActormauserRecords g_Actormauser = {
    {g_Actormauser.m_szName, sizeof(SActormauserVars), sizeof(UCvStateVars), &g_Actormauser.m_Root, nullptr, nullptr,
     &AmProcessMessage, nullptr, nullptr, &AmImports, nullptr, nullptr, nullptr, g_Actormauser.m_aProperties},
    {&g_Actormauser.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    {&AmRootRun, KvFrameSize<KvNoLocals>() < kBfCallee ? kBfCallee : KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&AmRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {&AmMoveToTargetIfEnabled, KvFrameSize<SBfWaypointArgs>(), 0, 0, nullptr},
    {&AmAimAtTargetIgnoringSounds, KvFrameSize<SAmAimArgs>(), 0, 0, nullptr},
    {&AmPlayGladNotRealGunSpeech, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&AmTurnTowardsObject, KvFrameSize<SAmTurnArgs>(), 0, 0, nullptr},
    {&AmChoosePistol, KvFrameSize<SAmChoiceArgs>(), 0, 0, nullptr},
    {},
    {},
    {},
    "M03_M03_Actormauser"};

// Completes the record: the function table first, then the state rows and shapes, and last the
// registration that takes them all.
void ActormauserUse(SLibraryRecords& lib)
{
    SActormauserRecords& r = g_Actormauser;
    SCivilianRecords& cv = lib.m_Civilian;
    // Starts from the civilian's functions so that whatever is not replaced below is inherited.
    // Slots beyond the civilian's count start as null.
    for (uint32_t i = 0; i < kAmSlots; ++i)
        r.m_apFunctions[i] = i < kCvSlots ? cv.m_apFunctions[i] : nullptr;
    // The replacements must follow the copy, which would otherwise overwrite them. AmActBoysRun
    // calls its walk through this slot and not directly.
    r.m_apFunctions[AmMoveToTargetSlot::kIndex] = &r.m_MoveToTargetIfEnabled;
    r.m_apFunctions[182] = &r.m_RootRun;
    r.m_apFunctions[183] = &r.m_RootEnter;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // The frame size in a row has to match the locals type its run function names in KVN_BEGIN. A
    // run using SAmCountLocals needs counted, or its locals would not fit.
    const uint16_t counted = KvFrameSize<SAmCountLocals>();
    // Rows and shapes are both indexed by EActormauserState, so a new state needs an entry at the
    // same position in each.
    const SCvSubclassStateRow rows[kAmStates] = {
        {&AmInspectPistolsRun, nullptr, nullptr, counted},
        {&AmStartFollowPathRun, &AmStartFollowPathEnter, nullptr, none},
        {&AmPracticeShotRun, nullptr, nullptr, counted},
        {&AmPutBackPistolRun, nullptr, nullptr, none},
        {&AmParkRun, &AmLeaveStagePerceptionEnter, &AmLeaveStagePerceptionDestroy, none},
        {&AmRehearseRun, nullptr, nullptr, counted},
        {&AmScaredSpeechRun, nullptr, nullptr, none},
        {&AmComeToStageRun, nullptr, nullptr, none},
        {&AmLeaveStageRun, &AmLeaveStageEnter, nullptr, none},
        {&AmIdleRun, nullptr, nullptr, counted},
        {&AmShootSingerRun, &AmShootSingerEnter, &AmShootSingerDestroy, counted},
        {&AmWaitForDialogRun, nullptr, nullptr, counted},
        {&AmFreakoutRun, &AmFreakoutEnter, nullptr, counted},
        {&AmActBoysRun, nullptr, nullptr, counted},
        {&AmWaitBackstageRun, nullptr, nullptr, counted},
    };
    // The first column names another state or -1: practice and putting back name the path start,
    // most stage states name the shared stage state, and the freakout names the wait for dialogue.
    // The second is the state's message handler, if it has one.
    const SM3StateShape shapes[kAmStates] = {
        {-1, nullptr, false},
        {-1, nullptr, false},
        {kAm_StartFollowPathState, nullptr, false},
        {kAm_StartFollowPathState, nullptr, false},
        {-1, &AmStageMessages, false},
        {kAm_LeaveStagePerceptionState, nullptr, false},
        {kAm_LeaveStagePerceptionState, nullptr, false},
        {kAm_LeaveStagePerceptionState, nullptr, false},
        {kAm_LeaveStagePerceptionState, nullptr, false},
        {kAm_LeaveStagePerceptionState, nullptr, false},
        {kAm_LeaveStagePerceptionState, nullptr, false},
        {kAm_LeaveStagePerceptionState, &AmWaitForDialogMessages, false},
        {kAm_WaitForDialogState, nullptr, false},
        {kAm_LeaveStagePerceptionState, &AmActBoysMessages, false},
        {kAm_LeaveStagePerceptionState, &AmWaitBackstageMessages, false},
    };
    // The closing 16 matches the number of references read in AmImports, so the two change
    // together.
    M3CharacterUse(cv, &r.m_Class, &r.m_Root, r.m_aStates, rows, shapes, kAmStates, r.m_apFunctions, kAmSlots, nullptr, 0,
                   r.m_apPlaces, kAmPlaces, r.m_aProperties, kM3PropertyRoom, 16);
    // Set after the registration, which is handed the same table of places.
    r.m_apPlaces[kAmPlaceInspectPistols] = St(kAm_InspectPistolsState);
}

}  // namespace M03
