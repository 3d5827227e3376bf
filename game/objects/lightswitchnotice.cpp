// The switch's notice to the level control: the light state with the actors nearest to the
// group's switches.
#include "game/objects/lightswitch.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdlib>
#include <cstring>

namespace {

// Orders entries by ascending distance for qsort. Equal distances give 0, and qsort leaves the
// order of such entries unspecified.
int QSortCompareFunc_ActorSwitchDist(const void* a, const void* b)
{
    const float da = static_cast<const SActorSwitchDist*>(a)->m_fDistance;
    const float db = static_cast<const SActorSwitchDist*>(b)->m_fDistance;
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Null when the game data is of another type, when it has no level control, or when that control
// has no geom.
ZGEOM* LevelControlGeom()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr;
    return level ? level->m_pGeom : nullptr;
}

}  // namespace

// Keeps the n nearest candidates in `out` unsorted while it walks the rooms, with `farthest` as
// the index of the worst one kept, and sorts once at the end. With n of 0 no room is visited and 0
// comes back.
unsigned ZLightSwitch::FindActors(SActorSwitchDist* out, unsigned n)
{
    unsigned stored = 0, farthest = 0;
    for (int r = 0; r < m_AffectedRooms.Count() && n > 0; ++r) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_AffectedRooms.GetRefNr(r));
        REFTAB* dynamic = geom && geom->IsA<ZROOM>() ? static_cast<ZROOM*>(geom)->GetDynamicGeoms() : nullptr;
        for (int d = 0; dynamic && d < dynamic->Count(); ++d) {
            auto* record = reinterpret_cast<ZBaseGeom*>(dynamic->GetRefNr(d));
            // The group check must come before the cast to ZGROUP below. Actors are looked for
            // among the group's direct children, not deeper.
            if (!ZGROUP::ForGroupsCheck(record) || !record->m_pGeom)
                continue;
            for (ZBaseGeom* child = static_cast<ZGROUP*>(record->m_pGeom)->m_pFirstChild; child; child = child->Next()) {
                ZGEOM* actor = child->m_pGeom;
                if (!actor || !actor->IsA<ZTK3Actor>())
                    continue;
                if (m_SubscribedActors.Count() > 0 && !m_SubscribedActors.Exists(actor->GetRef()))
                    continue;
                SActorSwitchDist entry{actor->GetRef(), m_pGeom->GetRef(), actor->GetDistanceToObject(m_pGeom)};
                // Reach is measured from this switch, before the friends are compared: an actor
                // 2100 away is skipped even if a friend stands closer to it.
                if (entry.m_fDistance > kActorRange)
                    continue;
                for (int f = 0; f < m_FriendSwitches.Count(); ++f) {
                    ZGEOM* other = ZGEOM::RefToPtr(m_FriendSwitches.GetRefNr(f));
                    const float distance = other ? actor->GetDistanceToObject(other) : 0.0f;
                    // The strict comparison leaves a tie with the switch found earlier.
                    if (other && distance < entry.m_fDistance) {
                        entry.m_rSwitch = other->GetRef();
                        entry.m_fDistance = distance;
                    }
                }
                if (stored < n) {
                    // Runs before the store, so `farthest` may name the slot about to be filled.
                    // Testing for an empty buffer first avoids comparing with an entry not yet
                    // written.
                    if (stored == 0 || entry.m_fDistance > out[farthest].m_fDistance)
                        farthest = stored;
                    out[stored++] = entry;
                } else if (entry.m_fDistance < out[farthest].m_fDistance) {
                    // The replaced entry was the farthest, so the new maximum has to be searched
                    // for among all n. With distances 5, 9, 7 and a new 6, the 9 goes and 7
                    // becomes the farthest.
                    out[farthest] = entry;
                    farthest = 0;
                    for (unsigned i = 1; i < n; ++i)
                        if (out[i].m_fDistance > out[farthest].m_fDistance)
                            farthest = i;
                }
            }
        }
    }
    std::qsort(out, stored, sizeof(SActorSwitchDist), &QSortCompareFunc_ActorSwitchDist);
    return stored;
}

void ZLightSwitch::NotifyLevelControl(bool bForce)
{
    if (m_pMasterSwitch)
        return;
    // Once all is broken, or while main power is off, nothing but a forced call gets through.
    if (m_bAllBroken ? !bForce : !(m_bMainPower || bForce))
        return;
    SActorSwitchDist nearest[SLightSwitchNotice::kActors] = {};
    const unsigned found = FindActors(nearest, SLightSwitchNotice::kActors);
    ZGEOM* level = LevelControlGeom();
    if (!level)
        return;
    SLightSwitchNotice notice;
    std::memset(&notice, 0, sizeof(notice));  // the padding after the state word too
    for (unsigned i = 0; i < found; ++i) {
        notice.m_arActors[i] = nearest[i].m_rActor;
        notice.m_arSwitches[i] = nearest[i].m_rSwitch;
    }
    // Broken or unpowered outranks m_bOn, so a switch still marked on does not report 1 in those
    // cases.
    notice.m_lLightState = m_bAllBroken || !m_bMainPower ? ZROOM::kLightBroken : (m_bOn ? 1u : 0u);
    level->SendCommand(kMsgLevelCtrlLightSwitchChanged, &notice, nullptr);
}
