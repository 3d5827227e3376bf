// Who a door deals with besides its requester: the three characters queued at it, the protectors
// asked before it opens, and the door it mirrors.
#include "game/objects/door.h"
#include "game/objects/doortrace.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"

#include <vector>

namespace {

ZMessageResolver s_msgIsLinkedDoorBlocked("IsLinkedDoorBlocked");
ZMessageResolver s_msgGetLinkedDoorPercentage("GetLinkedDoorPercentage");
ZMessageResolver s_msgDoorProtectOpen("DoorProtectOpen");

// In the units of Now(). A user registered at 1000 is still held at 6119 and dropped at 6120.
constexpr int32_t kUserTimeout = 5120;

float DistanceTo(ZGEOM* a, ZGEOM* b)
{
    float pa[3], pb[3];
    a->GetWorldPosition(pa);
    b->GetWorldPosition(pb);
    return vdist(pa, pb);
}

}  // namespace

void CDoorBase::CheckForNearbyUserTimeouts()
{
    const int32_t now = Now();
    // The subtraction is done in 64 bits because the difference of two int32_t times can overflow.
    for (SNearbyUser& user : m_aUsers)
        if (user.m_rActor && int64_t(now) - int64_t(user.m_tTime) >= kUserTimeout)
            user = SNearbyUser{};
}

// Tries in turn the user's own slot, an empty slot, a slot whose geom is gone, and the farthest
// user's slot. Looking for the own slot first keeps a user from being queued twice.
void CDoorBase::RegisterNearbyUser(ZGEOM* geom, int direction, bool keep)
{
    CheckForNearbyUserTimeouts();
    const uint64_t ref = geom ? geom->GetRef() : 0;
    if (!ref)
        return;
    const int32_t now = Now();
    for (SNearbyUser& user : m_aUsers)
        if (user.m_rActor == ref) {
            // A user already queued renews its time and its keep wish, but the direction from its
            // first registration stays.
            user.m_tTime = now;
            user.m_bKeepDoorOpen = keep;
            return;
        }
    const SNearbyUser fresh{now, ref, (direction & 1) != 0, keep};
    for (SNearbyUser& user : m_aUsers)
        if (!user.m_rActor) {
            user = fresh;
            return;
        }
    // This pass also protects the distance loop below: once it finds nothing, each stored
    // reference resolves, so DistanceTo gets no null.
    for (SNearbyUser& user : m_aUsers)
        if (!ZGEOM::RefToPtr(user.m_rActor)) {
            user = fresh;
            return;
        }
    // All three are here: the farthest gives way, but only to somebody nearer to the door.
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    // With users at 100, 250 and 180, a newcomer at 200 replaces the one at 250. A newcomer at
    // exactly 250 is turned away.
    int farthest = 0;
    float far = -1.0f;
    for (int i = 0; i < kUsers; ++i) {
        const float d = DistanceTo(ZGEOM::RefToPtr(m_aUsers[i].m_rActor), host);
        if (d > far) {
            far = d;
            farthest = i;
        }
    }
    if (DistanceTo(geom, host) < far)
        m_aUsers[farthest] = fresh;
}

void CDoorBase::UnregisterNearbyUser(ZGEOM* geom)
{
    if (!geom)
        return;
    for (SNearbyUser& user : m_aUsers)
        if (user.m_rActor == geom->GetRef())
            user = SNearbyUser{};
}

// Finds the queued user next ahead of the asker, meaning the smallest gap among those no farther
// from the door. For an asker at 300 and users at 120, 250 and 400, the one at 250 is given. The
// other fields of out are filled only when m_pUser is not null.
void CDoorBase::GetUserInFrontOfMe(ZGEOM* asker, SDoorUserInfo& out)
{
    out.m_pUser = nullptr;
    ZGEOM* host = GetBaseGeom();
    if (!host || !asker)
        return;
    const float d = DistanceTo(asker, host);
    float best = 1000000.0f;
    for (const SNearbyUser& user : m_aUsers) {
        ZGEOM* geom = user.m_rActor ? ZGEOM::RefToPtr(user.m_rActor) : nullptr;
        if (!geom || geom == asker)
            continue;
        const float e = DistanceTo(geom, host);
        // An equal distance counts as in front, with a gap of 0.
        if (e > d || d - e >= best)
            continue;
        best = d - e;
        out.m_pUser = geom;
        geom->GetWorldPosition(out.m_vPosition);
        out.m_fDistance = e;
        // Replaces the direction bit alone; the other flag bits the caller passed in are kept.
        out.m_lFlags = uint8_t((out.m_lFlags & ~SDoorUserInfo::kDirection) | (user.m_bDirection ? 1 : 0));
    }
}

// The list is created on first use. Adding a protector twice changes nothing, but a new one turns
// an open or opening door to closing.
void CDoorBase::AddProtector(uint64_t ref)
{
    if (!m_pProtectors)
        m_pProtectors = new REFTAB(2, 0);
    if (m_pProtectors->Exists(ref))
        return;
    m_pProtectors->Add(ref);
    if (m_eDoorState == DS_OPEN || m_eDoorState == DS_OPENING) {
        m_eDoorState = DS_CLOSING;
        DoorTrace(m_pGeom, m_eDoorState);
        m_eSoundState = SSCLOSE;
        m_fPauseEnd = 0.0f;
        // A door standing open may have its frame update off, as Restored leaves it, and without
        // updates the closing would not advance.
        ActivateFrameUpdate(false);
    }
}

void CDoorBase::RemoveProtector(uint64_t ref)
{
    if (m_pProtectors)
        m_pProtectors->RemoveIfExists(ref);
}

void CDoorBase::NotifyProtectors(ZGEOM* requester)
{
    ZGEOM* host = GetBaseGeom();
    if (!m_pProtectors || !host)
        return;
    // The references are copied first, since a protector may add or remove itself while handling
    // the command and so change the table under the loop.
    std::vector<REF> copy;
    for (int i = 0; i < m_pProtectors->Count(); ++i)
        copy.push_back(m_pProtectors->GetRefNr(i));
    SDoorProtectOpen info{host->GetRef(), requester ? requester->GetRef() : 0};
    for (REF ref : copy)
        if (ZGEOM* protector = ZGEOM::RefToPtr(ref))
            protector->SendCommand(s_msgDoorProtectOpen.Id(), &info, host);
}

// The linked door is handed the address of openness to answer in. If the link does not resolve,
// the caller's value stays as it was.
void CDoorBase::LinkedDoorPercentage(float& openness)
{
    if (ZGEOM* linked = ZGEOM::RefToPtr(m_rLinkedDoor))
        linked->SendCommand(s_msgGetLinkedDoorPercentage.Id(), &openness, GetBaseGeom());
}

ZBaseGeom* CDoorBase::LinkedDoorBlocker(int direction)
{
    ZGEOM* linked = ZGEOM::RefToPtr(m_rLinkedDoor);
    if (!linked)
        return nullptr;
    // The blocker starts at 0, so a query that is left unanswered reads as nothing in the way.
    SLinkedDoorQuery query{direction, 0};
    linked->SendCommand(s_msgIsLinkedDoorBlocked.Id(), &query, GetBaseGeom());
    ZGEOM* blocker = query.m_rBlocker ? ZGEOM::RefToPtr(query.m_rBlocker) : nullptr;
    return blocker ? blocker->m_pBaseGeom : nullptr;
}
