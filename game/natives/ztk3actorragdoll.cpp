/*
 * Resolves the script's REF to a game actor afresh in each native and passes pushes, ragdoll
 * switches and hits on to it, answering 0 or doing nothing when that fails.
 */
#include "game/natives/ztk3actorragdoll.h"

#include "engine/animphys/bonemodifier.h"
#include "game/natives/ztk3actor.h"
#include "game/actors/tk3actor.h"

int Ztk3Actor__Actorbeingpushed(REF actor)
{
    const ZTK3Actor* a = GetZTK3Actor(actor);
    return a && a->IsBeingPushed() ? 1 : 0;
}

int Ztk3Actor__Getnumberofavailableragdolls(REF actor)
{
    return GetZTK3Actor(actor) ? ZBoneModifyBase::NumberOfAvailableRagdolls() : 0;
}

void Ztk3Actor__Activateragdollnextframe(REF actor)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->ActivateRagdollNextFrame();
}

int Ztk3Actor__Activateragdoll(REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    return a && a->ActivateRagdoll(true, true, false) ? 1 : 0;
}

void Ztk3Actor__Hitragdoll(REF actor, const float* point, const float* direction, float force)
{
    // A null point or direction drops the hit, so HitRagdoll gets no null vector from here.
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (a && point && direction)
        a->HitRagdoll(point, direction, force);
}
