/*
 * Passes a script's sitting, lying, chair and light switch calls on to the actor named by a REF.
 * The find calls report a place through optional pointers. The sit and lie calls are given no seat
 * or bed, so they rely on what the actor itself knows. Animations arrive as variation numbers,
 * which AnimOf turns into headers through the actor.
 */
#include "game/natives/ztk3actorfurniture.h"

#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"

#include <cstring>

namespace {

Animation::Header* AnimOf(const ZTK3Actor* actor, int16_t variation)
{
    ZAnimVariationHandle handle;
    handle.m_iHandle = variation;
    return actor->GetAnimHeaderFromVariation(handle);
}

}  // namespace

int Ztk3Actor__Findsitdowngeom(REF actor, float* position, float* facing, void* barChair, int side, REF furniture)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 0;
    // The results go into locals first, so the caller's buffers stay untouched when no seat is
    // found. Each of the three output pointers may be null and is then skipped.
    float at[3], along[3];
    bool bar = false;
    if (!a->FindSitDownGeom(at, along, bar, side, furniture))
        return 0;
    if (position)
        std::memcpy(position, at, sizeof at);
    if (facing)
        std::memcpy(facing, along, sizeof along);
    if (barChair) {
        const int32_t flag = bar ? 1 : 0;
        // The flag is copied as four bytes, so the target must have room for a whole 32-bit word,
        // not just a bool.
        std::memcpy(barChair, &flag, sizeof flag);
    }
    return 1;
}

int Ztk3Actor__Sitdown(REF actor, int16_t variation, int blend)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->SitDown(AnimOf(a, variation), ScriptFlag(blend)) : 0;
}

int Ztk3Actor__Sitdowninstant(REF actor, int16_t variation, int blend)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->SitDownInstant(AnimOf(a, variation), ScriptFlag(blend)) : 0;
}

int Ztk3Actor__Findliedowngeom(REF actor, float* position, float* facing, int fromLeft)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 0;
    float at[3], along[3];
    if (!a->FindLieDownGeom(at, along, ScriptFlag(fromLeft)))
        return 0;
    if (position)
        std::memcpy(position, at, sizeof at);
    if (facing)
        std::memcpy(facing, along, sizeof along);
    return 1;
}

int Ztk3Actor__Liedown(REF actor, int blend)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->LieDown(ScriptFlag(blend)) : 0;
}

// Unlike Movechair, this lets the actor refuse and reports whether the action started; a missing
// actor also gives 0.
int Ztk3Actor__Movechairifapplicable(REF actor, int16_t variation, int push)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->StartActionMoveChairIfApplicable(AnimOf(a, variation), ScriptFlag(push)) ? 1 : 0;
}

void Ztk3Actor__Movechair(REF actor, int16_t variation, int push)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->StartActionMoveChair(AnimOf(a, variation), ScriptFlag(push));
}

void Ztk3Actor__Situp(REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SitUp();
}

REF Ztk3Actor__Findlightswitch(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? REF(a->FindLightSwitch()) : 0;
}
