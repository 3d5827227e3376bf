// The switch's start: electing the group's master, merging the friends' rooms and geoms into
// it, listing the switches in their rooms, claiming the lamps and adding the context action.
// The scene runs every Init before any Init2, and every Init2 before any PostInit.
#include "game/objects/lightswitch.h"

#include "engine/events/action.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/objects/affectedbylightswitch.h"

#include <SDL3/SDL_stdinc.h>

#include <vector>

namespace {

ZLightSwitch* SwitchOf(ZGEOM* geom)
{
    return geom ? static_cast<ZLightSwitch*>(geom->FindEvent("LightSwitch")) : nullptr;
}

ZAffectedByLightSwitch* LampRoutineOf(ZGEOM* geom)
{
    return geom ? static_cast<ZAffectedByLightSwitch*>(geom->FindEvent("AffectedByLightSwitch")) : nullptr;
}

// The room the switch lies in, unless that is the scene's root group (or none).
ZROOM* OwnRoom(ZGEOM* geom)
{
    ZGEOM* room = geom ? geom->m_pBaseGeom->GetOwnerRoom() : nullptr;
    if (!room || !room->IsA<ZROOM>())
        return nullptr;
    if (g_pEngineData && room == g_pEngineData->m_pRoot)
        return nullptr;
    return static_cast<ZROOM*>(room);
}

// Each ref of `from` not yet in `to` is added to it, in list order; zero refs leave `from`.
void TakeGeoms(REFTAB& to, REFTAB* from)
{
    for (int i = 0; i < from->Count(); ++i) {
        const REF ref = from->GetRefNr(i);
        if (!ref)
            continue;
        to.AddUnique(ref);
        if (ZAffectedByLightSwitch* lamp = LampRoutineOf(ZGEOM::RefToPtr(ref)))
            lamp->m_bClaimed = true;
    }
    while (from->RemoveIfExists(0)) {
    }
}

// The lamps of a list move to the switch's lamps, in list order; zero refs go, other geoms stay.
void TakeLamps(REFTAB& list, REFTAB& lights)
{
    std::vector<REF> gone;
    for (int i = 0; i < list.Count(); ++i) {
        const REF ref = list.GetRefNr(i);
        if (ref && LampRoutineOf(ZGEOM::RefToPtr(ref)))
            lights.AddUnique(ref);
        if (!ref || LampRoutineOf(ZGEOM::RefToPtr(ref)))
            gone.push_back(ref);
    }
    for (REF ref : gone)
        list.Remove(ref);
}

}  // namespace

void ZLightSwitch::AddOnGeoms(REFTAB* list)
{
    TakeGeoms(m_OnGeoms, list);
}

void ZLightSwitch::AddOffGeoms(REFTAB* list)
{
    TakeGeoms(m_OffGeoms, list);
}

void ZLightSwitch::AddAffectedRooms(REFTAB* list)
{
    for (int i = 0; i < list->Count(); ++i)
        m_AffectedRooms.AddUnique(list->GetRefNr(i));
}

void ZLightSwitch::Init()
{
    if (m_pMasterSwitch) {
        ZLightSwitch* master = SwitchOf(m_pMasterSwitch);
        if (!master)
            return;
        if (!m_bInitiallyOn)
            master->m_bInitiallyOn = false;
        master->AddAffectedRooms(&m_AffectedRooms);
        m_AffectedRooms.Clear();
        if (m_OnGeoms.Count() > 0) {
            master->AddOnGeoms(&m_OnGeoms);
            m_OnGeoms.Clear();
        }
        if (m_OffGeoms.Count() > 0) {
            master->AddOffGeoms(&m_OffGeoms);
            m_OffGeoms.Clear();
        }
        return;
    }
    if (ZROOM* room = OwnRoom(m_pGeom)) {
        m_AffectedRooms.AddUnique(room->GetRef());
        ZGEOM* parent = m_pGeom->ParentGroup();
        const char* own = m_pGeom->m_pBaseGeom->DisplayName();
        const ZBaseGeom* cursor = parent ? parent->m_pBaseGeom : nullptr;
        for (ZBaseGeom* r = parent ? parent->m_pBaseGeom : nullptr; r; r = parent->RecurGetNext(&cursor)) {
            if (ZGROUP::ForGroupsCheck(r) || !r->m_pGeom || SDL_strcasecmp(r->DisplayName(), own) == 0)
                continue;
            if (SwitchOf(r->m_pGeom))
                m_FriendSwitches.AddUnique(r->m_pGeom->GetRef());
        }
        for (int i = 0; i < m_FriendSwitches.Count(); ++i)
            if (ZLightSwitch* other = SwitchOf(ZGEOM::RefToPtr(m_FriendSwitches.GetRefNr(i))))
                other->m_pMasterSwitch = m_pGeom;
    }
    if (m_OnGeoms.Count() > 0)
        AddOnGeoms(&m_OnGeoms);
    if (m_OffGeoms.Count() > 0)
        AddOffGeoms(&m_OffGeoms);
}

void ZLightSwitch::PopulateOnOffLists()
{
    m_Lights.Clear();
    for (int i = 0; i < m_AffectedRooms.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_AffectedRooms.GetRefNr(i));
        if (!geom || !geom->IsA<ZROOM>())
            continue;
        auto* room = static_cast<ZROOM*>(geom);
        // The room's list is saved with it: a loaded game already holds these refs.
        room->m_LightSwitches.AddUnique(m_pGeom->GetRef());
        for (int f = 0; f < m_FriendSwitches.Count(); ++f)
            if (ZGEOM* other = ZGEOM::RefToPtr(m_FriendSwitches.GetRefNr(f)))
                room->m_LightSwitches.AddUnique(other->GetRef());
        const ZBaseGeom* cursor = room->m_pBaseGeom;
        for (ZBaseGeom* r = room->m_pBaseGeom; r; r = room->RecurGetNext(&cursor)) {
            ZAffectedByLightSwitch* lamp = LampRoutineOf(r->m_pGeom);
            if (lamp && !lamp->m_bClaimed) {
                m_Lights.AddUnique(r->m_pGeom->GetRef());
                lamp->m_bClaimed = true;
            }
        }
    }
}

void ZLightSwitch::Init2()
{
    if (!m_pMasterSwitch) {
        PopulateOnOffLists();
        TakeLamps(m_OnGeoms, m_Lights);
        TakeLamps(m_OffGeoms, m_Lights);
        m_bOn = m_bInitiallyOn;
    }
    if (OwnRoom(m_pGeom)) {
        ZAction* action = ZAction::AddAction(m_pGeom, "AllLevels/Actions/ToggleLight", "ToggleLight", AT_USELIGHTSWITCH,
                                             s_msgActionMessage.Id(), m_pGeom->GetRef(), 100, 50);
        if (action)
            action->Show();
    }
}
