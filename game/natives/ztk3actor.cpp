/*
 * Each native resolves the script's REF to a ZTK3Actor with ref_cast, then reads or writes a field
 * or calls the matching actor method; a null cast result ends the work. On/off state lives in two
 * places: a mask word handled through SetActorFlag and ActorFlag, and the saved word reached by
 * bit number through SetSavedFlag. The tension natives also drive the ZOSD display when one
 * exists, so a change has to reach both sides. Queries that return a position copy it through
 * local float arrays, because the script passes untyped memory.
 */
#include "game/natives/ztk3actor.h"

#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3tkas.h"
#include "game/actors/tk3actor.h"
#include "game/gui/hud/osd.h"

#include <cstring>

namespace {

// Sets or clears one of the actor flags.
void SetActorFlag(REF actor, uint32_t flag, int on)
{
    // The flag is a mask, not a bit number, and the other bits of the word are kept. ScriptFlag
    // looks at the low byte, so a script value of 256 clears the flag while 1 sets it.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_lMFlagsLoadSaveMask = ScriptFlag(on) ? (a->m_lMFlagsLoadSaveMask | flag) : (a->m_lMFlagsLoadSaveMask & ~flag);
}

// Gives 0 both for a clear flag and for a REF that is no game actor; a native that needs another
// answer for the second case has to test the cast itself, as Ztk3Actor__Isignoredisguise does.
int ActorFlag(REF actor, uint32_t flag)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && (a->m_lMFlagsLoadSaveMask & flag) ? 1 : 0;
}

// One of the flags of "loadSaveMask2", by its bit in the saved word.
void SetSavedFlag(REF actor, int bit, bool on)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetMore2Saved(bit, on);
}

}  // namespace

ZTK3Actor* GetZTK3Actor(REF actor)
{
    return ref_cast<ZTK3Actor>(actor);
}

float Ztk3Actor__Gettension(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // The round trip through int drops the fraction, so a stored 59.9 reaches the script as 59.0.
    return a ? float(int(a->m_fTension)) : 0.0f;
}

// The actor's tension and the display's are kept apart: the display counts the levels its
// sources registered and keeps its own target.
void Ztk3Actor__Settension(REF actor, int level)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor)) {
        a->SetTension(level);
        // The display may not exist; the actor's own tension has already been set by then and
        // stays set.
        if (ZOSD* osd = ZOSD::Instance())
            osd->SetTension(level);
    }
}

void Ztk3Actor__Increasetension(REF actor, int level, float amount)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor)) {
        // The cap is applied after the addition: 90 plus 25 is stored as 100. The display is
        // handed the full 25, not the 10 that took effect, since it does its own bookkeeping by
        // level.
        a->m_fTension += amount;
        if (a->m_fTension > 100.0f)
            a->m_fTension = 100.0f;
        if (ZOSD* osd = ZOSD::Instance())
            osd->IncreaseTension(level, amount);
    }
}

void Ztk3Actor__Releasetension(REF actor, int level)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor)) {
        // Only the decay switch is set here; the tension value itself is left as it is. The level
        // matters to the display alone.
        a->m_bTensionDecay = true;
        if (ZOSD* osd = ZOSD::Instance())
            osd->ReleaseTension(level);
    }
}

void Ztk3Actor__Setvisionrangesandfovs(REF actor, float range, float fov, float alertRange, float alertFov)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetVisionRangesAndFOVs(range, fov, alertRange, alertFov);
}

void Ztk3Actor__Setvisionrangeandfov(REF actor, float range, float fov)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetVisionRangeAndFOV(range, fov);
}

int Ztk3Actor__Getmaxneed(REF actor, float threshold)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->GetMaxNeed(threshold) : 0;
}

void Ztk3Actor__Setneed(REF actor, int need, float value)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetNeed(need, value);
}

void Ztk3Actor__Setneedtime(REF actor, int need, float seconds)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetNeedTime(need, seconds);
}

float Ztk3Actor__Getneed(REF actor, int need)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->GetNeed(need) : 0.0f;
}

int Ztk3Actor__Isbodyknownandunchanged(REF actor, REF body)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // A REF that is no game actor answers 1, the same as a body already known, so a script that
    // acts on 0 does nothing for it.
    return a ? (a->IsBodyKnownAndUnchanged(body) ? 1 : 0) : 1;
}

void Ztk3Actor__Registerdeadbody(REF actor, REF body)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->RegisterDeadBody(body);
}

int Ztk3Actor__Getflankingpos(REF actor, REF target, int direction, void* position)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || !position)
        return 0;
    // The actor writes the position only when it finds the target: start from the script's.
    float out[3];
    std::memcpy(out, position, sizeof out);
    // Because the buffer was filled from the script's position, copying it back after a failed
    // search puts the same three floats back, and the return value alone tells the outcome.
    const bool found = a->GetFlankingPos(target, direction, out);
    std::memcpy(position, out, sizeof out);
    return found ? 1 : 0;
}

int Ztk3Actor__Getbodycheckposdir(int, REF actor, void* position, void* direction)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || !position || !direction)
        return 0;
    // Unlike the flanking query, the script's two vectors are not read and are written only on
    // success, so the zeros in these locals never reach the script.
    float at[3] = {}, dir[3] = {};
    const bool found = a->GetBodyCheckPosDir(at, dir);
    if (found) {
        std::memcpy(position, at, sizeof at);
        std::memcpy(direction, dir, sizeof dir);
    }
    return found ? 1 : 0;
}

void Ztk3Actor__Setcharactertype(REF actor, int type)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_eCharacterType = uint32_t(type);
}

int Ztk3Actor__Getcharactertype(int, REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? int(a->m_eCharacterType) : 1;
}

void Ztk3Actor__Setactorspecies(REF actor, int species)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor)) {
        a->m_eActorSpecies = uint32_t(species);
        // A nonzero species clears the flag, but species 0 does not set it again. A script that
        // wants the flag on for a nonzero species must call Ztk3Actor__Setmaybebodybagged after
        // this, not before.
        if (species != 0)
            a->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagMaybeBodyBagged;
    }
}

void Ztk3Actor__Setsuspectedsuit(REF actor, REF suit)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || suit == 0)
        return;
    ZGEOM* geom = ZGEOM::RefToPtr(suit);
    // The IsA test must come before the static_cast, which checks nothing itself. A nonzero REF of
    // another type stores null and so forgets the earlier suit, whereas REF 0 returned above and
    // kept it.
    a->m_pSuspectedSuit = geom && geom->IsA<ZTK3TkAs>() ? static_cast<ZTK3TkAs*>(geom) : nullptr;
}

void Ztk3Actor__Setblinking(REF actor, int on)
{
    // The field holds the opposite of the argument: on stores false, off stores true.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_bBlinkingDisabled = !ScriptFlag(on);
}

void Ztk3Actor__Setmood(REF actor, int mood, float time)
{
    // The mood is cut to eight bits before the actor sees it, so 257 arrives as 1.
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->SetMood(uint8_t(mood), time);
}

void Ztk3Actor__Die(REF actor)
{
    // Nothing dies inside this call: it only adds a request bit to the mask. The cast is there
    // because the OR is computed as a wider integer than the 16 bits stored.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_lLoadSaveMask = uint16_t(a->m_lLoadSaveMask | ZTK3Actor::kTrackDieRequested);
}

void Ztk3Actor__Setleavebloodtrail(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagBloodTrail, on);
}

void Ztk3Actor__Lockubanim(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagUBAnimLocked, on);
}

int Ztk3Actor__Isubanimlocked(REF actor)
{
    return ActorFlag(actor, ZTK3Actor::kFlagUBAnimLocked);
}

void Ztk3Actor__Setneardeath(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagNearDeath, on);
}

void Ztk3Actor__Userigidbodyonpush(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagRigidBodyOnPush, on);
}

void Ztk3Actor__Useubragdoll(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagUBRagdoll, on);
}

int Ztk3Actor__Isactorbeingkilled(int, REF actor)
{
    return ActorFlag(actor, ZTK3Actor::kFlagBeingKilled);
}

int Ztk3Actor__Isbodybag(int, REF actor)
{
    return ActorFlag(actor, ZTK3Actor::kFlagBodyBagShown);
}

int Ztk3Actor__Maybebodybagged(int, REF actor)
{
    return ActorFlag(actor, ZTK3Actor::kFlagMaybeBodyBagged);
}

void Ztk3Actor__Setmaybebodybagged(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagMaybeBodyBagged, on);
}

void Ztk3Actor__Setignorehelprequests(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagIgnoreHelpRequests, on);
}

void Ztk3Actor__Setissearching(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagSearching, on);
}

int Ztk3Actor__Isteskervisible(REF actor)
{
    return ActorFlag(actor, ZTK3Actor::kFlagPlayerInView);
}

void Ztk3Actor__Setignoredisguise(REF actor, int on)
{
    SetActorFlag(actor, ZTK3Actor::kFlagIgnoreDisguise, on);
}

int Ztk3Actor__Isignoredisguise(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // The cast is tested first because ActorFlag alone would give 0 for a REF that is no game
    // actor, where this row answers 1.
    return a ? ActorFlag(actor, ZTK3Actor::kFlagIgnoreDisguise) : 1;
}

int Ztk3Actor__Isaccidentkilled(REF actor)
{
    return ActorFlag(actor, ZTK3Actor::kFlagAccidentKilled);
}

void Ztk3Actor__Setisholdingshootableiteml(REF actor, int on)
{
    // Bit 22 is the left hand's and bit 23 the right hand's; these are bit numbers for
    // SetMore2Saved, not masks like the kFlag constants.
    SetSavedFlag(actor, 22, ScriptFlag(on));
}

void Ztk3Actor__Setisholdingshootableitemr(REF actor, int on)
{
    SetSavedFlag(actor, 23, ScriptFlag(on));
}

// Bit 24 of the saved word is the blood byte's.
void Ztk3Actor__Setwantbloodonhit(REF actor, int on)
{
    // Only bit 0 of the byte changes; its other seven bits keep their values.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_bWantBloodOnHit = uint8_t(ScriptFlag(on) ? (a->m_bWantBloodOnHit | 1) : (a->m_bWantBloodOnHit & ~1));
}

void Ztk3Actor__Disableragdollanddieanim(REF actor)
{
    // Takes no on/off argument: the bit is always set, and calling it twice is the same as calling
    // it once.
    SetSavedFlag(actor, 9, true);
}

void Ztk3Actor__Setdisableragdollforshots(REF actor, int on)
{
    SetSavedFlag(actor, 14, ScriptFlag(on));
}
