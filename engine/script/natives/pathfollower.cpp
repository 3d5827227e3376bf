/*
 * Lets scripts read and steer a path follower. Each native turns the REF into a ZPathFollower
 * through PfFollowerOf on entry and keeps no pointer between calls. Setters either write a field
 * of the follower or call its own method, and do nothing when the lookup gives null.
 */
#include "engine/script/natives/pathfollower.h"

#include "engine/scene/eventbuffer.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/pathfollower.h"

namespace {

ZPathFollower* PfFollowerOf(REF ref)
{
    // Zero or a missing event buffer skips the lookup. The cast below then turns an event of
    // another class into null and lets a null event through as null.
    ZEventBase* event = ref && ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
    return dynamic_cast<ZPathFollower*>(event);
}

}  // namespace

int Pathfollower__Ispathfollowervalid(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    // 0 covers both a REF that names no follower and a follower whose m_bValid is not set.
    return f && f->m_bValid ? 1 : 0;
}

int Pathfollower__Numwaypointlists(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    // A follower without lists also answers 0, so this count does not show whether the REF was
    // good.
    return f ? f->m_WaypointLists.Count() : 0;
}

void Pathfollower__Setwaypointindex(REF follower, int index)
{
    if (ZPathFollower* f = PfFollowerOf(follower))
        f->SetWaypointIndex(index);
}

void Pathfollower__Useclosestonstart(REF follower, int on)
{
    if (ZPathFollower* f = PfFollowerOf(follower))
        f->m_bUseClosestOnStart = ScriptFlag(on);
}

REF Pathfollower__Getnextwaypoint(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    return f ? f->GetNextWaypoint() : 0;
}

void Pathfollower__Setwaypointlist(REF follower, int n)
{
    if (ZPathFollower* f = PfFollowerOf(follower))
        f->SetWaypointList(n);
}

REF Pathfollower__Getcurrentwaypointlist(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    return f ? f->GetCurrentWaypointList() : 0;
}

void Pathfollower__Setexternalwaypointlist(REF follower, REF list)
{
    // Only the follower is resolved here; the list goes on to it as a plain REF.
    if (ZPathFollower* f = PfFollowerOf(follower))
        f->SetExternalWaypointList(list);
}

void Pathfollower__Setpathtype(REF follower, int type)
{
    if (ZPathFollower* f = PfFollowerOf(follower))
        f->m_ePathType = static_cast<ZPathFollower::ePathType>(type);
}

int Pathfollower__Getpathtype(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    return f ? int(f->m_ePathType) : 4;
}

int Pathfollower__Getusewalk(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    return f ? int(f->m_bUseWalk) : 1;
}

int Pathfollower__Getplayanimswhilewalking(REF follower)
{
    ZPathFollower* f = PfFollowerOf(follower);
    return f ? int(f->m_bPlayAnimsWhileWalking) : 1;
}
