// The poodle's reactions: to the player in sight (begging for the food he holds, investigating
// him), to food it perceives (eating it, poisoned or not), to its owner dead (barking over the
// body until help is accepted), to sounds and sightings (running after them, sniffing), to being
// hurt, and its own visual grading.
#include "scripts/library/animals/poodle.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// Returned by reference, so callers set and clear bits in place. The word belongs to the base's
// variables, and the kPd bits share it with the base's own.
uint32_t& PdrFlags(_ScriptState* ctx)
{
    return BfVars(ctx)->m_lHumanFlags;
}
float PdrRandom()
{
    return BF_NATIVE(Engine__Random)();
}
uint32_t PdrTesker()
{
    return PcStatics().m_rTesker;
}
uint32_t PdrSource(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_rSource;
}
float PdrDistance(_ScriptState* ctx, uint32_t object)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), object);
}
// An empty hand or a missing source arrives as 0 and is answered here, without asking the native.
bool PdrEdible(_ScriptState* ctx, uint32_t item)
{
    return item != 0 && BF_NATIVE(Ztk3Actor__Isitemedible)(BfOwnGeom(ctx), item) != 0;
}
// The right hand is asked about only when the left holds nothing edible.
bool PdrHoldingFood(_ScriptState* ctx)
{
    const uint32_t tesker = PdrTesker();
    return PdrEdible(ctx, BF_NATIVE(Item__Getlhanditem)(tesker)) || PdrEdible(ctx, BF_NATIVE(Item__Getrhanditem)(tesker));
}
// Reads the payload as 4-byte words: index 1 takes bytes 4 to 7, so the payload must be at least
// that long. A null payload reads as 0. The copy spares the payload any alignment demand.
uint32_t PdrWord(const void* payload, int index)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * index, 4);
    return w;
}
// A null payload gives a record of zeros, so callers can test its kind without a check of their
// own.
PerceptionRecord PdrRecord(const void* payload)
{
    PerceptionRecord r{};
    if (payload)
        std::memcpy(&r, payload, sizeof r);
    return r;
}
// A null controller leaves the poodle in the state it is in.
void PdrChange(_ScriptState* ctx, _STATECONTROLLER* s)
{
    if (s)
        KvHandlerChangeState(ctx, s);
}
void PdrF75(_ScriptState* ctx)
{
    if (_FUNCTIONCONTROLLER* f = BfSlot<PdF75>(ctx))
        KvHandlerCall(ctx, f);
}

// The runs share these locals, but the meaning changes with the state. m_fEnd is a deadline in the
// chase and the inspection, a scaled distance while investigating and the bites left while eating.
// m_iN counts rounds, except in PdrEatRun, where it holds the food's object. m_fPassStart is the
// time a loop pass began.
struct SPdrLocals {
    float m_fEnd;
    int32_t m_iN;
    float m_fPassStart;
};

}  // namespace

// Expands to two statements, an assignment and a call, so it needs braces under an if or else. The
// same goes for KVN_PDR_BARK.
#define KVN_PDR_PLAY(field)                                               \
    BF_ARGS(SBfAnimArgs) = {1, PoodleVars(ctx)->field, 0};                \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
#define KVN_PDR_BARK(audible, event)                                      \
    BF_ARGS(SPdBarkArgs) = {(audible), (event)};                          \
    KVN_CALL(*BfSlot<PdPlayBark>(ctx))
#define KVN_PDR_ENTER_IDLE() KVN_CALL(*BfSlot<PdEnterIdle>(ctx))

// Works on its arguments alone and takes the strongest rule first: with bits 24 and 26 both set
// the answer is Threatening.
uint32_t PoodleVisualLevel(uint32_t flags, bool ownerIsTesker, bool edible)
{
    auto bit = [flags](int n) { return ((flags >> n) & 1u) != 0; };
    if (bit(24))
        return Threatening;
    // Two of these bits need company: bit 17 counts only when the owner is not the player, and bit
    // 29 only together with bit 5, 6 or 7. So bit 29 alone, with nothing edible, stays Neutral.
    if (bit(26) || bit(22) || (bit(17) && !ownerIsTesker) || (bit(29) && (bit(5) || bit(6) || bit(7))) || edible)
        return Interesting;
    return Neutral;
}

// The answer goes back to the caller in the argument word, as 1 or 0.
float Alllevels_Poodle_IsTeskerHoldingFood(_ScriptState* ctx)
{
    KVN_BEGIN(SPdWordArgs, 0);
    self->m_Locals.m_lWord = PdrHoldingFood(ctx) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

// Turns the flags of a sighting into a level, lets the PcAdjustFinalPerceptionLevel slot have the
// last word and hands that function's result back in its own arguments.
float Alllevels_Poodle_ClassifyPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcClassifyLevelArgs, kBfCallee);
    {
        // Without a record the source is 0, which PdrEdible refuses, so the flags decide alone.
        const uint32_t source = self->m_Locals.m_pRecord ? self->m_Locals.m_pRecord->m_rSource : 0;
        const bool ownerIsTesker = PoodleVars(ctx)->m_rOwner == PdrTesker();
        // The edible test is the rules' last: asked only when none before it has decided.
        uint32_t level = PoodleVisualLevel(self->m_Locals.m_lFlags, ownerIsTesker, false);
        // The flag rules have just given Neutral and would do so again, so in this second call the
        // edible test alone can raise the level.
        if (level == Neutral)
            level = PoodleVisualLevel(self->m_Locals.m_lFlags, ownerIsTesker, PdrEdible(ctx, source));
        BF_ARGS(SPcFinalLevelArgs) = {self->m_Locals.m_lFlags, self->m_Locals.m_lFlags2, level, level,
                                      self->m_Locals.m_pRecord};
    }
    KVN_CALL(*BfSlot<PcAdjustFinalPerceptionLevel>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SPcFinalLevelArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// Five hurt animations, each where the body may play it.
float Alllevels_Poodle_ReactToDamageStatus(_ScriptState* ctx)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    // The counter picks the clip from the table below: pass 2, for instance, takes
    // m_nAnimFollowWait. It stays in m_Locals because the loop runs across calls that wait for an
    // animation.
    for (self->m_Locals.m_iN = 0; self->m_Locals.m_iN < 5; ++self->m_Locals.m_iN) {
        {
            const SPoodleVars* v = PoodleVars(ctx);
            const int16_t anims[5] = {v->m_nAnimWaitTurn, v->m_nAnimWaitTurn, v->m_nAnimFollowWait, v->m_nAnimWaitLieRoll,
                                      v->m_nAnimWaitTurn};
            const int16_t anim = anims[self->m_Locals.m_iN];
            // A clip the body can't play becomes 0, and the test below then skips that pass
            // without waiting.
            BF_ARGS(SBfAnimArgs) = {1, BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), anim, 1) ? anim : int16_t(0), 0};
        }
        if (BF_ARGS(SBfAnimArgs).m_nAnim != 0) {
            KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        }
    }
    KVN_RETURN();
    KVN_END();
}

// The class handler: the player or the owner in sight, the owner walking through a door, food.
void Alllevels_Poodle_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without the poodle's records or an instance block none of the tests below can be made, so
    // the message goes straight to the class handler.
    if (!PoodleInUse() || !ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SPoodleVars* v = PoodleVars(ctx);
    // A poisoned poodle starts none of the reactions below: the flag bars begging, investigating,
    // mourning, following through the door and eating.
    const bool poisoned = (PdrFlags(ctx) & kPdPoisoned) != 0;
    if (id == kScriptMsg_objectvisible) {
        const uint32_t seen = PdrWord(payload, 0);
        // The player counts as a stranger here. When he is the owner, the test fails and the
        // sighting falls through to the owner's branch. Food already chosen also keeps the poodle
        // from turning to him.
        if (seen == PdrTesker() && seen != v->m_rOwner && v->m_rTargetFood == 0 && !poisoned) {
            // The leash is kept in units of 100: a leash of 5 means nearer than 500. A stored
            // perception at the Interesting level holds the poodle's attention, and the player is
            // then passed over.
            if (PdrDistance(ctx, seen) < static_cast<float>(v->m_iLeashDistance) * 100.0f &&
                PcVars(ctx)->m_StoredPerception.m_lLevel != Interesting) {
                // Food in his hands comes before curiosity. Without food the poodle approaches him
                // only if kPdInvestigatesTesker is set.
                if (PdrHoldingFood(ctx))
                    PdrChange(ctx, PoodleState(kPd_BegForFoodState));
                else if (PdrFlags(ctx) & kPdInvestigatesTesker)
                    PdrChange(ctx, PoodleState(kPd_InvestigateTeskerState));
            }
        } else if (v->m_rOwner != 0 && seen == v->m_rOwner && !(PdrFlags(ctx) & kPdOwnerDead) && !poisoned &&
                   BF_NATIVE(Zactor__Isdead)(v->m_rOwner)) {
            // Set before the change of state, so that further sightings of the body don't start
            // the barking again from the beginning.
            PdrFlags(ctx) |= kPdOwnerDead;
            PdrChange(ctx, PoodleState(kPd_AlertBarkState));
        }
        // Sightings go on to the class handler even when they have just changed the state.
        KvPassToClass(ctx, id, payload);
        return;
    }
    // This message ends here, also for a poisoned poodle that doesn't follow.
    if (id == kScriptMsg_evsmdog_ownerwalksdoor) {
        if (!poisoned)
            PdrChange(ctx, PoodleState(kPd_FollowOwnerThroughDoorState));
        return;
    }
    if (id == kScriptMsg_perception) {
        const PerceptionRecord r = PdrRecord(payload);
        // Food is taken up while the stored perception is at most Interesting; anything stronger
        // leaves it to the class handler like other perceptions.
        if (r.m_lKind == InterestPointFood && !poisoned && PcVars(ctx)->m_StoredPerception.m_lLevel <= Interesting) {
            // Must be set before the state changes: PdrEatRun prefers this object to the stored
            // source. While it is set, the sight of the player is ignored.
            v->m_rTargetFood = r.m_rSource;
            Alllevels_Perceptionconverter_StorePerception(ctx, r.m_rSource, 0, Strange, InterestPointFood);
            PdrChange(ctx, PoodleState(kPd_EatItemState));
            return;
        }
    }
    KvPassToClass(ctx, id, payload);
}

namespace {

#define KVN_PDR_FN_(name) float name(_ScriptState* ctx)

// Runs to the player, plays a few waiting clips, then leaves by one of two ways: to idle if he
// still holds food, otherwise to investigating him.
KVN_PDR_FN_(PdrBegRun)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfFollowArgs) = {20.0f, -100.0f, PdrTesker(), 0, nullptr, {}, {}, 0.0f};
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        // The cast cuts the fraction off: a draw of 0.7 gives 3.7, so three clips.
        for (self->m_Locals.m_iN = static_cast<int32_t>(PdrRandom() + 3.0f); self->m_Locals.m_iN > 0;
             --self->m_Locals.m_iN) {
            KVN_PDR_PLAY(m_nAnimFollowWait);
            KVN_SLEEP(PdrRandom() / 3.0f);
        }
        KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
        if (PdrHoldingFood(ctx)) {
            KVN_PDR_ENTER_IDLE();
        } else {
            KVN_CHANGE_STATE(PoodleState(kPd_InvestigateTeskerState));
        }
        // Should the idle call return here, the loop gives up a frame before it begs again.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Losing sight of the player runs the PdF75 slot first, and the message still travels on to the
// outer handlers.
void PdrBegMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_objectnotvisible && PdrWord(payload, 0) == PdrTesker())
        PdrF75(ctx);
    KvPassOn(ctx, PoodleState(kPd_BegForFoodState), id, payload);
}

// Assigning the whole record also clears kPdInvestigatePathBlocked, so each visit starts with
// barking on, the path taken as open and the count at 0.
KVN_PDR_FN_(PdrInvestigateEnter)
{
    KVN_BEGIN(KvNoLocals, 0);
    PoodleStateVars(ctx)->m_Investigate = {kPdInvestigateBarkAudible, 0};
    KVN_RETURN();
    KVN_END();
}

// Ends after its eleventh audible bark, or when the player is beyond the leash.
KVN_PDR_FN_(PdrInvestigateRun)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        BF_ARGS(SPdTurnTowardsArgs) = {1, PdrTesker(), 0};
        KVN_CALL(PoodleInUse()->m_TurnTowardsObject);
        // Once help is accepted the flag is gone and the count stands still. From then on the bark
        // limit can't end the state, but the leash, food in the player's hands or a message still
        // can.
        if (PoodleStateVars(ctx)->m_Investigate.m_lFlags & kPdInvestigateBarkAudible) {
            KVN_PDR_BARK(1, 15);
            if (++PoodleStateVars(ctx)->m_Investigate.m_iBarkCount > 10) {
                KVN_PDR_ENTER_IDLE();
            }
        }
        // The distance is scaled to the leash's unit: 750 becomes 7.5, which is beyond a leash of
        // 7.
        self->m_Locals.m_fEnd = PdrDistance(ctx, PdrTesker()) * 0.01f;
        if (self->m_Locals.m_fEnd > static_cast<float>(PoodleVars(ctx)->m_iLeashDistance)) {
            KVN_PDR_ENTER_IDLE();
        }
        // Within 2.0, that is 200 unscaled, the poodle is near enough and stays put. A closed door
        // also stops the running until a door is heard.
        if (self->m_Locals.m_fEnd > 2.0f &&
            !(PoodleStateVars(ctx)->m_Investigate.m_lFlags & kPdInvestigatePathBlocked)) {
            BF_ARGS(SBfFollowArgs) = {20.0f, -150.0f, PdrTesker(), 0, nullptr, {}, {}, 0.0f};
            KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        }
        if (PdrHoldingFood(ctx)) {
            KVN_CHANGE_STATE(PoodleState(kPd_BegForFoodState));
        }
        KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
        // If no time went by in the calls above, nothing in this pass has waited, and without this
        // sleep the loop would spin within one frame.
        if (PcNow() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Accepted help silences the barking and ends here. A closed door on the path sets the blocked
// flag, and hearing a door clears it so that PdrInvestigateRun tries to follow again.
void PdrInvestigateMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    uint32_t& flags = PoodleStateVars(ctx)->m_Investigate.m_lFlags;
    if (id == kScriptMsg_helprequestaccepted) {
        flags &= ~kPdInvestigateBarkAudible;
        return;
    }
    if (id == kScriptMsg_objectnotvisible && PdrWord(payload, 0) == PdrTesker())
        PdrF75(ctx);
    else if (id == kScriptMsg_pathcloseddoor)
        flags |= kPdInvestigatePathBlocked;
    else if (id == kScriptMsg_perception) {
        const PerceptionRecord r = PdrRecord(payload);
        if (r.m_lKind == HeardDoor)
            flags &= ~kPdInvestigatePathBlocked;
        // Sounds are dropped here so that they don't draw the poodle away from the player. The
        // door test has to come before this return, or the path would stay blocked.
        if (PerceptionIsSound(r.m_lKind))
            return;
    }
    KvPassOn(ctx, PoodleState(kPd_InvestigateTeskerState), id, payload);
}

// Barks Randomrange(2, 5) times a round (2 to 4: the range's end is not drawn) while the alarm
// is heard; silenced, it goes on going to its owner and sitting there.
KVN_PDR_FN_(PdrAlertRun)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    for (;;) {
        // Drawn before the poodle sets off, so the count belongs to this round; barks left over
        // when the alarm is silenced are dropped.
        self->m_Locals.m_iN = BF_NATIVE(Engine__Randomrange)(2, 5);
        KVN_CALL(PoodleInUse()->m_MoveRandomlyAroundOwner);
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -100.0f);
        BF_ARGS(SBfWaypointArgs) = {PoodleVars(ctx)->m_rOwner, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        BF_ARGS(SPdTurnTowardsArgs) = {0, PoodleVars(ctx)->m_rOwner, 0};
        KVN_CALL(PoodleInUse()->m_TurnTowardsObject);
        KVN_CALL(PoodleInUse()->m_PlaySitAnimation);
        // The flag is tested before each bark, so help accepted during a bark or a pause ends the
        // barking in mid-round.
        while (self->m_Locals.m_iN > 0 && (PdrFlags(ctx) & kPdOwnerAlarmAudible)) {
            KVN_PDR_BARK((PdrFlags(ctx) & kPdOwnerAlarmAudible) ? 1u : 0u, 15);
            KVN_SLEEP(PdrRandom() * 0.2f);
            --self->m_Locals.m_iN;
        }
        KVN_CALL(*BfSlot<PdAfterAlertBark>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Clearing kPdOwnerAlarmAudible is what stops the bark loop of PdrAlertRun. Blood stains and
// bodies end here, and other perceptions are passed on.
void PdrAlertMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_helprequestaccepted) {
        PdrFlags(ctx) &= ~kPdOwnerAlarmAudible;
        return;
    }
    if (id == kScriptMsg_perception) {
        const PerceptionRecord r = PdrRecord(payload);
        if (r.m_lKind == SeenBloodStain)
            return;
        if (r.m_lKind == SeenBody) {
            // The owner's own body is what the poodle is barking over, so only another body sends
            // it running.
            if (r.m_rSource != PoodleVars(ctx)->m_rOwner)
                PdrChange(ctx, PoodleState(kPd_ChaseTargetState));
            return;
        }
    }
    KvPassOn(ctx, PoodleState(kPd_AlertBarkState), id, payload);
}

KVN_PDR_FN_(PdrChaseEnter)
{
    KVN_BEGIN(KvNoLocals, 0);
    PoodleStateVars(ctx)->m_React = {0, PcNow()};
    KVN_RETURN();
    KVN_END();
}

KVN_PDR_FN_(PdrChaseRun)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    for (;;) {
        // A draw of 0.5 gives 7.5 from now. The deadline is tested between passes, so a long run
        // may overstep it.
        self->m_Locals.m_fEnd = PcNow() + PdrRandom() * 5.0f + 5.0f;
        // A sound has a place to go to rather than something to follow, and PdrInspectRun starts
        // from the stored position.
        if (PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
            KVN_CHANGE_STATE(PoodleState(kPd_InspectItemState));
        }
        while (PcNow() < self->m_Locals.m_fEnd) {
            self->m_Locals.m_fPassStart = PcNow();
            // Nearer than 500, or with the path closed, the poodle stays where it is and goes on
            // with the bark call below.
            if (PdrDistance(ctx, PdrSource(ctx)) > 500.0f && !PoodleStateVars(ctx)->m_React.m_lPathBlocked) {
                BF_ARGS(SBfFollowArgs) = {20.0f, -200.0f, PdrSource(ctx), 0, nullptr, {}, {}, 0.0f};
                KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
            }
            KVN_PDR_BARK(0, 0);
            KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
            if (PcNow() == self->m_Locals.m_fPassStart) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
        KVN_PDR_ENTER_IDLE();
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// A source that vanished answers distance 0: the poodle sniffs on until its time is over.
KVN_PDR_FN_(PdrInspectRun)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    for (;;) {
        // The clock starts before the two runs, so a long way leaves less time for sniffing.
        self->m_Locals.m_fEnd = PcNow() + PdrRandom() * 10.0f + 5.0f;
        BF_ARGS(SBfPositionFollowArgs) = {};
        // Three floats: the place where it was perceived. The poodle goes there first and then to
        // the source itself, which may have moved since.
        std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, 12);
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
        BF_ARGS(SBfWaypointArgs) = {PdrSource(ctx), 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        // The change to eating leaves m_rTargetFood as it is; if that is 0, PdrEatRun falls back
        // on the stored source, the item tested here.
        if (PdrEdible(ctx, PdrSource(ctx)) && PdrDistance(ctx, PdrSource(ctx)) < 50.0f) {
            KVN_CHANGE_STATE(PoodleState(kPd_EatItemState));
        }
        // Sniffing also ends when the source gets 150 or more away.
        while (PcNow() < self->m_Locals.m_fEnd && PdrDistance(ctx, PdrSource(ctx)) < 150.0f) {
            self->m_Locals.m_fPassStart = PcNow();
            // An even choice between a bark and the eating clip, which serves as sniffing here.
            if (PdrRandom() < 0.5f) {
                KVN_PDR_BARK(0, 0);
            } else {
                KVN_PDR_PLAY(m_nAnimEat);
            }
            if (PcNow() == self->m_Locals.m_fPassStart) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
        KVN_PDR_ENTER_IDLE();
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Raises the time of need 1 for the length of the meal; Alllevels_Poodle_EatItemState_destroy puts
// it back.
KVN_PDR_FN_(PdrEatEnter)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Setneedtime)(BfOwnGeom(ctx), 1, 500.0f);
    KVN_RETURN();
    KVN_END();
}

KVN_PDR_FN_(PdrEatRun)
{
    KVN_BEGIN(SPdrLocals, kBfCallee);
    for (;;) {
        {
            SPoodleVars* v = PoodleVars(ctx);
            // The food chosen by the class handler comes first, then the stored source, for a
            // poodle coming from the inspection. The object is kept in the integer local and cast
            // back wherever it is used.
            self->m_Locals.m_iN = static_cast<int32_t>(v->m_rTargetFood ? v->m_rTargetFood : PdrSource(ctx));
            if (self->m_Locals.m_iN != 0)
                ScriptSF::SendScriptCommand(static_cast<uint32_t>(self->m_Locals.m_iN), kScriptMsg_deactivateinterestpoint, nullptr,
                                            BfOwnGeom(ctx));
        }
        BF_ARGS(SBfWaypointArgs) = {static_cast<uint32_t>(self->m_Locals.m_iN), 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        // Any value above 0 would do: it lets the first bite happen before the number left is
        // known.
        self->m_Locals.m_fEnd = 1.0f;  // bites left
        while (self->m_Locals.m_fEnd > 0.0f) {
            // The native's answer is the number of bites left. Answers of 2, 1 and 0 make three
            // bites, each with its clip.
            self->m_Locals.m_fEnd = static_cast<float>(
                BF_NATIVE(Ztk3Actor__Removeitembite)(BfOwnGeom(ctx), static_cast<uint32_t>(self->m_Locals.m_iN)));
            // Written anew at each bite, so the last answer is the one
            // Alllevels_Poodle_EatItemState_destroy reads to decide on poisoning.
            BfVars(ctx)->m_cPendingDamageKind = static_cast<int8_t>(
                BF_NATIVE(Ztk3Actor__Getiteminfectiontype)(BfOwnGeom(ctx), static_cast<uint32_t>(self->m_Locals.m_iN)));
            KVN_PDR_PLAY(m_nAnimEat);
        }
        // Until this is 0 again the class handler ignores the sight of the player.
        PoodleVars(ctx)->m_rTargetFood = 0;
        KVN_PDR_ENTER_IDLE();
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Serves chasing, eating and inspecting, though of their runs only PdrChaseRun reads the blocked
// flag. Unlike the investigation's handler it passes sounds on, the door's included.
void PdrReactMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_pathcloseddoor)
        PoodleStateVars(ctx)->m_React.m_lPathBlocked = 1;
    else if (id == kScriptMsg_perception && PdrRecord(payload).m_lKind == HeardDoor)
        PoodleStateVars(ctx)->m_React.m_lPathBlocked = 0;
    KvPassOn(ctx, PoodleState(kPd_ChaseTargetState), id, payload);
}

#undef KVN_PDR_FN_

}  // namespace

// Need 1 back to its 5 s; an infected item poisons the poodle: the countdown of 2 s.
float Alllevels_Poodle_EatItemState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Setneedtime)(BfOwnGeom(ctx), 1, 5.0f);
    // Kind 0 means nothing infectious was eaten, and the poodle leaves the meal unharmed.
    if (BfVars(ctx)->m_cPendingDamageKind == 0) {
        KVN_RETURN();
    }
    // From here on the class handler starts no new reactions, so the countdown isn't interrupted
    // by food or the player.
    PdrFlags(ctx) |= kPdPoisoned;
    BF_ARGS(SBfSecondsArgs) = {2};
    KVN_CALL(BasefuncInUse()->m_BeginInfectionCountdown);
    KVN_RETURN();
    KVN_END();
}

// These three functions map a state's number to its run, enter and message handler. A new reaction
// state needs its case here, or it merely suspends.
ScriptFunction PoodleReactionRunOf(int state)
{
    switch (state) {
    case kPd_ChaseTargetState: return &PdrChaseRun;
    case kPd_EatItemState: return &PdrEatRun;
    case kPd_InspectItemState: return &PdrInspectRun;
    case kPd_BegForFoodState: return &PdrBegRun;
    case kPd_AlertBarkState: return &PdrAlertRun;
    case kPd_InvestigateTeskerState: return &PdrInvestigateRun;
    default: return &Alllevels_Basefunc_SuspendingRun;
    }
}

// Begging, alert barking and inspecting prepare nothing on entry and get the empty function.
ScriptFunction PoodleReactionEnterOf(int state)
{
    switch (state) {
    case kPd_ChaseTargetState: return &PdrChaseEnter;
    case kPd_EatItemState: return &PdrEatEnter;
    case kPd_InvestigateTeskerState: return &PdrInvestigateEnter;
    default: return &Alllevels_Basefunc_EmptyStateFunction;
    }
}

// Null tells the caller that the state has no handler among the reactions.
ScriptMessageHandler PoodleReactionHandlerOf(int state)
{
    switch (state) {
    case kPd_ChaseTargetState:
    case kPd_EatItemState:
    case kPd_InspectItemState: return &PdrReactMessages;
    case kPd_BegForFoodState: return &PdrBegMessages;
    case kPd_AlertBarkState: return &PdrAlertMessages;
    case kPd_InvestigateTeskerState: return &PdrInvestigateMessages;
    default: return nullptr;
    }
}

#undef KVN_PDR_PLAY
#undef KVN_PDR_BARK
#undef KVN_PDR_ENTER_IDLE
