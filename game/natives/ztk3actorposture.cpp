/*
 * Gives scripts control of an actor's upper-body animations, body position, locks and placement,
 * and answers questions about them. Most calls resolve the REF and hand over to the actor, doing
 * nothing or returning a neutral value when it names none. Looping and locking are bits in the
 * actor's m_Mask1, shared with other bits, so they are changed one at a time.
 */
#include "game/natives/ztk3actorposture.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/script/natives/scriptflag.h"
#include "game/natives/ztk3actor.h"
#include "game/actors/tk3actor.h"

#include <cstring>

namespace {

// The ground test's collision mask.
constexpr unsigned kGroundMask = 0x33;

Animation::Header* AnimOf(const ZTK3Actor* actor, int16_t variation)
{
    ZAnimVariationHandle handle;
    handle.m_iHandle = variation;
    return actor->GetAnimHeaderFromVariation(handle);
}

int PlayUB(REF actor, int16_t variation, int mirrored, bool loop)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    Animation::Header* header = a ? AnimOf(a, variation) : nullptr;
    if (!header)
        return 0;
    const uint32_t id = a->SetScriptUBAnimToPlay(header, 1.0f, ScriptFlag(mirrored));
    // The loop bit is written both ways, so a single play after a looping one does not inherit the
    // loop. Without a header this is not reached, and the bit keeps its old value.
    a->m_Mask1 = loop ? (a->m_Mask1 | ZActor::kMaskUBLoop) : (a->m_Mask1 & ~ZActor::kMaskUBLoop);
    return int(id);
}

// Sets or clears only the given bit. Nothing is counted, so one unlock undoes any number of locks.
void SetMask1(REF actor, uint32_t bit, bool on)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->m_Mask1 = on ? (a->m_Mask1 | bit) : (a->m_Mask1 & ~bit);
}

}  // namespace

void Ztk3Actor__Resetscriptubanim(REF actor)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor)) {
        a->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagUBAnimLocked;
        a->SetScriptUBAnim(nullptr, false);
    }
}

int Ztk3Actor__Playscriptubanim(REF actor, int16_t variation, int mirrored)
{
    return PlayUB(actor, variation, mirrored, false);
}

int Ztk3Actor__Playscriptubanimloop(REF actor, int16_t variation, int mirrored)
{
    return PlayUB(actor, variation, mirrored, true);
}

int Ztk3Actor__Stopscriptubanimplay(REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    return a ? int(a->StopScriptUBAnimPlay()) : 0;
}

int Ztk3Actor__Hasrunningubanim(REF actor)
{
    const ZTK3Actor* a = GetZTK3Actor(actor);
    return a && a->HasRunningUBAnim() ? 1 : 0;
}

int Ztk3Actor__Islinkactionrunning(REF actor)
{
    const ZTK3Actor* a = GetZTK3Actor(actor);
    return a && a->CurrentLnkActionId() != 0 ? 1 : 0;
}

int Ztk3Actor__Getbodyposition(REF actor)
{
    const ZTK3Actor* a = GetZTK3Actor(actor);
    // A missing actor gives 4, the value Setbodypositionunknown stores, so a caller cannot tell
    // the two apart.
    return a ? int(a->m_eBodyPosition) : 4;
}

void Ztk3Actor__Setbodyposition(REF actor, int position)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->m_eBodyPosition = uint32_t(position);
}

void Ztk3Actor__Setbodypositionunknown(REF actor)
{
    Ztk3Actor__Setbodyposition(actor, 4);
}

void Ztk3Actor__Setbodypositionnormal(REF actor)
{
    Ztk3Actor__Setbodyposition(actor, 0);
}

int Ztk3Actor__Isonback(REF actor)
{
    const ZTK3Actor* a = GetZTK3Actor(actor);
    float m[9];
    // The matrix is read only after GetIKBoneMat has succeeded, as it is not initialised before.
    // The test is strict, so an entry of exactly 0 does not count as on the back.
    return a && a->GetIKBoneMat(a->PelvisBoneIndex(), m) && m[7] > 0.0f ? 1 : 0;
}

int Ztk3Actor__Playanimwithcamerabone(REF actor, int16_t variation)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    Animation::Header* header = a ? AnimOf(a, variation) : nullptr;
    // A missing header and a header without an index both end up as -1, and neither starts
    // anything.
    const int index = header ? Animation::ToIndex(header) : -1;
    return index == -1 ? 0 : a->PlayAnimSegmentWithCameraBone(index, 1, 0.0f, -1.0f, 1.0f);
}

int Ztk3Actor__Canplayanimpf(REF actor, int16_t variation, int flags)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    Animation::Header* header = a ? AnimOf(a, variation) : nullptr;
    if (!header || Animation::ToIndex(header) < 0)
        return 0;
    // Frames count from 0, so a header with 30 frames is tested from 0 to 29. Of the flags only
    // bit 0x8000 is used; the others have no effect.
    return a->CanPlayAnimSegmentPF(header, 0.0f, float(header->m_sFrames - 1), (flags & 0x8000) != 0) ? 1 : 0;
}

// It is the geom's parent group that gets the new position and direction, not the geom itself.
// Without a parent group, or with either pointer null, nothing moves.
void Ztk3Actor__Setposdiractor(REF geom, const float* position, const float* direction)
{
    ZGEOM* g = ZGEOM::RefToPtr(geom);
    ZGEOM* group = g ? g->ParentGroup() : nullptr;
    if (!group || !position || !direction)
        return;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float m[9];
    createmat(m, direction, up);
    group->SetRootTM(m, position);
}

float Ztk3Actor__Calculatestopdistancetoavoidobstacle(REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    return a ? a->CalculateStopDistanceToAvoidObstacle() : 0.0f;
}

void Ztk3Actor__Setinterruptable(REF actor, int on)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->SetInterruptable(ScriptFlag(on));
}

void Ztk3Actor__Positionlock(REF actor)
{
    SetMask1(actor, ZActor::kMaskLocked, true);
}

void Ztk3Actor__Positionunlock(REF actor)
{
    SetMask1(actor, ZActor::kMaskLocked, false);
}

int Ztk3Actor__Isanimubanim(REF actor, int16_t variation)
{
    const ZTK3Actor* a = GetZTK3Actor(actor);
    const Animation::Header* header = a ? AnimOf(a, variation) : nullptr;
    return header && ZLNKOBJ::IsUpperBody(header) ? 1 : 0;
}

// Takes any two geoms, not only actors. A result of 0 can also mean that one of them was not
// found.
float Ztk3Actor__Getangletoactor2(int, REF from, REF to)
{
    const ZGEOM* a = ZGEOM::RefToPtr(from);
    const ZGEOM* b = ZGEOM::RefToPtr(to);
    return a && b ? a->GetAngleToObject(b) : 0.0f;
}

void Ztk3Actor__Idlelookat(REF actor, REF target)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->IdleLookAt(target);
}

void Ztk3Actor__Terminatecurrentlnkaction(REF actor)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->RemoveCurrentLnkAction();
}

void Ztk3Actor__Repairutilbox(REF actor, REF box)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    ZGEOM* b = a ? ZGEOM::RefToPtr(box) : nullptr;
    if (b)
        a->StartActionRepairUtilBox(b);
}

// The output is left as it was when the actor is missing, so a caller should fill it beforehand.
void Ztk3Actor__Getposonpath(REF actor, REF other, float distance, float* out)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (a && out)
        a->GetPosOnPath(other, distance, out);
}

// Looks for ground with a vertical line and returns its height relative to the actor's root,
// negative when lower. A return of 0 can mean level ground, no hit or no actor; in the last case
// the output is not written.
float Ztk3Actor__Chkcolibeforeactor(REF actor, float distance, float height, float* out)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a || !out)
        return 0.0f;
    float m[9], root[3];
    a->GetRootTM(m, root);
    COLI query;
    for (int i = 0; i < 3; ++i)
        query.m_vStart[i] = root[i] - distance * m[i];
    query.m_vStart[1] += height;
    query.m_vSegment[0] = 0.0f;
    // The line starts at the given height above the root and ends 10 units below it. With the root
    // at 100 and a height of 50 it runs from 150 down to 90, and a hit at 120 returns 20.
    query.m_vSegment[1] = -(height + 10.0f);
    query.m_vSegment[2] = 0.0f;
    query.m_bAcceptBackFaces = 1;
    ZROOM* world = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (world && world->ChkLineColi(&query, 0, kGroundMask, -1, true, false)) {
        std::memcpy(out, query.m_vHit, sizeof query.m_vHit);
        return query.m_vHit[1] - root[1];
    }
    // With no hit, the output is the point at the given distance along the actor's negative z
    // axis, which GetRootPoint converts in place.
    float ahead[3] = {0.0f, 0.0f, -distance};
    a->GetRootPoint(ahead);
    std::memcpy(out, ahead, sizeof ahead);
    return 0.0f;
}
