// The dog's barks and howls, eating an item, the chase and bite on its fight target, barking for
// help at a closed door, and dying.
#include "scripts/library/animals/dog.h"

#include "script/scriptmsgids.h"
#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// Runs the dog's noisy and violent actions: barking, howling, eating, chasing to bite, calling for
// help and dying. The run functions loop and give up time through calls and sleeps, so values
// needed after a wait are kept in the frame's locals or the state variables. A closed door during
// the chase moves the dog to barking for help, where an accepted request silences the barks. The
// state that stops the blood trail leads on to the dead place, where the kill is reported and the
// death animation played.
struct SDogBarkWindowLocals {
    float m_fEnd;
    float m_fPassStart;
};

}  // namespace

// Expands to two statements, the arguments and then the call that uses them. An if or else around
// it needs braces, or only the first statement would be conditional.
#define KVN_DOG_PLAY_ANIM(anim)                                           \
    BF_ARGS(SBfAnimArgs) = {1, (anim), 0};                                \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))

// Variants 0 and 1 play the first bark, 2 the second, others nothing.
float Alllevels_Dog_PlayBarkSound(_ScriptState* ctx)
{
    KVN_BEGIN(SDogBarkArgs, kBfCallee);
    // The audible flag governs the sound alone; the animation below plays either way. A silenced
    // call for help relies on this.
    if (self->m_Locals.m_lAudible)
        BF_NATIVE(Ztk3Actor__Playsound)(BfOwnGeom(ctx), self->m_Locals.m_lEvent);
    // Runs between the sound and the animation, even for an inaudible bark. The dog's own slot 75
    // is empty.
    KVN_CALL(*BfSlot<DogAfterBarkSound>(ctx));
    if (self->m_Locals.m_lVariant <= 1) {
        KVN_DOG_PLAY_ANIM(DogVars(ctx)->m_nAnimBark01);
    } else if (self->m_Locals.m_lVariant == 2) {
        KVN_DOG_PLAY_ANIM(DogVars(ctx)->m_nAnimBark02);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_PlayHowl(_ScriptState* ctx)
{
    KVN_BEGIN(SDogHowlArgs, kBfCallee);
    if (self->m_Locals.m_lAudible)
        BF_NATIVE(Ztk3Actor__Playsound)(BfOwnGeom(ctx), self->m_Locals.m_lEvent);
    KVN_DOG_PLAY_ANIM(DogVars(ctx)->m_nAnimHowl);
    KVN_RETURN();
    KVN_END();
}

// Up to three bites of the stored perception's item; an infected one starts the countdown (once:
// the base's countdown does not start twice) and the event camera after every bite.
float Alllevels_Dog_EatItemState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogEatLocals, kBfCallee);
    for (;;) {
        // Read again on each outer pass, so if EnterIdle returns here, the next pass eats whatever
        // the stored perception names by then.
        self->m_Locals.m_rItem = PcVars(ctx)->m_StoredPerception.m_rSource;
        // The 3 only lets the loop start; after that the count is what Removeitembite returns.
        // Returns of 2, 1 and 0 make three bites, while a first return of 0 still gets its
        // infection check and eating animation.
        self->m_Locals.m_iBitesLeft = 3;
        while (self->m_Locals.m_iBitesLeft >= 1) {
            self->m_Locals.m_iBitesLeft = BF_NATIVE(Ztk3Actor__Removeitembite)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
            // Written after every bite, so a bite with infection type 0 clears the kind left by an
            // earlier one.
            BfVars(ctx)->m_cPendingDamageKind = static_cast<int8_t>(
                BF_NATIVE(Ztk3Actor__Getiteminfectiontype)(BfOwnGeom(ctx), self->m_Locals.m_rItem));
            if (BfVars(ctx)->m_cPendingDamageKind != 0) {
                BF_ARGS(SBfSecondsArgs) = {12};
                KVN_CALL(BasefuncInUse()->m_BeginInfectionCountdown);
                BF_ARGS(SBfEventCameraArgs) = {1, 15.0f, 0, BfOwnGeom(ctx), 11, 0, 0};
                KVN_CALL(BasefuncInUse()->m_StartEventCamera);
            }
            KVN_DOG_PLAY_ANIM(DogVars(ctx)->m_nAnimEat);
        }
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// The chase stops 100 short; the bite is placed 80 short of the target on the flattened line to
// it. A path error, a bite position off the mesh, or a target straight above or below (the
// flattened line shorter than 1: no direction to divide by) make the dog bark instead.
float Alllevels_Dog_ChaseAndBiteTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogBiteLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfFollowArgs) = {20.0f, -100.0f, PcVars(ctx)->m_rFightTarget, 0, nullptr, {}, {}, 0.0f};
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        {
            bool bite = false;
            if (PcVars(ctx)->m_lPathStatus != 1) {
                SDogBiteLocals& b = self->m_Locals;
                BF_NATIVE(Zgeom__Getposition)(b.m_afOwn, BfOwnGeom(ctx));
                BF_NATIVE(Scene__Getobjectposition)(b.m_afTarget, PcVars(ctx)->m_rFightTarget);
                BF_NATIVE(Math__Vsub)(b.m_afDirection, b.m_afTarget, b.m_afOwn);
                // Dropping the height difference keeps the bite point at the dog's own height and
                // makes the length a ground distance.
                b.m_afDirection[1] = 0.0f;
                const float length = BF_NATIVE(Math__Vlen)(b.m_afDirection);
                if (length >= 1.0f) {
                    BF_NATIVE(Math__Vscalar)(b.m_afDirection, b.m_afDirection, 1.0f / length);
                    // With the dog at (0, 0, 0) and the target at (300, 40, 400), the flat length
                    // is 500, the unit direction (0.6, 0, 0.8) and the step 420, so the bite lands
                    // at (252, 0, 336).
                    BF_NATIVE(Math__Vaddscalar)(b.m_afBite, b.m_afOwn, b.m_afDirection, length - 80.0f);
                    if (BF_NATIVE(Pathfinder__Isvectinside)(b.m_afBite)) {
                        BF_NATIVE(Ztk3Actor__Bite)(BfOwnGeom(ctx), DogVars(ctx)->m_nAnimAttack, b.m_afBite,
                                                   b.m_afDirection, 10.0f, 5.0f);
                        bite = true;
                    }
                }
            }
            // The first bite coordinate is reused as the result flag, 1 for a bite and 0 for a
            // bark. It can be overwritten only here, after Bite has been given the position.
            self->m_Locals.m_afBite[0] = bite ? 1.0f : 0.0f;
        }
        if (self->m_Locals.m_afBite[0] == 0.0f) {
            BF_ARGS(SDogBarkArgs) = {1, 1, 15};
            KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
        }
        // The pause follows a bite as well as a bark; then the dog runs after the target again.
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

void Alllevels_Dog_ChaseAndBiteTargetState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The dog's door opening is switched off in the root enter, so a closed door ends the chase
    // and the dog calls for help.
    if (id == kScriptMsg_pathcloseddoor) {
        KvHandlerChangeState(ctx, DogState(kDog_BarkForHelpState));
        return;
    }
    KvPassOn(ctx, DogState(kDog_ChaseAndBiteTargetState), id, payload);
}

float Alllevels_Dog_BarkForHelpState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Set on each entry, because an earlier call for help may have ended with the flag cleared.
    DogStateVars(ctx)->m_Idle.m_lBarkAudible = 1;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_BarkForHelpState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogBarkWindowLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fEnd = PcNow() + 10.0f;
        // The window is tested only between barks, so a bark begun at 9.9 seconds still plays to
        // its end.
        while (PcNow() < self->m_Locals.m_fEnd) {
            self->m_Locals.m_fPassStart = PcNow();
            BF_ARGS(SDogBarkArgs) = {DogStateVars(ctx)->m_Idle.m_lBarkAudible, 1, 15};
            KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            KVN_CHECK_TIMEOUT();
            // A bark that took no game time would leave the clock unchanged and this loop
            // spinning, so a frame is given up.
            if (PcNow() == self->m_Locals.m_fPassStart) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

void Alllevels_Dog_BarkForHelpState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_pathcloseddoor) {
        KvHandlerChangeState(ctx, DogState(kDog_BarkForHelpState));
        return;
    }
    if (id == kScriptMsg_helprequestaccepted) {
        // Only the sound stops, from the next bark on. The state, its ten-second window and the
        // bark animation carry on.
        DogStateVars(ctx)->m_Idle.m_lBarkAudible = 0;
        return;
    }
    KvPassOn(ctx, DogState(kDog_BarkForHelpState), id, payload);
}

// DogUse puts this state in the unconscious place, so a dog knocked unconscious goes on from here
// to the dead place.
float Alllevels_Dog_StopBloodTrailState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_StopBloodTrailState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Setleavebloodtrail)(BfOwnGeom(ctx), 0);
    // Goes through the virtual place rather than naming DieState, so a table with another dead
    // state is respected. The trail is switched off first, as only the sleep loop follows.
    KVN_CHANGE_STATE(DogPlace(ctx, kBfPlaceDead));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float Alllevels_Dog_DieState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The kill is reported on entry, before the run function starts the death handling and its
    // animation.
    BF_NATIVE(Silevelcontrol__Characterkilled)(BfOwnGeom(ctx));
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_DieState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfHandleDeath>(ctx));
    BF_ARGS(SBfAnimArgs) = {1, DogVars(ctx)->m_nAnimDie, 0};
    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    // Called only once the death animation call has returned; after it the thread does nothing but
    // sleep.
    BF_NATIVE(Ztk3Actor__Die)(BfOwnGeom(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// A dead dog takes only the ends of its animations.
void Alllevels_Dog_DieState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Everything else is dropped instead of passed on, so the handlers further up can't react on
    // behalf of a dead dog.
    if (id == kScriptMsg_lnkanimend)
        KvPassOn(ctx, DogState(kDog_DieState), id, payload);
}

#undef KVN_DOG_PLAY_ANIM
