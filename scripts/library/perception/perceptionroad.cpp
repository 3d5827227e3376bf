// The road of one perception inside its delivery: grading, the filter (slot 14), the stored
// perception, dispatch (slot 15) with the thread priority (slot 1); and the two perceptions the
// class makes itself, a lost source and a blood stain.
#include "scripts/library/perception/perceptionconverter.h"

#include "engine/script/scriptservices.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {


// The stored perception of the human script on a geom; false when it has none.
bool HumanStoredPerception(uint32_t source, PerceptionRecord* out)
{
    // Zero from the lookup means that no such script is there. The instance variables are tested
    // too, because the record is read straight out of them.
    const uint32_t ref = ScriptSF::FindScriptStateByRef(source, "alllevels.human");
    _ScriptState* human = ref ? ScriptSF::GetAlienScriptState(ref) : nullptr;
    if (!human || !human->m_pInstanceVars)
        return false;
    // Works because derived classes' variables follow the converter's own, so the stored
    // perception sits at the same offset in each derived instance.
    std::memcpy(out, &PcVars(human)->m_StoredPerception, sizeof *out);
    return true;
}

}  // namespace

// Takes the record by value, so the grading below changes a private copy. Order matters: sounds
// are graded first because the filter compares levels, and the stored record is written before
// dispatch because the slots receive a pointer to it.
void Alllevels_Perceptionconverter_OnPerception(_ScriptState* ctx, PerceptionRecord p)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    SPerceptionconverterStatics& s = PcStatics();
    const uint32_t own = PcOwnGeom(ctx);
    // Only sounds are graded here; other kinds keep the level their sender gave. A deaf
    // character's sound stays ungraded and slot 14 as written below then drops it.
    if (PerceptionIsSound(p.m_lKind) && !(v->m_lPerceptionFlags & kPcDeaf)) {
        p.m_lLevel = Alllevels_Perceptionconverter_ClassifySoundPerception(ctx, p);
        // Kept before the filter runs, so a shot is remembered even when the perception itself is
        // dropped.
        if (p.m_lKind == HeardShot || p.m_lKind == HeardSilencedShot)
            v->m_LastShotPerception = p;
    }
    // Idle glances happen only while nothing above Neutral is stored. Under 400 units any source
    // draws the look; farther away only the tesker with bit 17 or 23 set does, and a look still
    // resting on another far source is replaced by geom 0.
    if (PerceptionIsVisual(p.m_lKind) && (v->m_lPerceptionFlags & kPcLookAtPerceived) &&
        !(v->m_lPerceptionFlags & kPcBlind) && v->m_StoredPerception.m_lLevel == Neutral) {
        if (p.m_fDistance < 400.0f) {
            Alllevels_Perceptionconverter_IdleLookAtIfNotLooking(ctx, p.m_rSource);
        } else if (p.m_rSource == s.m_rTesker && (Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 17) ||
                                                  Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 23))) {
            Alllevels_Perceptionconverter_IdleLookAtIfNotLooking(ctx, p.m_rSource);
        } else if (static_cast<uint32_t>(PC_NATIVE(Zactor__Getlookat)(own)) == p.m_rSource) {
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        }
    }
    {
        SPcFilterArgs filter{&p, 0};
        PcCallSlot<PcFilterPerceptionEvent>(ctx, filter);
        if (filter.m_lResult)
            return;
    }
    // Comes after the filter, so a Neutral record already dropped for a minimum interest level of
    // 1 is not rescued by tension.
    if (PC_NATIVE(Ztk3Actor__Gettension)(own) > 30.0f && p.m_lLevel == Neutral)
        p.m_lLevel = Interesting;
    if (p.m_lKind == DeadBodyReported) {
        if (p.m_lSuit != 0)
            PC_NATIVE(Ztk3Actor__Setsuspectedsuit)(own, static_cast<int>(p.m_lSuit));
        // A body already known falls to Neutral and so rarely displaces what is stored; a new one
        // is registered, which makes the next report of it count as known.
        if (PC_NATIVE(Ztk3Actor__Isbodyknownandunchanged)(own, p.m_rSource))
            p.m_lLevel = Neutral;
        else
            PC_NATIVE(Ztk3Actor__Registerdeadbody)(own, p.m_rSource);
    }
    // A higher level wins outright; otherwise the comparison function decides, for instance
    // between two Suspicious records.
    if (!(p.m_lLevel > v->m_StoredPerception.m_lLevel || Alllevels_Perceptionconverter_IsPerceptionStrongerThanStored(ctx, p)))
        return;
    PerceptionRecord& stored = v->m_StoredPerception;
    if (p.m_lKind == HeardTeskerSuspicious || p.m_lKind == HeardTeskerThreatening) {
        // Another character raised the alarm: take over what that character perceived.
        if (p.m_rSource != 0) {
            // Read into a local first, so a failed lookup leaves the stored perception untouched.
            PerceptionRecord theirs;
            if (!HumanStoredPerception(p.m_rSource, &theirs)) {
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                             "Scripts: an alarm heard from geom %u, which has no human script, is ignored",
                             static_cast<unsigned>(p.m_rSource));
                return;
            }
            stored = theirs;
        }
    } else {
        stored = p;
    }
    // From here on the tests read the stored record, not p: after an alarm its kind may be visual,
    // taken from the other character.
    if (PerceptionIsSound(stored.m_lKind)) {
        float around[3];
        PC_NATIVE(Pathfinder__Getposaroundpos)(around, stored.m_afPosition, 300.0f);
        std::memcpy(stored.m_afPosition, around, sizeof around);
    }
    if (PerceptionIsVisual(stored.m_lKind) && (v->m_lPerceptionFlags & kPcLookAtPerceived))
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, stored.m_rSource);
    // Slot 14 reads these two fields to hold back repeats of the same interest point.
    if (PerceptionIsInterestPoint(stored.m_lKind)) {
        v->m_rLastInterestPoint = stored.m_rSource;
        v->m_fLastInterestPointTime = stored.m_fTime;
    }
    if (PerceptionIsVisual(stored.m_lKind) && stored.m_rSource == s.m_rTesker && stored.m_lLevel == Threatening)
        PC_NATIVE(Ztk3Actor__Blowteskerdisguise)(own);
    // With the tesker dead the perception stays stored, but neither the priority nor a reaction
    // slot runs.
    if (!PC_NATIVE(Zactor__Isdead)(s.m_rTeskerActor)) {
        SPcRecordArgs args{&v->m_StoredPerception};
        PcCallSlot<PcDispatchPerceptionToHandler>(ctx, args);
    }
}

// Slot 14: true ignores the perception.
float Alllevels_Perceptionconverter_FilterPerceptionEvent(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFilterArgs, 0);
    if (ctx->m_pInstanceVars && self->m_Locals.m_pRecord) {
        const SPerceptionconverterVars* v = PcVars(ctx);
        const PerceptionRecord& p = *self->m_Locals.m_pRecord;
        const uint32_t pf = v->m_lPerceptionFlags;
        // Equal levels pass: with Suspicious stored, Strange is dropped and another Suspicious
        // goes on to the strength test. The same interest point is refused until 60 seconds after
        // it was last stored; a different one passes at once.
        const bool passes =
            (!PerceptionIsSound(p.m_lKind) || !(pf & kPcDeaf)) &&
            (v->m_StoredPerception.m_lLevel <= p.m_lLevel && v->m_lMinInterestLevel <= p.m_lLevel) &&
            (p.m_lKind != HeardHelpRequest || !(pf & kPcIgnoreHelp)) &&
            (!PerceptionIsInterestPoint(p.m_lKind) || p.m_rSource != v->m_rLastInterestPoint ||
             p.m_fTime - v->m_fLastInterestPointTime >= 60.0f);
        self->m_Locals.m_lResult = passes ? 0u : 1u;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 15: the priority, then the reaction slot of the level.
float Alllevels_Perceptionconverter_DispatchPerceptionToHandler(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, 0);
    if (self->m_Locals.m_pRecord) {
        SPcRecordArgs args{self->m_Locals.m_pRecord};
        PcCallSlot<PcComputePerceptionPriority>(ctx, args);
        // Neutral, or a level above 5, sets the priority but calls no reaction.
        switch (self->m_Locals.m_pRecord->m_lLevel) {
        case Interesting:
            PcCallSlot<PcReactToInterestingPerception>(ctx, args);
            break;
        case Strange:
            PcCallSlot<PcReactToStrangePerception>(ctx, args);
            break;
        case Suspicious:
            PcCallSlot<PcReactToSuspiciousPerception>(ctx, args);
            break;
        case Threatening:
            PcCallSlot<PcReactToThreateningPerception>(ctx, args);
            break;
        case Dangerous:
            PcCallSlot<PcReactToDangerousPerception>(ctx, args);
            break;
        default:
            break;
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 1: lower numbers are more urgent.
float Alllevels_Perceptionconverter_ComputePerceptionPriority(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, 0);
    // While the override flag is set the current priority is left alone.
    if (ctx->m_pInstanceVars && self->m_Locals.m_pRecord && PerceptionconverterImports() &&
        !(PcVars(ctx)->m_lPerceptionFlags & kPcPriorityOverride)) {
        const uint32_t pf = PcVars(ctx)->m_lPerceptionFlags;
        const uint32_t level = self->m_Locals.m_pRecord->m_lLevel;
        const uint32_t c = (pf & kPcArmed) ? 0u : 1u;
        uint32_t priority = 0;
        if (PC_NATIVE(Zgeom__Isinview)(PcOwnGeom(ctx))) {
            static constexpr uint32_t kInView[3] = {6, 5, 4};
            // In view, levels 0 to 5 give 6, 5, 4, then 2 armed or 3 unarmed, then 0 or 1, then 0.
            priority = level < 3 ? kInView[level] : level == 3 ? c + 2 : level == 4 ? c : 0;
        } else {
            uint32_t band = 0;
            if (pf & kPcDistancePriority) {
                float d = PC_NATIVE(Scene__Getdistancebetweenobjects)(PcOwnGeom(ctx), PcStatics().m_rTesker);
                // The cap and the test for a positive distance keep the conversion to unsigned in
                // range. At 3500 units the band is 4, so Strange gives 12, Suspicious 10 and
                // Threatening 6 armed or 7 unarmed; from 7000 units on the band stays 8.
                d = d < 8000.0f ? d : 8000.0f;
                const uint32_t thousands = d > 0.0f ? static_cast<uint32_t>(d / 1000.0f) : 0u;
                band = thousands + 1 < 8 ? thousands + 1 : 8;
            }
            priority = level <= 2 ? band + 8 : level == 3 ? band + 6 : level == 4 ? band + c + 2 : 0;
        }
        if (priority != ScriptSF::GetPriority(ctx))
            ScriptSF::SetPriority(ctx, priority);
    }
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Perceptionconverter_HandleLostPerceptionSource(_ScriptState* ctx, uint32_t geom)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    SPerceptionconverterStatics& s = PcStatics();
    const uint32_t own = PcOwnGeom(ctx);
    // Stays 0 for any source but the tesker, and must equal the stored suit below for the loss to
    // be reported.
    uint32_t suit = 0;
    if (geom == s.m_rTesker) {
        v->m_lLastTeskerFlags = 0;
        v->m_lLastTeskerFlags2 = 0;
        suit = static_cast<uint32_t>(PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)());
        v->m_fTeskerLostTime = PcNow();
    }
    {
        SPcSameTargetArgs args{suit, geom, 0};
        PcCallSlot<PcIsSameTargetAndDress>(ctx, args);
        if (args.m_lResult)
            v->m_lPerceptionFlags &= ~kPcSuspectInSight;
    }
    PerceptionRecord& stored = v->m_StoredPerception;
    // Kinds from LostSource up are not sightings, so a loss already stored is not reported again.
    if (geom != stored.m_rSource || stored.m_lSuit != suit || stored.m_lKind >= LostSource)
        return;
    PerceptionRecord r{};
    r.m_lKind = LostSource;
    r.m_fDistance = PC_NATIVE(Zgeom__Getdistancetoobject)(own, geom);
    PC_NATIVE(Scene__Getobjectposition)(r.m_afPosition, geom);
    r.m_rSource = geom;
    // Keeping the stored level lets the record through the filter's level test.
    r.m_lLevel = stored.m_lLevel;
    r.m_lSuit = suit;
    r.m_fTime = PcNow();
    r.m_lReason = ReasonNone;
    // The stored record is refreshed directly, so its position and time are current even if the
    // message does not replace it.
    stored.m_fDistance = r.m_fDistance;
    std::memcpy(stored.m_afPosition, r.m_afPosition, sizeof r.m_afPosition);
    stored.m_fTime = r.m_fTime;
    stored.m_lSuit = r.m_lSuit;
    ScriptSF::SendScriptCommand(own, kPcMsgPerception, &r, own);
}

void Alllevels_Perceptionconverter_HandleBloodStainPerception(_ScriptState* ctx, uint32_t decal, uint32_t,
                                                              const float* position)
{
    // position must point at three floats. The record's source stays 0, as a stain has no geom
    // here.
    SPerceptionconverterVars* v = PcVars(ctx);
    if (v->m_lPerceptionFlags & kPcBlind)
        return;
    SPerceptionconverterStatics& s = PcStatics();
    const uint32_t own = PcOwnGeom(ctx);
    PerceptionRecord r{};
    r.m_lKind = SeenBloodStain;
    r.m_lLevel = Strange;
    std::memcpy(r.m_afPosition, position, sizeof r.m_afPosition);
    r.m_fDistance = PC_NATIVE(Zgeom__Getdistancetopos)(own, r.m_afPosition);
    r.m_fTime = PcNow();
    // The time of the last removal is a class static, so the half second is shared by the
    // instances using this module's records: after a removal at 10.0, one at 10.3 is skipped and
    // one at 10.6 goes ahead. The perception is sent either way.
    if ((v->m_lPerceptionFlags & kPcArmed) && r.m_fTime - s.m_fStatic10 > 0.5f) {
        PC_NATIVE(Ztk3Actor__Removedecal)(own, static_cast<int>(decal));
        s.m_fStatic10 = r.m_fTime;
    }
    ScriptSF::SendScriptCommand(own, kPcMsgPerception, &r, own);
}
