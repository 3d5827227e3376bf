// The converter's classification: a sighting into a visual perception kind, its level (slot 12),
// the recognition roll and the grading of sounds.
#include "scripts/library/perception/perceptionconverter.h"

#include "engine/script/scriptservices.h"
#include "scripts/library/civilian/civiliangender.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// n must lie in 0 to 31; the unsigned one keeps Bit(31) a valid shift.
constexpr uint32_t Bit(int n)
{
    return 1u << n;
}


// Once per module run: a dragged civilian whose script instance cannot be reached.
bool s_bLoggedMissingCivilian = false;

// Goes through slot 2 and not straight to the fight target fields, so a derived class can answer
// differently. The result word starts at 0, which means not the same.
bool SameTargetAndDress(_ScriptState* ctx, uint32_t suit, uint32_t geom)
{
    SPcSameTargetArgs args{suit, geom, 0};
    PcCallSlot<PcIsSameTargetAndDress>(ctx, args);
    return args.m_lResult != 0;
}

// The kind of a sighting by the first rule that matches; false when nothing is sent.
bool VisualKind(_ScriptState* ctx, uint32_t seen, uint32_t flags, bool same, uint32_t* kind)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    const uint32_t pf = v->m_lPerceptionFlags;
    const uint32_t own = PcOwnGeom(ctx);
    // The order of the rules is the ranking: with several bits set the first match wins, so bits
    // 12 and 29 together give SeenViewFlagged and not SeenBody. The two zone rules are off while
    // kPcIgnoreZones is set, as RootEnter leaves it, and such a sighting then falls through to the
    // later rules.
    if (flags & Bit(12)) {
        *kind = SeenViewFlagged;
    } else if (same) {
        *kind = SeenKnownSuspect;
        // Set before the level is known, so the suspect counts as in sight even if slot 12 later
        // gives a low level.
        v->m_lPerceptionFlags |= kPcSuspectInSight;
    } else if (flags & Bit(21)) {
        *kind = SeenIntruding;
    } else if ((flags & Bit(27)) && !(pf & kPcIgnoreZones)) {
        *kind = SeenInUnallowedZone;
    } else if ((flags & Bit(18)) && !(pf & kPcIgnoreZones)) {
        *kind = SeenSuspiciousMovement;
    } else if (flags & Bit(19)) {
        *kind = SeenHumanShield;
    } else if (flags & Bit(28)) {
        *kind = SeenTesker;
    } else if (flags & Bit(29)) {
        *kind = SeenBody;
        // The kind has already been written when a rule gives up here, so a caller may use it only
        // after a true result. Bagged bodies are dropped unless kPcArmed is set.
        if (!(pf & kPcArmed) && PC_NATIVE(Ztk3Actor__Isbodybag)(own, seen))
            return false;
    } else if (flags & Bit(30)) {
        *kind = SeenWeapon;
        if (PC_NATIVE(Item__Isitemontopofelevator)(seen) || PC_NATIVE(Ztk3Actor__Isinorusingelevator)(own))
            return false;
    } else if (flags & Bit(31)) {
        // RootEnter sets kPcIgnoreContainers, so container sightings end here until something
        // clears that flag for the instance.
        if (!PC_NATIVE(Item__Isitemcontainer)(seen) || PC_NATIVE(Item__Isitemontopofelevator)(seen) ||
            PC_NATIVE(Ztk3Actor__Isinorusingelevator)(own) || (pf & kPcIgnoreContainers))
            return false;
        // An allowed container is made invisible for this actor before its sighting is dropped,
        // and no perception is sent for it.
        if (PC_NATIVE(Silevelcontrol__Iscontainerallowedhere)(seen)) {
            PC_NATIVE(Ztk3Actor__Makeiteminvisible)(own, seen);
            return false;
        }
        // Slot 10 is asked only when the player is nearer than 150. Its default answer is 0, so a
        // container beside the player goes unreported unless a derived class objects, while one at
        // 150 or farther is suspicious without the question.
        if (PC_NATIVE(Scene__Getdistancebetweenobjects)(PcStatics().m_rTesker, seen) < 150.0f) {
            SPcGeomArgs args{seen, 0};
            PcCallSlot<PcIsContainerSuspicious>(ctx, args);
            if (!args.m_lResult)
                return false;
        }
        *kind = SeenSuspiciousContainer;
    } else if (PC_NATIVE(Bloodtrail__Isbloodtrail)(seen)) {
        const int n = PC_NATIVE(Bloodtrail__Gettrailnumber)(seen);
        // The table has five trails; a number outside it is no trail this class keeps.
        if (n < 0 || n > 4)
            return false;
        const SPcBloodTrail& trail = PcStatics().m_aBloodTrails[n];
        // A trail with two sightings is still sent, one with three is used up for everybody, since
        // the trails are shared statics. One already handled is sent only to an actor with
        // kPcArmed.
        if (trail.m_lSightings >= 3)
            return false;
        if (!(pf & kPcArmed) && trail.m_bHandled)
            return false;
        *kind = SeenBloodTrail;
    } else {
        *kind = SeenViewFlagged;
    }
    // A sighting that no rule claims also arrives here, as SeenViewFlagged but without bit 12, so
    // slot 12 still judges it by its other flags.
    return true;
}

// The civilian's gender through the civilian class; 0 when its instance cannot be reached.
uint32_t DraggedReason(uint32_t seen)
{
    // An actor without this script is no civilian and takes the plain reason, with nothing logged.
    const uint32_t ref = ScriptSF::FindScriptStateByRef(seen, "alllevels.civilian");
    if (!ref)
        return ReasonDraggingBody;
    _ScriptState* civilian = ScriptSF::GetAlienScriptState(ref);
    if (!civilian || !civilian->m_pInstanceVars) {
        if (!s_bLoggedMissingCivilian) {
            s_bLoggedMissingCivilian = true;
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "Scripts: a dragged civilian (geom %u) has no script instance; the body counts as dragged",
                         static_cast<unsigned>(seen));
        }
        return ReasonDraggingBody;
    }
    // Only the value 1 selects the female reason; every other answer falls back to the plain one.
    return CivilianGender(civilian) == 1 ? ReasonDraggingFemaleBody : ReasonDraggingBody;
}

}  // namespace

void PcClassifyResetLogs()
{
    s_bLoggedMissingCivilian = false;
}

// Turns one sighting into a PerceptionRecord and sends it to the own actor. VisualKind picks the
// kind, a body near the player may be turned into a sighting of the player, and slot 12 sets the
// level and leaves its reason in m_lVisualReason. Nothing is sent while the actor is blind or when
// VisualKind returns false. The message comes back through ProcessMessage, which passes it to
// OnPerception.
void Alllevels_Perceptionconverter_ClassifyVisualPerception(_ScriptState* ctx, uint32_t seen, uint32_t flags,
                                                            uint32_t flags2, uint32_t camera)
{
    if (!PerceptionconverterInUse() || !PerceptionconverterImports() || !ctx->m_pInstanceVars)
        return;
    SPerceptionconverterVars* v = PcVars(ctx);
    if (v->m_lPerceptionFlags & kPcBlind)
        return;
    SPerceptionconverterStatics& s = PcStatics();
    const uint32_t own = PcOwnGeom(ctx);
    // Cleared first because DraggedReason and slot 12 write a reason on some paths only; otherwise
    // the reason of an earlier sighting would end up in this record.
    v->m_lVisualReason = ReasonNone;
    PerceptionRecord r{};
    r.m_fTime = PcNow();
    if (seen == s.m_rTesker) {
        // Kept even when the sighting is dropped further down: the body rule below,
        // IsMovementVisible and HasLastVisualKindBit read these flags later.
        v->m_lLastTeskerFlags = flags;
        v->m_lLastTeskerFlags2 = flags2;
        r.m_lSuit = static_cast<uint32_t>(PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)());
    }
    // Taken before SetFightTarget can change the target below, so it tells whether the object seen
    // was already the target. The suit in the record is still 0 for anything but the player.
    const bool same = SameTargetAndDress(ctx, r.m_lSuit, seen);
    if (!VisualKind(ctx, seen, flags, same, &r.m_lKind))
        return;
    // A body with the player near: dragging, killing or wearing its suit turns it into a sighting
    // of the player.
    if (r.m_lKind == SeenBody && (flags & Bit(8))) {
        const uint32_t playerSuit = static_cast<uint32_t>(PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)());
        const uint32_t bodySuit = static_cast<uint32_t>(PC_NATIVE(Ztk3Actor__Getoriginalsuit)(own, seen));
        // Holds the one bit that will replace the flags. Slot 12 treats both bits as hostile and
        // so reaches Threatening, but bit 24 also sets ReasonViolence, while bit 26 sets no reason
        // there, so the one from DraggedReason stands.
        uint32_t turned = 0;
        if (PC_NATIVE(Ztk3Actor__Isteskerdraggingactor)(own, seen)) {
            v->m_lVisualReason = DraggedReason(seen);
            turned = Bit(26);
        } else if (PC_NATIVE(Ztk3Actor__Isactorbeingkilled)(own, seen)) {
            turned = Bit(24);
        } else if ((v->m_lLastTeskerFlags & Bit(27)) && (flags & (Bit(6) | Bit(5)))) {
            // Joins two sightings: bit 27 comes from the last time the player was seen, bits 5 and
            // 6 from the body seen now.
            turned = Bit(24);
        } else if (!PC_NATIVE(Ztk3Actor__Iswearingclothes)(own, seen) && playerSuit == bodySuit) {
            turned = Bit(24);
        }
        if (turned) {
            // From here on the record is about the player: source, distance and position are read
            // from the new object, and the body's own flags, bit 29 among them, no longer reach
            // slot 12.
            seen = s.m_rTesker;
            r.m_lKind = SeenKnownSuspect;
            r.m_lSuit = playerSuit;
            flags = turned;
            Alllevels_Perceptionconverter_SetFightTarget(ctx, playerSuit, s.m_rTesker);
        }
    }
    r.m_rSource = seen;
    r.m_fDistance = PC_NATIVE(Zgeom__Getdistancetoobject)(own, seen);
    PC_NATIVE(Scene__Getobjectposition)(r.m_afPosition, seen);
    {
        SPcClassifyLevelArgs args{flags, flags2, 0, 0, &r};
        PcCallSlot<PcClassifyPerceptionLevel>(ctx, args);
        r.m_lLevel = args.m_lResult;
    }
    // Must follow the slot call, since slot 12 hands its reason back through the instance and not
    // through the arguments.
    r.m_lReason = v->m_lVisualReason;
    bool player4 = false;
    // A threatening player becomes the known suspect whatever rule matched first: a sighting that
    // began as SeenIntruding leaves as SeenKnownSuspect, and the player in the present suit
    // becomes the fight target.
    if (r.m_lLevel == Threatening && r.m_rSource == s.m_rTesker) {
        r.m_lKind = SeenKnownSuspect;
        v->m_lPerceptionFlags |= kPcSuspectInSight;
        Alllevels_Perceptionconverter_SetFightTarget(ctx, r.m_lSuit, s.m_rTesker);
        player4 = true;
    }
    if (same || player4) {
        // Refreshes where, when and in which suit the target was last seen. Kind, level, source
        // and reason of the stored perception stay as they were.
        PerceptionRecord& stored = v->m_StoredPerception;
        stored.m_fDistance = r.m_fDistance;
        std::memcpy(stored.m_afPosition, r.m_afPosition, sizeof r.m_afPosition);
        stored.m_fTime = r.m_fTime;
        stored.m_lSuit = r.m_lSuit;
    }
    // Reached by bodies that were not turned into a sighting of the player above, for instance
    // because bit 8 was missing. An undressed body whose original suit is the one the player wears
    // now makes that suit suspected.
    if (r.m_lKind == SeenBody && !PC_NATIVE(Ztk3Actor__Iswearingclothes)(own, r.m_rSource)) {
        const int suit = PC_NATIVE(Ztk3Actor__Getoriginalsuit)(own, r.m_rSource);
        if (static_cast<uint32_t>(suit) == static_cast<uint32_t>(PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)()))
            PC_NATIVE(Ztk3Actor__Setsuspectedsuit)(own, suit);
    }
    if (camera == 0) {
        ScriptSF::SendScriptCommand(own, kPcMsgPerception, &r, own);
    } else {
        // Four bytes for the camera and 40 for the record behind it; the buffer must grow with
        // PerceptionRecord.
        uint8_t message[44];
        std::memcpy(message, &camera, 4);
        std::memcpy(message + 4, &r, sizeof r);
        ScriptSF::SendCommand(own, kPcMsgCameraPerception, message, own);
    }
}

// Slot 12.
float Alllevels_Perceptionconverter_ClassifyPerceptionLevel(_ScriptState* ctx)
{
    // The first rule that matches sets the level, and most rules also leave a reason in
    // m_lVisualReason for the caller to copy. If the converter is not in use or no record is
    // given, m_lResult stays as the caller set it.
    KVN_BEGIN(SPcClassifyLevelArgs, 0);
    if (!PerceptionconverterInUse() || !PerceptionconverterImports() || !ctx->m_pInstanceVars ||
        !self->m_Locals.m_pRecord) {
        KVN_RETURN();
    }
    {
        SPerceptionconverterVars* v = PcVars(ctx);
        SPerceptionconverterStatics& s = PcStatics();
        const PerceptionRecord& r = *self->m_Locals.m_pRecord;
        const uint32_t f = self->m_Locals.m_lFlags;
        const uint32_t f2 = self->m_Locals.m_lFlags2;
        const uint32_t pf = v->m_lPerceptionFlags;
        const uint32_t own = PcOwnGeom(ctx);
        uint32_t level = Neutral;
        bool done = false;
        const bool violent = (f & Bit(24)) != 0;
        // Bit 25 is hostile only at an alert level of 3 or more; bits 11, 21, 22, 24 and 26 are
        // hostile at any level.
        const bool hostile = violent || (f & (Bit(11) | Bit(21) | Bit(22) | Bit(26))) ||
                             (v->m_lAlertLevel > 2 && (f & Bit(25)));
        // Bit 12 goes before the hostile test and so caps the rules: a flagged view that also
        // carries bit 24 is Suspicious here, not Threatening.
        if (f & Bit(12)) {
            v->m_lVisualReason = ReasonViewFlag;
            level = Suspicious;
        } else if (const bool same = SameTargetAndDress(ctx, r.m_lSuit, r.m_rSource);
                   hostile || same ||
                   (r.m_rSource == s.m_rTesker && v->m_LastShotPerception.m_rSource == r.m_rSource &&
                    PcNow() < v->m_LastShotPerception.m_fTime + 2.0f)) {
            // Besides hostile flags, a known target leads here, and so does the player for two
            // seconds after the last shot perception: one stored at 10.0 counts until just before
            // 12.0. When none of the bits below is set, the level is still Threatening but no
            // reason is given.
            if (violent) {
                v->m_lVisualReason = ReasonViolence;
            } else if (f & (Bit(11) | Bit(25))) {
                const int type =
                    PC_NATIVE(Tk3Weapon__Getweapontype)(PC_NATIVE(Silevelcontrol__Getcurrentteskerweapontemplate)());
                v->m_lVisualReason = type == 1 || type == 5 ? ReasonSpecialWeaponSeen : ReasonWeaponSeen;
            } else if ((f & Bit(22)) && (f & Bit(8))) {
                v->m_lVisualReason = ReasonChangingClothes;
            } else if (f & Bit(21)) {
                v->m_lVisualReason = ReasonIntruding;
            }
            level = Threatening;
        } else if (f & Bit(19)) {
            level = Threatening;
        } else if ((f & Bit(18)) && !(pf & kPcIgnoreZones)) {
            v->m_lVisualReason = ReasonSuspiciousMovement;
            // Writes the result directly and skips both the recognition roll and slot 11, so a
            // derived class cannot adjust this level through that slot.
            self->m_Locals.m_lResult = Suspicious;
            done = true;
        } else if ((f & Bit(27)) && !(pf & kPcIgnoreZones)) {
            v->m_lVisualReason = ReasonUnallowedZone;
            // Bit 0 weighs more inside a forbidden zone: there it gives Threatening, while the
            // next rule makes it Suspicious.
            level = (f & Bit(0)) ? Threatening : Suspicious;
        } else if ((f & Bit(0)) || ((f & Bit(10)) && r.m_fDistance < 300.0f)) {
            // The second test overrides the first: bits 0 and 10 at a distance of 200 give
            // ReasonSneakingClose, at 400 ReasonLockpicking remains.
            if (f & Bit(0))
                v->m_lVisualReason = ReasonLockpicking;
            if ((f & Bit(10)) && r.m_fDistance < 300.0f)
                v->m_lVisualReason = ReasonSneakingClose;
            level = Suspicious;
        } else if ((f & Bit(9)) && r.m_fDistance < s.m_DifficultySettings.RunSuspiciousRange) {
            v->m_lVisualReason = ReasonRunningClose;
            level = Suspicious;
        } else if (r.m_lKind == SeenBloodTrail) {
            level = Strange;
        } else if ((f & Bit(29)) && (f & (Bit(5) | Bit(6) | Bit(7)))) {
            // Later lines win over earlier ones. With bits 5 and 6 the reason is ReasonKnownBody,
            // and if bit 8 is set and the player is visible it becomes ReasonTeskerNearBody.
            if (f & (Bit(6) | Bit(7)))
                v->m_lVisualReason = ReasonNone;
            if (f & Bit(5))
                v->m_lVisualReason = ReasonKnownBody;
            if ((f & Bit(8)) && PC_NATIVE(Ztk3Actor__Isteskervisible)(own))
                v->m_lVisualReason = ReasonTeskerNearBody;
            level = Strange;
        } else if ((f & Bit(29)) && PC_NATIVE(Ztk3Actor__Maybebodybagged)(own, r.m_rSource) &&
                   !(pf & kPcBodyBagRuleOff) && PC_NATIVE(Ztk3Actor__Getnumberofavailableragdolls)(own) > 3) {
            // Needs at least four ragdolls available and kPcBodyBagRuleOff cleared; RootEnter sets
            // that flag, so the rule is off by default.
            v->m_lVisualReason = ReasonBaggableBody;
            level = Strange;
        } else if (f & Bit(30)) {
            // A weapon that fires no projectiles is just as Strange, but goes out without this
            // reason.
            if (PC_NATIVE(Tk3Weapon__Weaponfiresprojectiles)(r.m_rSource))
                v->m_lVisualReason = ReasonGunLyingAbout;
            level = Strange;
        } else if (f2 & Bit(26)) {
            v->m_lVisualReason = ReasonSpecialAction;
            level = Strange;
        } else if (f & Bit(31)) {
            v->m_lVisualReason = ReasonItemSeen;
            level = Strange;
        } else if (f & Bit(13)) {
            v->m_lVisualReason = ReasonPeeking;
            level = Strange;
        }
        if (!done) {
            // The roll can only raise the level. The comparisons need the level values to ascend
            // from Neutral to Threatening.
            if (!(pf & kPcNoRecognitionRoll) && r.m_lKind == SeenTesker && level < Threatening && r.m_fDistance < 500.0f) {
                const uint32_t rolled = Alllevels_Perceptionconverter_RollRecognitionLevel(ctx, r);
                if (rolled > level) {
                    v->m_lVisualReason = ReasonRecognised;
                    level = rolled;
                }
            }
            // Slot 11 has the last word on the level; its default hands it back unchanged.
            SPcFinalLevelArgs args{f, f2, level, 0, &r};
            PcCallSlot<PcAdjustFinalPerceptionLevel>(ctx, args);
            self->m_Locals.m_lResult = args.m_lResult;
        }
    }
    KVN_RETURN();
    KVN_END();
}

uint32_t Alllevels_Perceptionconverter_RollRecognitionLevel(_ScriptState*, const PerceptionRecord& record)
{
    SPerceptionconverterStatics& s = PcStatics();
    // The time is kept in the statics, so all actors of the module share one roll per second:
    // after a roll at 10.0, records before 11.0 get Neutral. The second is spent even if the roll
    // then fails.
    if (record.m_fTime < s.m_fStatic11 + 1.0f)
        return Neutral;
    s.m_fStatic11 = record.m_fTime;
    if (!PC_NATIVE(Silevelcontrol__Isteskerrecognizable)())
        return Neutral;
    // Halving doubles the range of draws that pass the 0.03 limit: in the player's own suit a draw
    // of 0.05 becomes 0.025 and goes on, otherwise it ends as Neutral.
    float r = PC_NATIVE(Engine__Random)();
    if (PC_NATIVE(Silevelcontrol__Isteskerwearingteskersuit)())
        r *= 0.5f;
    if (r > 0.03f)
        return Neutral;
    // Past this point r is at most 0.03, so the limits below split that small range. With r at
    // 0.018, a notoriety of 15 gives Neutral, 25 gives Interesting, and 65 gives Interesting
    // because Suspicious needs 0.015 or less.
    const int32_t n = s.m_iNotoriety;
    if (n < 10)
        return Neutral;
    if (n < 20)
        return r <= 0.015f ? Interesting : Neutral;
    if (n < 30)
        return r <= 0.02f ? Interesting : Neutral;
    if (n < 40)
        return r <= 0.025f ? Interesting : Neutral;
    if (n < 50)
        return Interesting;
    if (n < 60)
        return r <= 0.0075f ? Suspicious : Interesting;
    if (n < 70)
        return r <= 0.015f ? Suspicious : Interesting;
    // From 70 on a second draw picks the level. At 70 the shares are 0 for Threatening and 0.75
    // for Suspicious; at 100, d is 30 and they are 0.75 and 0.20, which leaves 0.05 for
    // Interesting.
    const float d = static_cast<float>(n - 70);
    const float p4 = 0.025f * d;
    const float p3 = 0.75f - 0.018333333f * d;
    const float u = PC_NATIVE(Engine__Random)();
    if (u <= p4)
        return Threatening;
    if (u <= p4 + p3)
        return Suspicious;
    return Interesting;
}

// Returns the level and leaves the record unchanged, so storing it is up to the caller. The two
// HeardTesker kinds have fixed levels that the instance's sound table cannot alter.
uint32_t Alllevels_Perceptionconverter_ClassifySoundPerception(_ScriptState* ctx, const PerceptionRecord& record)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    const uint32_t kind = record.m_lKind;
    uint32_t level = Neutral;
    if (kind == HeardTeskerSuspicious) {
        level = Suspicious;
    } else if (kind == HeardTeskerThreatening) {
        level = Threatening;
    } else if (kind == HeardFootsteps) {
        // Footsteps count as unseen if the source is not in front of the actor and more than 2.5
        // seconds have passed since m_fTeskerLostTime. Then, or after an ended dialogue, they are
        // Interesting whatever the table says.
        const bool unseen = !(v->m_lPerceptionFlags & kPcFootstepCheckOff) && PcNow() - v->m_fTeskerLostTime > 2.5f &&
                            !PC_NATIVE(Ztk3Actor__Objectisinfront)(PcOwnGeom(ctx), record.m_rSource);
        level = unseen || record.m_lReason == ReasonDialogueEnded ? Interesting : v->m_alSoundLevels[kind - HeardShot];
    } else if (PerceptionIsSound(kind)) {
        // PerceptionIsSound guards the index, which counts from HeardShot; a kind it refuses stays
        // Neutral.
        level = v->m_alSoundLevels[kind - HeardShot];
    }
    SKvSoundLevelArgs args{};
    args.Set(level, reinterpret_cast<const SKvPerceptionHead*>(&record));
    // The old state is remembered and put back, not simply cleared, so a caller that was already
    // holding the script is not released early by this slot call.
    const bool held = (ctx->m_nFlags & kKvHoldFlag) != 0;
    KvHold(ctx, true);
    PcCallSlot<PcAdjustSoundPerceptionLevel>(ctx, args);
    KvHold(ctx, held);
    return args.m_lResult;
}
