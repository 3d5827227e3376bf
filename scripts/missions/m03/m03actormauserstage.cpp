// M03_M03_Actormauser on the stage: he goes backstage, waits for the last actor, walks to his
// mark in the scene, rehearses with the pocket item in his left hand, fires at the singer at the
// cue (the second pistol's shot is reported as real) and, if she dies for real, talks it over
// with the choreographer line by line, panics and hides. Alarming perceptions on the stage are
// told to the stage controller; leaving the stage he puts the pistol back.
#include "scripts/missions/m03/m03characters.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <SDL3/SDL_log.h>

namespace M03 {

namespace {

// Goes through the checked accessor, because the state table's direct helper is private to the
// other file.
_STATECONTROLLER* St(EActormauserState s)
{
    return ActormauserState(s);
}
// For use in message handlers. The run functions change state with KVN_CHANGE_STATE instead.
void Change(_ScriptState* ctx, EActormauserState s)
{
    KvHandlerChangeState(ctx, St(s));
}
bool Owns(_ScriptState* ctx, uint32_t item)
{
    return BF_NATIVE(Item__Getowner)(item) == BfOwnGeom(ctx);
}
// Stores the line number before the change of state, because AmFreakoutRun picks its line from it
// on the first pass.
void TakeLine(_ScriptState* ctx, unsigned short id, const void* payload)
{
    AmVars(ctx)->m_cDialogueLine = static_cast<int8_t>(M3Byte(id, payload));
    Change(ctx, kAm_FreakoutState);
}

}  // namespace

// The handler shared by the stage states. A dialogue line, the rehearsal call or the shooting cue
// changes state at once, whichever stage state he is in; everything else goes on to the parent
// state's handling.
void AmStageMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        switch (id) {
        case kScriptMsg_evm03_dialogchoreactor:
            TakeLine(ctx, id, payload);
            return;
        // The names cross over here: the rehearsal message starts the ActBoys state, and the
        // actboys message, accepted in that state, starts the Rehearse state.
        case kScriptMsg_evm03_rehearsal:
            Change(ctx, kAm_ActBoysState);
            return;
        case kScriptMsg_evm03_actorshootingnow:
            Change(ctx, kAm_ShootSingerState);
            return;
        case kScriptMsg_perception:
            // From Strange upwards the controller is told to clear the stage. The perception is
            // still passed on below, so his own reaction to it is not lost.
            if (M3Word(id, payload, 6) >= Strange)
                M3TellGeom(ctx, AmVars(ctx)->m_rStageController, kScriptMsg_evm03_tellalltoleavestage);
            break;
        default:
            break;
        }
    }
    KvPassOn(ctx, St(kAm_LeaveStagePerceptionState), id, payload);
}

// Takes the choreographer's next line while he waits for it, and leaves the rest to the shared
// handler.
void AmWaitForDialogMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_dialogchoreactor && ctx->m_pInstanceVars) {
        TakeLine(ctx, id, payload);
        return;
    }
    AmStageMessages(ctx, id, payload);
}

// The actboys cue counts while he is walking to his mark or standing there. In the other stage
// states it is passed on like any unknown message.
void AmActBoysMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_actboys) {
        Change(ctx, kAm_RehearseState);
        return;
    }
    AmStageMessages(ctx, id, payload);
}

// Raises a flag and does not change state, so the wait keeps its pass count. AmWaitBackstageRun
// sees the flag at the start of its next pass, once the current animation is over.
void AmWaitBackstageMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_lookforlastactor && ctx->m_pInstanceVars) {
        AmVars(ctx)->m_bLastActorCalled = 1;
        return;
    }
    AmStageMessages(ctx, id, payload);
}

// Each of these helpers fills the argument area and then waits in a call, so an if around one
// needs braces.
#define KVN_AM_PLAY_(anim)                                                                                           \
    BF_ARGS(SBfAnimArgs) = {1, (anim), 0};                                                                           \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
#define KVN_AM_STAND_()                                                                                              \
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};                                                                         \
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension)
#define KVN_AM_LINE_(name)                                                                                           \
    BF_ARGS(SHmLineArgs) = {(name), 0};                                                                              \
    KVN_CALL(HumanInUse()->m_PlaySpeechLine)
#define KVN_AM_COPY_TO_MARK_()                                                                                       \
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, AmVars(ctx)->m_rRehearsalMark, 0};                                             \
    KVN_CALL(*BfSlot<BfCopyActorToReference>(ctx))
#define KVN_AM_SHOOT_RANGE_(first, last)                                                                             \
    BF_ARGS(SBfAnimRangeArgs) = {1, AmVars(ctx)->m_nAnimShoot, (first), (last), 1.0f, 0};                           \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))
// A frame's wait when a loop's pass took no time (a missing animation), so it never spins.
#define KVN_AM_NO_SPIN_(since)                                                                                       \
    if (BF_NATIVE(Engine__Gettime)() <= (since)) {                                                                   \
        KVN_SLEEP(0.0f);                                                                                             \
    }

// Sets up what the stage states have in common. While he is here, going idle means leaving the
// stage; AmStartFollowPathEnter sets that back to his path.
float AmLeaveStagePerceptionEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = St(kAm_LeaveStageState);
    M3Store(ctx, 29, Interesting);
    Alllevels_Perceptionconverter_SetScriptPriority(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// Tidies up when he leaves the stage states: the alert setting and the priority override if he is
// calm, and the item in his left hand.
float AmLeaveStagePerceptionDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // A level above Interesting is left as it is together with the override, so a real alarm is
    // not wiped out by the change of state.
    if (M3StoredLevel(ctx) <= Interesting) {
        M3Store(ctx, 39, Neutral);
        M03_ClearPriorityOverride(ctx);
    }
    // The left hand is emptied if it still holds the pocket item, for instance when a message cut
    // the rehearsal short before he could pocket it.
    if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == AmVars(ctx)->m_rPocketItem)
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// The shared parent has nothing to do itself. The wait sits in a loop so that waking from it just
// leads to the next wait.
float AmParkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Goes to the backstage point, reports his arrival to the stage controller and starts waiting.
float AmComeToStageRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The arguments are written once, ahead of the branch, because running and walking take the
    // same block.
    BF_ARGS(SBfWaypointArgs) = {AmVars(ctx)->m_rBackstagePoint, 1, nullptr, 0, 0};
    // He runs if he was told to hurry and is more than 500 units away: at 620 he runs, at exactly
    // 500 he walks. Without the hurry flag he walks from any distance.
    if (AmVars(ctx)->m_bHurry &&
        BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), AmVars(ctx)->m_rBackstagePoint) > 500.0f) {
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    } else {
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    // The arrival is reported whatever the walk returned, so the controller is not kept waiting by
    // a failed walk.
    M3TellGeom(ctx, AmVars(ctx)->m_rStageController, kScriptMsg_evm03_actorarrived);
    // Gives the report a frame before the state changes.
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(St(kAm_WaitBackstageState));
    KVN_END_RUN();
}

// Waits through twenty standing animations for his cue. If none of the messages has moved him on
// by then, he leaves the stage.
float AmWaitBackstageRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    for (self->m_Locals.m_iPass = 0; self->m_Locals.m_iPass <= 19; ++self->m_Locals.m_iPass) {
        if (AmVars(ctx)->m_bLastActorCalled) {
            // The flag is cleared before he looks around, so a call that comes in meanwhile is
            // kept for the next pass.
            AmVars(ctx)->m_bLastActorCalled = 0;
            // The inner counter is in m_Locals like the outer one, as both must survive the waits
            // in the loop.
            for (self->m_Locals.m_iInner = 0; self->m_Locals.m_iInner < 4; ++self->m_Locals.m_iInner) {
                BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_LookLeftRight, 0};
                KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
            }
        }
        KVN_AM_STAND_();
    }
    KVN_CHANGE_STATE(St(kAm_LeaveStageState));
    KVN_END_RUN();
}

// Walks to the rehearsal mark whatever waypoint the caller passes; there is no test that it is
// enabled. The frame is a waypoint block itself, so the caller finds the walk's result where it
// would for any walk.
float AmMoveToTargetIfEnabled(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {AmVars(ctx)->m_rRehearsalMark, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    self->m_Locals.m_lResult = BF_ARGS(SBfWaypointArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// Stands for 3.2 seconds, walks to his mark and waits there through ten standing animations for
// the actboys cue, then gives up and leaves the stage.
float AmActBoysRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    KVN_SLEEP(3.2f);
    // An empty block is enough, since the function in this slot uses the rehearsal mark and not
    // the waypoint passed in.
    BF_ARGS(SBfWaypointArgs) = {};
    KVN_CALL(*BfSlot<AmMoveToTargetSlot>(ctx));
    for (self->m_Locals.m_iPass = 0; self->m_Locals.m_iPass < 10; ++self->m_Locals.m_iPass) {
        KVN_AM_STAND_();
    }
    KVN_CHANGE_STATE(St(kAm_LeaveStageState));
    KVN_END_RUN();
}

namespace {

// True if there is a pocket item, he owns it and his left hand is empty. With the item already in
// his hand there is nothing to pull, and the rehearsal starts at once.
bool PocketPullDue(_ScriptState* ctx)
{
    const SActormauserVars* v = AmVars(ctx);
    return v->m_rPocketItem != 0 && Owns(ctx, v->m_rPocketItem) && BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == 0;
}

}  // namespace

// The pocket item to his left hand (tried every 0.2 s while the engine refuses, given up once he
// no longer owns it or after kAmPocketTries tries), his mark's facing, then his ambient for good.
float AmRehearseRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    if (PocketPullDue(ctx)) {
        // The pull is tried in the loop's condition, so the counter equals the number of refusals
        // when the body runs: after the third refusal it is 3, which is also the number the
        // warning shows.
        for (self->m_Locals.m_iPass = 1;
             BF_NATIVE(Ztk3Actor__Pullitemfromleftpocket)(BfOwnGeom(ctx), AmVars(ctx)->m_rPocketItem) == 0;
             ++self->m_Locals.m_iPass) {
            if (!Owns(ctx, AmVars(ctx)->m_rPocketItem) || self->m_Locals.m_iPass >= kAmPocketTries) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                            "Scripts: M03_M03_Actormauser: the pocket item %u did not come out after %d tries",
                            static_cast<unsigned>(AmVars(ctx)->m_rPocketItem), static_cast<int>(self->m_Locals.m_iPass));
                // Giving up ends the pulling, not the rehearsal; he plays the scene with an empty
                // left hand.
                break;
            }
            KVN_SLEEP(0.2f);
        }
    }
    KVN_AM_COPY_TO_MARK_();
    KVN_AM_PLAY_(AmVars(ctx)->m_nAnimAmbient);
    // He is set on the mark a second time, in case the first run of the ambient moved him off it.
    KVN_AM_COPY_TO_MARK_();
    // This loop has no exit of its own. The shooting cue or another message that changes the state
    // ends it.
    for (;;) {
        self->m_Locals.m_fSince = BF_NATIVE(Engine__Gettime)();
        KVN_AM_PLAY_(AmVars(ctx)->m_nAnimAmbient);
        KVN_AM_NO_SPIN_(self->m_Locals.m_fSince);
    }
    KVN_END_RUN();
}

// Aims with the alert for shots switched off for as long as the aim lasts. The caller reads the
// outcome from m_lResult.
float AmAimAtTargetIgnoringSounds(_ScriptState* ctx)
{
    KVN_BEGIN(SAmAimArgs, kBfCallee);
    HmFlags(ctx) &= ~kHmShotsAlert;
    // Bit 2 is added to whatever flags the caller gives, so the 0 passed by AmShootSingerRun
    // arrives as 2.
    BF_ARGS(SHmShootArgs) = {self->m_Locals.m_lFlag | 2u, self->m_Locals.m_fValue, self->m_Locals.m_rTarget, 0, 0.0f};
    KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SHmShootArgs).m_lResult;
    KVN_RETURN();
    KVN_CLEANUP();
    // Sets the flag again without looking at its earlier value, so he comes out of the aim with it
    // on.
    HmFlags(ctx) |= kHmShotsAlert;
    KVN_RETURN();
    KVN_END();
}

// Puts the pistol he owns into use for the shot. The first is tested before the second, as in
// AmShootSingerRun, so both functions mean the same weapon. With no pistol the weapon is left
// alone.
float AmShootSingerEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (Owns(ctx, AmVars(ctx)->m_rFirstPistol))
        BF_NATIVE(Ztk3Actor__Setweapon)(BfOwnGeom(ctx), AmVars(ctx)->m_rFirstPistol);
    else if (Owns(ctx, AmVars(ctx)->m_rSecondPistol))
        BF_NATIVE(Ztk3Actor__Setweapon)(BfOwnGeom(ctx), AmVars(ctx)->m_rSecondPistol);
    KVN_RETURN();
    KVN_END();
}

// Undoes the weapon choice on leaving the state, and so also when a message ends the scene early.
float AmShootSingerDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Resetweapon)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Plays the shot up to its marked frame, aims, tells the singer, finishes the animation, puts the
// pocket item away and stands idle until the next cue.
float AmShootSingerRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    // Kept in m_Locals because the second half of the animation starts from it, several waits
    // later.
    self->m_Locals.m_iFrame = static_cast<int16_t>(
        BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), static_cast<uint32_t>(AmVars(ctx)->m_nAnimShoot), 5));
    KVN_AM_SHOOT_RANGE_(0.0f, static_cast<float>(self->m_Locals.m_iFrame));
    KVN_SLEEP(0.7f);
    // 1 the first pistol, 2 the second, 0 none: without one there is no aim and the shot is harmless.
    self->m_Locals.m_lWord = Owns(ctx, AmVars(ctx)->m_rFirstPistol)    ? 1u
                             : Owns(ctx, AmVars(ctx)->m_rSecondPistol) ? 2u
                                                                        : 0u;
    if (self->m_Locals.m_lWord != 0) {
        // The hold flag from just before the aim to the report; a state change clears it too.
        KvHold(ctx, true);
        // The argument block is filled after the hold is set, right before the call that reads it.
        BF_ARGS(SAmAimArgs) = {AmVars(ctx)->m_rSinger, 999.0f, 0, 0};
        KVN_CALL(g_Actormauser.m_AimAtTargetIgnoringSounds);
    }
    // The singer is told in every case, with 1 for the second pistol and 0 for the first or for
    // none. This byte is what separates a real shot from a staged one.
    M3TellByte(ctx, AmVars(ctx)->m_rSinger, kScriptMsg_evm03_actorshotsinger, self->m_Locals.m_lWord == 2 ? 1 : 0);
    // Runs without a condition, so the hold is released on both paths, including the one that did
    // not set it.
    KvHold(ctx, false);
    KVN_AM_SHOOT_RANGE_(static_cast<float>(self->m_Locals.m_iFrame), -1.0f);
    {
        const SActormauserVars* v = AmVars(ctx);
        // True if the pocket item is in his left hand. Pocketing it here means the parent state's
        // destroy will not find it there and slip it from his hand.
        self->m_Locals.m_iInner = v->m_rPocketItem != 0 && Owns(ctx, v->m_rPocketItem) &&
                                  BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == v->m_rPocketItem;
    }
    if (self->m_Locals.m_iInner) {
        BF_NATIVE(Ztk3Actor__Putiteminleftpocket)(BfOwnGeom(ctx), AmVars(ctx)->m_rPocketItem);
        KVN_SLEEP(1.0f);
    }
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    KVN_SLEEP(0.7f);
    // From here a dialogue message starts the freakout through the shared handler. Without one he
    // stays where he is.
    KVN_CHANGE_STATE(St(kAm_IdleState));
    KVN_END_RUN();
}

// Stands without a time limit. The start time of each pass is taken so that an animation that ends
// at once still costs a frame.
float AmIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fSince = BF_NATIVE(Engine__Gettime)();
        KVN_AM_STAND_();
        KVN_AM_NO_SPIN_(self->m_Locals.m_fSince);
    }
    KVN_END_RUN();
}

float AmFreakoutEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M3Store(ctx, 39, Suspicious);
    KVN_RETURN();
    KVN_END();
}

float AmFreakoutRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, AmVars(ctx)->m_rSinger, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AmVars(ctx)->m_rChoreographer);
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense);
        // The number of the spoken line is copied, because the field moves on below while the
        // later test still needs the old value.
        self->m_Locals.m_iPass = static_cast<uint8_t>(AmVars(ctx)->m_cDialogueLine);
        // (No switch here: the resume labels of the waits must stay in the function's own.)
        if (self->m_Locals.m_iPass == 2) {
            KVN_AM_LINE_("/M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_02OpAct");
        } else if (self->m_Locals.m_iPass == 4) {
            M3TellByte(ctx, AmVars(ctx)->m_rStageDoorGuard, kScriptMsg_evm03_operaguarddeadoperasinger, 1);
            KVN_AM_LINE_("/M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_04OpAct");
        } else if (self->m_Locals.m_iPass == 6) {
            KVN_AM_LINE_("/M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_06OpAct");
        } else if (self->m_Locals.m_iPass == 7) {
            KVN_AM_LINE_("/M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_07OpAct");
        } else if (self->m_Locals.m_iPass == 8) {
            KVN_AM_LINE_("/M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_08OpAct");
        } else if (self->m_Locals.m_iPass == 9) {
            KVN_AM_LINE_("/M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_09OpAct");
            M3TellByte(ctx, AmVars(ctx)->m_rStageDoorGuard, kScriptMsg_evm03_operaguarddeadoperasinger, 0);
        } else {
            KVN_CHANGE_STATE(St(kAm_WaitForDialogState));
        }
        AmVars(ctx)->m_cDialogueLine = static_cast<int8_t>(static_cast<uint8_t>(AmVars(ctx)->m_cDialogueLine) + 1);
        if (AmVars(ctx)->m_cDialogueLine >= 10) {
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
            KVN_CHANGE_STATE(St(kAm_ScaredSpeechState));
        }
        // These two lines need an answer. He stops looking at anyone, passes the next number to
        // the choreographer and waits for a message with his own next line.
        if (self->m_Locals.m_iPass == 2 || self->m_Locals.m_iPass == 4) {
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
            M3TellByte(ctx, AmVars(ctx)->m_rChoreographer, kScriptMsg_evm03_dialogchoreactor,
                       static_cast<uint8_t>(AmVars(ctx)->m_cDialogueLine));
            KVN_CHANGE_STATE(St(kAm_WaitForDialogState));
        }
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AmVars(ctx)->m_rSinger);
    }
    KVN_END_RUN();
}

// Allows the choreographer six tense standing animations to answer. A dialogue message takes him
// back to the freakout; otherwise he leaves the stage.
float AmWaitForDialogRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAmCountLocals, kBfCallee);
    for (self->m_Locals.m_iPass = 0; self->m_Locals.m_iPass < 6; ++self->m_Locals.m_iPass) {
        KVN_AM_PLAY_(HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense);
    }
    KVN_CHANGE_STATE(St(kAm_LeaveStageState));
    KVN_END_RUN();
}

// Says one of three lines in fright, lets go of what is in his right hand and hides.
float AmScaredSpeechRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Scared_2);
    KVN_SLEEP(0.5f);
    {
        // The table is static because the wait for the speech lies inside this block: control
        // resumes behind the declaration, where an ordinary local array would have lost its
        // contents.
        static const char* const kLines[3] = {
            "/M03/Oneliners/ExecutorRealizesTheAwfulTruth/M03_ERTAT_01OpAct",
            "/M03/Oneliners/ExecutorRealizesTheAwfulTruth/M03_ERTAT_02OpAct",
            "/M03/Oneliners/ExecutorRealizesTheAwfulTruth/M03_ERTAT_03OpAct"};
        KVN_AM_LINE_(kLines[M3Pick(3)]);
    }
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    // The level is raised before the change of state, so the hiding state starts with it in place.
    M3Store(ctx, 39, Threatening);
    KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    KVN_END_RUN();
}

// Clears the hurry flag, since a repeated call to the stage does not set it and would otherwise
// reuse the old value.
float AmLeaveStageEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AmVars(ctx)->m_bHurry = 0;
    KVN_RETURN();
    KVN_END();
}

// Tells the controller to clear the stage, walks to the pistol table, puts the pistol back and
// returns to his path.
float AmLeaveStageRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Sent before the walk, so the others do not have to wait until he reaches the table.
    M3TellGeom(ctx, AmVars(ctx)->m_rStageController, kScriptMsg_evm03_tellalltoleavestage);
    BF_ARGS(SBfWaypointArgs) = {AmVars(ctx)->m_rPistolTable, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SAmCountLocals) = {};
    // With no pistol in his possession this call returns without doing anything, so no test is
    // needed here.
    KVN_CALL(*AmPutBackPistolCall());
    // Goes through the path start state and not straight to the path, because its enter restores
    // the idle state.
    KVN_CHANGE_STATE(St(kAm_StartFollowPathState));
    KVN_END_RUN();
}

#undef KVN_AM_NO_SPIN_
#undef KVN_AM_SHOOT_RANGE_
#undef KVN_AM_COPY_TO_MARK_
#undef KVN_AM_LINE_
#undef KVN_AM_STAND_
#undef KVN_AM_PLAY_

}  // namespace M03
