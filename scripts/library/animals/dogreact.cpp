// The dog's reaction states: running to sounds and barking, sniffing at a thrown item, barking and
// howling over a body, running home on a threat, attacking a source, and guarding an area along
// its boundary. Every loop whose pass waits only on animations yields a frame when a pass let no
// game time go by (a body without those animations would otherwise spin in one frame).
#include "scripts/library/animals/dog.h"

#include "script/scriptmsgids.h"
#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// m_fEnd is the deadline of the outer pass and m_fPassStart the start of the inner one. m_lStarted
// is used by the guard run alone, to keep its decision whether to go after the source.
struct SDogPassLocals {
    float m_fEnd;
    float m_fPassStart;
    uint32_t m_lStarted;
};

float DogRandom()
{
    return BF_NATIVE(Engine__Random)();
}

// Read anew at each use, so a perception stored while a loop runs redirects the dog from its next
// step on.
uint32_t DogSource(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_rSource;
}

float DogDistanceTo(_ScriptState* ctx, uint32_t object)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), object);
}

// The distance must be strictly less: at exactly 60 an item tested with 60 is not eaten.
bool DogCanEat(_ScriptState* ctx, uint32_t item, float within)
{
    return BF_NATIVE(Ztk3Actor__Isitemedible)(BfOwnGeom(ctx), item) && DogDistanceTo(ctx, item) < within;
}

// Works on a copy, and a null payload gives a record of zeros, so the message handlers can read
// its fields without a test of their own.
PerceptionRecord DogRecordOf(const void* payload)
{
    PerceptionRecord r{};
    if (payload)
        std::memcpy(&r, payload, sizeof r);
    return r;
}

SDogGuardVars& DogGuard(_ScriptState* ctx)
{
    return DogStateVars(ctx)->m_Guard;
}

void DogOwnPosition(_ScriptState* ctx, float* at)
{
    BF_NATIVE(Zgeom__Getposition)(at, BfOwnGeom(ctx));
}

// MakeActorVisible from a handler: run at once (its change of state is queued).
void DogAttackFromHandler(_ScriptState* ctx, uint32_t actor)
{
    if (!DogInUse())
        return;
    // A message handler is a plain function and cannot use KVN_CALL, so the arguments travel in
    // this object. The actor must be set before Call.
    KvHandlerArgs<SDogActorArgs> call(KvFunctionOf<SDogActorArgs>{&DogInUse()->m_MakeActorVisible});
    call->m_rActor = actor;
    call.Call(ctx);
}

}  // namespace

// Belongs at the top of a pass, ahead of anything that may wait; KVN_DOG_PASS_END compares against
// it.
#define KVN_DOG_PASS_START() self->m_Locals.m_fPassStart = PcNow()
// A pass that let no game time go by (nothing it waited for took any) waits a frame.
#define KVN_DOG_PASS_END() if (PcNow() == self->m_Locals.m_fPassStart) {KVN_SLEEP(kBfWaitFrame);}

// The common way into an attack, from the run functions and from the message handlers: it records
// the target and then changes to the chase.
float Alllevels_Dog_MakeActorVisible(_ScriptState* ctx)
{
    KVN_BEGIN(SDogActorArgs, kBfCallee);
    {
        const uint32_t actor = self->m_Locals.m_rActor;
        // The player is recorded with the current suit and as SeenTesker. Any other actor gets
        // suit 0 and LostSource, and is first made visible to the dog through the native.
        const bool player = actor == PcStatics().m_rTesker;
        uint32_t suit = 0;
        if (player)
            suit = BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
        else
            BF_NATIVE(Ztk3Actor__Makeactorvisible)(BfOwnGeom(ctx), actor);
        Alllevels_Perceptionconverter_SetFightTarget(ctx, suit, actor);
        // Stored before the change of state, so that the chase starts with this actor as the
        // perceived source.
        Alllevels_Perceptionconverter_StorePerception(ctx, actor, 0, Threatening, player ? SeenTesker : LostSource);
    }
    KVN_CHANGE_STATE(DogPlace(ctx, kDogPlaceChaseAndBite));
    KVN_RETURN();
    KVN_END();
}

// A body is investigated, a sound sniffed at; anything else keeps the state as it is.
float Alllevels_Dog_ReactToSound(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The kind comes from the stored perception and not from an argument, so the perception has to
    // be stored before this is called.
    if (PcVars(ctx)->m_StoredPerception.m_lKind == SeenBody) {
        KVN_CHANGE_STATE(DogState(kDog_InvestigateDeadBodyState));
    } else if (PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
        KVN_CHANGE_STATE(DogState(kDog_InspectItemState));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_ReactToSoundState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    DogStateVars(ctx)->m_Sound.m_fReactionStartTime = PcNow();
    // The body state's handler sets the same flag, so it is cleared here to keep a door met
    // earlier from stopping the dog now.
    DogStateVars(ctx)->m_Sound.m_lPathBlocked = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_ReactToSoundState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPassLocals, kBfCallee);
    for (;;) {
        // Set in the run and not in the enter, so each outer pass gets a full 30 s.
        self->m_Locals.m_fEnd = PcNow() + 30.0f;
        KVN_CALL(DogInUse()->m_ReactToSound);
        while (PcNow() < self->m_Locals.m_fEnd) {
            KVN_DOG_PASS_START();
            // Within 300, or with the way blocked, the dog stays where it is and only barks. A
            // source at 250 is barked at; at 400 the dog runs first.
            if (DogDistanceTo(ctx, DogSource(ctx)) > 300.0f && !DogStateVars(ctx)->m_Sound.m_lPathBlocked) {
                BF_ARGS(SBfFollowArgs) = {20.0f, -200.0f, DogSource(ctx), 0, nullptr, {}, {}, 0.0f};
                KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
            }
            BF_ARGS(SDogBarkArgs) = {0, 0, 0};
            KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            KVN_DOG_PASS_END();
        }
        // Drops the alert level and changes to the idle state. Without an idle state it returns
        // with nothing changed; the loop then waits a frame and starts over.
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Dog_InspectItemState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPassLocals, kBfCallee);
    for (;;) {
        // 5 to 35 s, a draw of 0.5 giving 20 s. It counts from before the run, so a long way
        // leaves less time at the item.
        self->m_Locals.m_fEnd = PcNow() + DogRandom() * 30.0f + 5.0f;
        {
            BF_ARGS(SBfPositionFollowArgs) = {};
            std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition,
                        12);
        }
        // First to the place where the perception was made, then on to the source object itself,
        // which may be elsewhere by now.
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
        BF_ARGS(SBfWaypointArgs) = {DogSource(ctx), 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        // Tested once, after both moves, because the item has to be within 60 of the dog.
        if (DogCanEat(ctx, DogSource(ctx), 60.0f)) {
            KVN_CHANGE_STATE(DogPlace(ctx, kDogPlaceEatItem));
        }
        while (PcNow() < self->m_Locals.m_fEnd) {
            KVN_DOG_PASS_START();
            if (DogRandom() < 0.5f) {
                BF_ARGS(SDogBarkArgs) = {0, 0, 0};
                KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            } else {
                // The eat clip stands in for sniffing here; nothing is eaten in this state.
                BF_ARGS(SBfAnimArgs) = {1, DogVars(ctx)->m_nAnimEat, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            }
            KVN_DOG_PASS_END();
        }
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Dog_InvestigateDeadBodyState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SDogSoundVars& s = DogStateVars(ctx)->m_Sound;
        // Due at once: the first pass at the body calls out as soon as any time has gone by since
        // entry.
        s.m_fNextVocalTime = PcNow();
        // The run to the body counts towards these 30 s. They are set only on entry, so a second
        // outer pass finds them over and goes straight on to DogEnterIdle.
        s.m_fInvestigateEndTime = PcNow() + 30.0f;
        s.m_lCallForHelp = 1;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_InvestigateDeadBodyState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPassLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {DogSource(ctx), 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        // Comes after the run, so the body is registered when the dog has got there and not when
        // it was noticed.
        BF_NATIVE(Ztk3Actor__Registerdeadbody)(BfOwnGeom(ctx), DogSource(ctx));
        while (PcNow() < DogStateVars(ctx)->m_Sound.m_fInvestigateEndTime) {
            KVN_DOG_PASS_START();
            if (PcNow() > DogStateVars(ctx)->m_Sound.m_fNextVocalTime) {
                // Set before the sound is played, so the 4 to 8 s run from the start of a bark or
                // howl and not from its end. A draw of 0.25 gives 5 s.
                DogStateVars(ctx)->m_Sound.m_fNextVocalTime = PcNow() + 4.0f + DogRandom() * 4.0f;
                if (DogRandom() < 0.5f) {
                    // The first value is the call for help: 1 on entry, 0 once a help request has
                    // been accepted. The dog goes on barking and howling after that, but with 0.
                    BF_ARGS(SDogBarkArgs) = {DogStateVars(ctx)->m_Sound.m_lCallForHelp, 1, 15};
                    KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
                } else {
                    BF_ARGS(SDogHowlArgs) = {DogStateVars(ctx)->m_Sound.m_lCallForHelp, 15};
                    KVN_CALL(DogInUse()->m_PlayHowl);
                }
            }
            // Played in every pass, with or without a call, so it fills the time between calls and
            // brings a lying dog to its feet.
            KVN_CALL(*BfSlot<DogPlayStandAnimation>(ctx));
            KVN_DOG_PASS_END();
        }
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// A closed door on the way blocks the following until the dog hears a door.
void Alllevels_Dog_ReactToSoundState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Both messages are still passed on below; the flag is only noted on the way.
    if (id == kScriptMsg_pathcloseddoor)
        DogStateVars(ctx)->m_Sound.m_lPathBlocked = 1;
    else if (id == kScriptMsg_perception && DogRecordOf(payload).m_lKind == HeardDoor)
        DogStateVars(ctx)->m_Sound.m_lPathBlocked = 0;
    KvPassOn(ctx, DogState(kDog_ReactToSoundState), id, payload);
}

void Alllevels_Dog_InvestigateDeadBodyState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Ends here and is not passed on, unlike the door and perception messages below.
    if (id == kScriptMsg_helprequestaccepted) {
        DogStateVars(ctx)->m_Sound.m_lCallForHelp = 0;
        return;
    }
    if (id == kScriptMsg_pathcloseddoor)
        DogStateVars(ctx)->m_Sound.m_lPathBlocked = 1;
    else if (id == kScriptMsg_perception && DogRecordOf(payload).m_lKind == HeardDoor)
        DogStateVars(ctx)->m_Sound.m_lPathBlocked = 0;
    KvPassOn(ctx, DogState(kDog_InvestigateDeadBodyState), id, payload);
}

float Alllevels_Dog_ReturnToSleepState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Uses the same field as the idles. That does them no harm, as their enter functions set it
    // anew.
    DogStateVars(ctx)->m_Idle.m_fIdleEndTime = PcNow() + 30.0f;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_ReturnToSleepState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPassLocals, kBfCallee);
    for (;;) {
        // Without the flag, or when the cause was a sound, the dog runs home instead of attacking.
        if ((BfVars(ctx)->m_lHumanFlags & kDogAttacksOnThreat) &&
            !PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
            BF_ARGS(SDogActorArgs) = {DogSource(ctx)};
            KVN_CALL(DogInUse()->m_MakeActorVisible);
        }
        BF_ARGS(SBfWaypointArgs) = {DogVars(ctx)->m_rHomeWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        // The time counts from entry, so the run home is part of the 30 s. The first lie call
        // plays the transitions down, and later ones just a lying clip.
        while (PcNow() < DogStateVars(ctx)->m_Idle.m_fIdleEndTime) {
            KVN_DOG_PASS_START();
            KVN_CALL(*BfSlot<DogPlayLieAnimation>(ctx));
            KVN_DOG_PASS_END();
        }
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Sounds are dropped; a hurt makes the dog attack whoever did it.
void Alllevels_Dog_ReturnToSleepState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Only sounds and hurts stop here. Other perceptions go on to the state's usual handling and
    // can still pull the dog out of its rest.
    if (id == kScriptMsg_perception) {
        const PerceptionRecord r = DogRecordOf(payload);
        if (PerceptionIsSound(r.m_lKind))
            return;
        if (r.m_lKind == Damaged) {
            DogAttackFromHandler(ctx, r.m_rSource);
            return;
        }
    }
    KvPassOn(ctx, DogState(kDog_ReturnToSleepState), id, payload);
}

float Alllevels_Dog_GuardAreaState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Starts at 0 here and at 1 in the perceiving state, which is the only difference between the
    // two enters. The value goes along with every bark of the guard run.
    DogGuard(ctx).m_lGuardBarkAudible = 0;
    DogGuard(ctx).m_fGuardEndTime = PcNow() + 30.0f;
    // The distance tests in the run measure from this noted position and not from the live one, so
    // it has to be set before the run and again after each move.
    DogOwnPosition(ctx, DogGuard(ctx).m_afLastOwnPosition);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_GuardAreaPerceivingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    DogGuard(ctx).m_lGuardBarkAudible = 1;
    DogGuard(ctx).m_fGuardEndTime = PcNow() + 30.0f;
    DogOwnPosition(ctx, DogGuard(ctx).m_afLastOwnPosition);
    KVN_RETURN();
    KVN_END();
}

namespace {

// Tells the two states apart inside the run they share, by the state that is current at the moment
// of asking.
bool DogPerceiving(const _ScriptState* ctx)
{
    return ctx->m_pCurrent == DogState(kDog_GuardAreaPerceivingState);
}

// The source is far when the dog's last position is more than 100 from it.
bool DogSourceFar(_ScriptState* ctx)
{
    float at[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(at, DogSource(ctx));
    return BF_NATIVE(Math__Vdist)(DogGuard(ctx).m_afLastOwnPosition, at) > 100.0f;
}

}  // namespace

// One run for both guard states. A closest point the area could not give (the native failed) is
// not run to: the dog barks where it stands.
float Alllevels_Dog_GuardAreaState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPassLocals, kBfCallee);
    for (;;) {
        // The ordinary guard registers a body once per outer pass, and its barks carry 1 from then
        // on, until a help request is accepted.
        if (!DogPerceiving(ctx) && PcVars(ctx)->m_StoredPerception.m_lKind == SeenBody) {
            BF_NATIVE(Ztk3Actor__Registerdeadbody)(BfOwnGeom(ctx), DogSource(ctx));
            DogGuard(ctx).m_lGuardBarkAudible = 1;
        }
        for (;;) {
            KVN_DOG_PASS_START();
            // The break leads to the frame wait below. If DogEnterIdle had no idle state to change
            // to, the time is still over and this repeats once a frame.
            if (PcNow() >= DogGuard(ctx).m_fGuardEndTime) {
                KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
                break;
            }
            {
                const bool dogInside = Alllevels_Dog_IsActorInsideArea(ctx, BfOwnGeom(ctx));
                const bool sourceInside = Alllevels_Dog_IsActorInsideArea(ctx, DogSource(ctx));
                // Status 4 counts as open.
                const bool doorOpen = BF_NATIVE(Scene__Getdoorstatus)(DogVars(ctx)->m_rGuardAreaDoor) == 4;
                // Kept in the locals because the calls below come between. Dog inside, source
                // outside and the door not open gives 0; both inside, both outside, or the door
                // open gives 1.
                self->m_Locals.m_lStarted = (dogInside == sourceInside || doorOpen) ? 1u : 0u;
            }
            if (self->m_Locals.m_lStarted) {
                // Same side, or the door open: after the source.
                if (DogPerceiving(ctx) && !PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
                    // A perceiving guard attacks on anything but a sound. For a sound it follows
                    // only when the source is far.
                    BF_ARGS(SDogActorArgs) = {DogSource(ctx)};
                    KVN_CALL(DogInUse()->m_MakeActorVisible);
                } else if (DogSourceFar(ctx)) {
                    BF_ARGS(SBfFollowArgs) = {20.0f, -150.0f, DogSource(ctx), 0, nullptr, {}, {}, 0.0f};
                    KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
                    // Noted after the run, so the next pass measures from where the dog has
                    // arrived and does not run again for a source within 100.
                    DogOwnPosition(ctx, DogGuard(ctx).m_afLastOwnPosition);
                    if (DogPerceiving(ctx)) {
                        BF_ARGS(SDogBarkArgs) = {DogGuard(ctx).m_lGuardBarkAudible, 1, 15};
                        KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
                    }
                }
                // The ordinary guard barks in every such pass and may turn to eating; the
                // perceiving one barks only after a run and never eats here.
                if (!DogPerceiving(ctx)) {
                    if (DogCanEat(ctx, DogSource(ctx), 60.0f)) {
                        KVN_CHANGE_STATE(DogPlace(ctx, kDogPlaceEatItem));
                    }
                    BF_ARGS(SDogBarkArgs) = {DogGuard(ctx).m_lGuardBarkAudible, 0, 15};
                    KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
                }
            } else if (!Alllevels_Dog_GetClosestPositionInPreferredArea(ctx, DogSource(ctx)) ||
                       BF_NATIVE(Math__Vdist)(DogGuard(ctx).m_afLastOwnPosition,
                                              DogGuard(ctx).m_afAreaTargetPosition) <= 100.0f) {
                // No closest point, or already within 100 of it: the dog barks on the spot. The
                // distance is measured only once a point was found, so a failed search never leads
                // to a run.
                BF_ARGS(SDogBarkArgs) = {DogGuard(ctx).m_lGuardBarkAudible, DogPerceiving(ctx) ? 1u : 0u, 15};
                KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            } else if (DogRandom() < 0.75f) {
                // Three times in four the dog just runs to the point. Otherwise it also turns to
                // the stored direction there.
                BF_ARGS(SBfPositionFollowArgs) = {};
                std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, DogGuard(ctx).m_afAreaTargetPosition, 12);
                KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
                if (!DogPerceiving(ctx))
                    DogOwnPosition(ctx, DogGuard(ctx).m_afLastOwnPosition);
                BF_ARGS(SDogBarkArgs) = {DogGuard(ctx).m_lGuardBarkAudible, DogPerceiving(ctx) ? 1u : 0u, 15};
                KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
                // The perceiving guard notes its position after the bark, the ordinary one before
                // it.
                if (DogPerceiving(ctx))
                    DogOwnPosition(ctx, DogGuard(ctx).m_afLastOwnPosition);
            } else {
                BF_ARGS(SBfFaceArgs) = {};
                std::memcpy(BF_ARGS(SBfFaceArgs).m_afPosition, DogGuard(ctx).m_afAreaTargetPosition, 12);
                std::memcpy(BF_ARGS(SBfFaceArgs).m_afDirection, DogGuard(ctx).m_afAreaFaceDirection, 12);
                KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
                BF_ARGS(SDogBarkArgs) = {DogGuard(ctx).m_lGuardBarkAudible, 2, 15};
                KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
                DogOwnPosition(ctx, DogGuard(ctx).m_afLastOwnPosition);
                // The ordinary guard adds a second bark after the one made facing out.
                if (!DogPerceiving(ctx)) {
                    BF_ARGS(SDogBarkArgs) = {DogGuard(ctx).m_lGuardBarkAudible, 0, 15};
                    KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
                }
            }
            KVN_DOG_PASS_END();
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

void Alllevels_Dog_GuardAreaState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Lowers the value for the barks still to come and ends here. Sounds are not dropped in this
    // state, unlike in the perceiving one.
    if (id == kScriptMsg_helprequestaccepted) {
        DogGuard(ctx).m_lGuardBarkAudible = 0;
        return;
    }
    KvPassOn(ctx, DogState(kDog_GuardAreaState), id, payload);
}

// Sounds are dropped; a hurt from inside the area is attacked at once.
void Alllevels_Dog_GuardAreaPerceivingState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_helprequestaccepted) {
        DogGuard(ctx).m_lGuardBarkAudible = 0;
        return;
    }
    if (id == kScriptMsg_perception) {
        const PerceptionRecord r = DogRecordOf(payload);
        if (PerceptionIsSound(r.m_lKind))
            return;
        // A hurt from outside the area is passed on like any other perception, so the dog does not
        // set out after that actor from here.
        if (r.m_lKind == Damaged && Alllevels_Dog_IsActorInsideArea(ctx, r.m_rSource)) {
            DogAttackFromHandler(ctx, r.m_rSource);
            return;
        }
    }
    KvPassOn(ctx, DogState(kDog_GuardAreaPerceivingState), id, payload);
}

#undef KVN_DOG_PASS_START
#undef KVN_DOG_PASS_END
