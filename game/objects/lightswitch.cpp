#include "game/objects/lightswitch.h"

#include "engine/objects/particleemitter.h"
#include "engine/objects/zenvlight.h"
#include "engine/objects/zlight.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"

#include <vector>

namespace {

const ZRoutineRegistration<ZLightSwitch> s_Registration("ZGEOM_LightSwitch", "LightSwitch", "ZGEOM", 32);
const ZRoutineRegistration<ZAffectedByLightSwitch> s_LampRegistration("ZGROUP_AffectedByLightSwitch",
                                                                      "AffectedByLightSwitch", "ZGROUP", 0);

ZMessageResolver s_msgToggleOn("ToggleOn");
ZMessageResolver s_msgToggleOff("ToggleOff");
ZMessageResolver s_msgToggleOnAsFriends("ToggleOnAsFriends");
ZMessageResolver s_msgToggleOffAsFriends("ToggleOffAsFriends");
ZMessageResolver s_msgActionMessage("ToggleLight");
ZMessageResolver s_msgMainPowerOn("MainPowerOn");
ZMessageResolver s_msgMainPowerOff("MainPowerOff");
ZMessageResolver s_msgSetActive("SetActive");
ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgDeactivate("Deactivate");

bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

ZAffectedByLightSwitch* LampOf(ZGEOM* geom)
{
    return geom ? static_cast<ZAffectedByLightSwitch*>(geom->FindEvent("AffectedByLightSwitch")) : nullptr;
}

// Switches each geom of a list that still resolves, dropping the refs that do not; in one-step
// mode only the first entry, which then leaves the list.
void SwitchList(REFTAB& list, bool on, bool oneStep)
{
    std::vector<REF> stale;
    for (int i = 0; i < list.Count(); ++i) {
        const REF ref = list.GetRefNr(i);
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        if (!geom) {
            stale.push_back(ref);
            continue;
        }
        ZAffectedByLightSwitch::SetActive(geom, on);
        if (oneStep) {
            stale.push_back(ref);
            break;
        }
    }
    for (REF ref : stale)
        list.Remove(ref);
}

}  // namespace

void ZLightSwitch::RemoveBrokenLights()
{
    for (int i = m_Lights.Count() - 1; i >= 0; --i) {
        const REF ref = m_Lights.GetRefNr(i);
        if (!LampOf(ZGEOM::RefToPtr(ref)))
            m_Lights.Remove(ref);
    }
}

void ZLightSwitch::SetLightStateInAffectedRooms(unsigned state)
{
    for (int i = 0; i < m_AffectedRooms.Count(); ++i) {
        ZGEOM* room = ZGEOM::RefToPtr(m_AffectedRooms.GetRefNr(i));
        if (room && room->IsA<ZROOM>())
            static_cast<ZROOM*>(room)->m_lLightState = state;
    }
}

void ZLightSwitch::Toggle(bool bOneStep, bool bForce)
{
    if (m_bAllBroken || (!m_bMainPower && !bForce))
        return;
    RemoveBrokenLights();
    const bool state = m_bMainPower ? m_bOn : false;
    for (int i = 0; i < m_Lights.Count(); ++i) {
        const REF ref = m_Lights.GetRefNr(i);
        if (ZAffectedByLightSwitch* lamp = LampOf(ZGEOM::RefToPtr(ref)))
            lamp->SetActive(state);
        if (bOneStep) {
            m_Lights.Remove(ref);
            break;
        }
    }
    SwitchList(m_OnGeoms, state, bOneStep);
    SwitchList(m_OffGeoms, !state, bOneStep);
    SetLightStateInAffectedRooms(m_bOn ? 1u : 0u);
}

void ZLightSwitch::SendMessageToFriendSwitches(unsigned short msg, bool bAsFriends)
{
    if (bAsFriends) {
        if (Is(msg, s_msgToggleOn))
            msg = s_msgToggleOnAsFriends.Id();
        else if (Is(msg, s_msgToggleOff))
            msg = s_msgToggleOffAsFriends.Id();
    }
    if (m_pMasterSwitch) {
        m_pMasterSwitch->SendCommand(msg, nullptr, nullptr);
        return;
    }
    for (int i = 0; i < m_FriendSwitches.Count(); ++i)
        if (ZGEOM* other = ZGEOM::RefToPtr(m_FriendSwitches.GetRefNr(i)))
            other->SendCommand(msg, nullptr, nullptr);
}

int ZLightSwitch::Command(unsigned short id, void* /*data*/)
{
    if (id == 0)
        return 0;
    if (m_pMasterSwitch) {
        // A friend switch mirrors its master's state and hands everything else over to it.
        if (Is(id, s_msgToggleOnAsFriends))
            m_bOn = true;
        else if (Is(id, s_msgToggleOffAsFriends))
            m_bOn = false;
        else if (Is(id, s_msgToggleOn) || Is(id, s_msgToggleOff) || Is(id, s_msgActionMessage) ||
                 Is(id, s_msgMainPowerOn) || Is(id, s_msgMainPowerOff))
            m_pMasterSwitch->SendCommand(id, nullptr, nullptr);
        return 0;
    }
    if (Is(id, s_msgToggleOn) || Is(id, s_msgToggleOff)) {
        const bool on = Is(id, s_msgToggleOn);
        if (m_bOn == on)
            return 0;
        m_bOn = on;
        Toggle(false, false);
        SendMessageToFriendSwitches(id, true);
    } else if (Is(id, s_msgActionMessage)) {
        m_bOn = !m_bOn;
        Toggle(false, false);
        SendMessageToFriendSwitches(m_bOn ? s_msgToggleOn.Id() : s_msgToggleOff.Id(), true);
    } else if (Is(id, s_msgMainPowerOn)) {
        if (m_bMainPower)
            return 0;
        m_bMainPower = true;
        if (m_bOn && !m_bAllBroken)
            Toggle(false, false);
    } else if (Is(id, s_msgMainPowerOff)) {
        if (!m_bMainPower)
            return 0;
        m_bMainPower = false;
        if (m_bOn && !m_bAllBroken)
            Toggle(false, true);
        SetLightStateInAffectedRooms(ZROOM::kLightBroken);
    }
    return 0;
}

void ZLightSwitch::CheckIfAllBroken()
{
    ZLightSwitch* at = this;
    // A chain of masters is finite in scene data, but a loop must not hang the game.
    for (int depth = 0; at->m_pMasterSwitch && depth < 64; ++depth) {
        ZEventBase* master = at->m_pMasterSwitch->FindEvent("LightSwitch");
        if (!master || master == at)
            break;
        at = static_cast<ZLightSwitch*>(master);
    }
    at->RemoveBrokenLights();
    if (at->m_Lights.Count() > 0 || !at->m_bOn)
        return;
    if (at->m_bMainPower) {
        at->m_bOn = false;
        at->Toggle(false, false);
        at->SetLightStateInAffectedRooms(ZROOM::kLightBroken);
    }
    at->m_bAllBroken = true;
}

void ZAffectedByLightSwitch::Init()
{
    if (m_SwitchedGeoms.Count() == 0 && m_InverseGeoms.Count() == 0) {
        if (m_pGeom && m_pGeom->IsA<ZROOM>()) {
            Remove();
            return;
        }
        if (m_pGeom)
            m_SwitchedGeoms.Add(m_pGeom->GetRef());
    }
    for (REFTAB* list : {&m_SwitchedGeoms, &m_InverseGeoms})
        for (int i = list->Count() - 1; i >= 0; --i) {
            const REF ref = list->GetRefNr(i);
            if (!ref || !ZGEOM::RefToPtr(ref))
                list->Remove(ref);
        }
    m_bSwitchedOn = true;
}

int ZAffectedByLightSwitch::Command(unsigned short id, void* data)
{
    if (Is(id, s_msgSetActive))
        SetActive(data != nullptr);
    else if (Is(id, s_msgActivate))
        SetActive(true);
    else if (Is(id, s_msgDeactivate))
        SetActive(false);
    return 0;
}

void ZAffectedByLightSwitch::SetActive(bool on)
{
    m_bSwitchedOn = on;
    SetActiveAll(on);
}

void ZAffectedByLightSwitch::SetActiveAll(bool on)
{
    for (int i = 0; i < m_SwitchedGeoms.Count(); ++i)
        if (ZGEOM* geom = ZGEOM::RefToPtr(m_SwitchedGeoms.GetRefNr(i)))
            SetActive(geom, on);
    for (int i = 0; i < m_InverseGeoms.Count(); ++i)
        if (ZGEOM* geom = ZGEOM::RefToPtr(m_InverseGeoms.GetRefNr(i)))
            SetActive(geom, !on);
}

void ZAffectedByLightSwitch::SetActive(ZGEOM* geom, bool on)
{
    if (geom->IsA<ZENVIRONMENT>()) {
        static_cast<ZENVIRONMENT*>(geom)->ToggleColor(on);
        return;
    }
    if (geom->IsA<ZParticleEmitter>()) {
        if (on)
            geom->SendCommand(s_msgActivate.Id(), nullptr, nullptr);
    } else if (geom->IsA<ZLIGHT>()) {
        static_cast<ZLIGHT*>(geom)->Activate(on);
    }
    if (on)
        geom->MakeActive();
    else
        geom->MakeInactive();
}
