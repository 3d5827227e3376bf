// Who stands in a door's sweep: the characters in the box the door's parts sweep toward one side.
#include "game/objects/door.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

#include <cmath>

// Returns the child's base geom if it is the player or an actor whose box overlaps the door's box,
// otherwise null. The cheap type and state tests come before the overlap test.
ZBaseGeom* CDoorBase::BodyInBox(ZGEOM* child, const float* boxMat, const float* boxCentre)
{
    if (!child || !child->IsA<ZLNKOBJ>())
        return nullptr;
    // Half extents for the player and for actors in state 1: a body of 70 by 200 by 70.
    float half[3] = {35.0f, 100.0f, 35.0f};
    const bool player = child->IsA<ZTesker3>();
    const bool actor = !player && child->IsA<ZActor>();
    if (!player && !actor)
        return nullptr;
    // An actor in a state other than 1 counts at a DT_NORMAL door, but at other door types only
    // while its m_pDragger is set. The player skips this test.
    if (actor && static_cast<ZActor*>(child)->GetActorState() != 1) {
        const bool moved = child->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(child)->m_pDragger;
        if (!moved && m_eDoorType != DT_NORMAL)
            return nullptr;
        // A lying body: its own extent, at most 90 on each axis.
        child->GetSize(half);
        // The sign is dropped before the cap; otherwise -120 would pass under 90 unchanged. With
        // it, -120 becomes 90 and -40 becomes 40.
        for (float& h : half)
            h = std::fmin(std::fabs(h), 90.0f);
    }
    float mat[9], centre[3];
    mreset(mat);
    child->GetRootMat(mat);
    child->GetCen(centre);
    child->GetRootPoint(centre);
    return rectBoxColi(boxMat, boxCentre, m_vBoxHalfSize, mat, centre, half) ? child->m_pBaseGeom : nullptr;
}

// Null means nothing blocks. The ignore flag is tested first, so it silences the linked door as
// well as this door's own box.
ZBaseGeom* CDoorBase::BlockingObject(int d)
{
    if (Flag(kIgnoreBlockingObject))
        return nullptr;
    // Zero asks about the side the door last opened to.
    if (d == 0)
        d = m_lOpenedDirection;
    // A linked door answers in place of this one; the own box is then not tested.
    if (m_rLinkedDoor)
        return LinkedDoorBlocker(d);
    return OwnBlockingObject(d);
}

ZBaseGeom* CDoorBase::OwnBlockingObject(int d)
{
    ZGEOM* host = GetBaseGeom();
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!host || !collision)
        return nullptr;
    // Only the sign of d matters, and it picks the centre; both sides share one half size.
    const float* base = d < 0 ? m_vBoxCentreNeg : m_vBoxCentrePos;
    float now[3] = {0.0f, 0.0f, 0.0f}, mat[9];
    mreset(mat);
    host->GetRootMatPos(mat, now);
    // The stored centre belongs to the door's initial position, so it is shifted by how far the
    // host has moved since: 500 stored, 480 then and 530 now gives 550. The orientation stays the
    // initial one.
    float centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = base[k] - m_vInitRootPos[k] + now[k];
    ZBaseGeom* found[32];
    const unsigned n = collision->GetGeomsInBox(found, found + 32, 3, m_mInitRootMat, centre, m_vBoxHalfSize, 18,
                                                false, true, false);
    // The results in order, each once for every character among its children; the (last)
    // result holding the player goes at the end. Every link object below a candidate is tested.
    ZGEOM* candidates[33];
    // At most 32 entries come from the loop, which leaves the 33rd for the player's group,
    // appended without a bounds check.
    int count = 0;
    ZGEOM* playerResult = nullptr;
    for (unsigned i = 0; i < n && i < 32; ++i) {
        ZBaseGeom* record = found[i];
        ZGEOM* result = record ? record->m_pGeom : nullptr;
        if (!result || !result->IsA<ZGROUP>())
            continue;
        int actors = 0;
        bool player = false;
        for (ZBaseGeom* c = static_cast<ZGROUP*>(result)->m_pFirstChild; c; c = c->Next()) {
            if (c->m_pGeom && c->m_pGeom->IsA<ZTesker3>())
                player = true;
            else if (c->m_pGeom && c->m_pGeom->IsA<ZActor>())
                ++actors;
        }
        if (player)
            playerResult = result;
        else
            for (int k = 0; k < actors && count < 32; ++k)
                candidates[count++] = result;
    }
    if (playerResult)
        candidates[count++] = playerResult;
    // The first hit is returned, so the order of the candidates decides who is reported when
    // several bodies stand in the box.
    for (int i = 0; i < count; ++i)
        for (ZBaseGeom* c = static_cast<ZGROUP*>(candidates[i])->m_pFirstChild; c; c = c->Next())
            if (ZBaseGeom* blocker = BodyInBox(c->m_pGeom, m_mInitRootMat, centre))
                return blocker;
    return nullptr;
}
