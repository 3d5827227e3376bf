/*
 * Keeps a lamp's geoms in step with one stored state. Init settles the two lists and PostInit
 * applies m_bSwitchedOn to them. Later changes arrive through Command, which ends in the member
 * SetActive: it stores the state, switches both lists by way of SetActiveAll and passes the state
 * to the flicker routine on the same geom. The static SetActive then picks the calls for a single
 * geom by its class.
 */
#include "game/objects/affectedbylightswitch.h"

#include "engine/objects/particleemitter.h"
#include "engine/objects/zenvlight.h"
#include "engine/objects/zlight.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/objects/lightflicker.h"

#include <initializer_list>

namespace {

const ZRoutineRegistration<ZAffectedByLightSwitch> s_LampRegistration("ZGROUP_AffectedByLightSwitch",
                                                                      "AffectedByLightSwitch", "ZGROUP", 0);

using RTP::kMember;
using L = ZAffectedByLightSwitch;

// In list order, linked from the last: the two lists from the scene, the state in save games.
const RTP::ZPropertyBase s_LampOn = {nullptr, nullptr, RTP::kSaveStream, kMember<&L::m_bSwitchedOn>};
const RTP::ZPropertyBase s_LampInverse = {&s_LampOn, nullptr, RTP::kSceneStream, kMember<&L::m_InverseGeoms>};
const RTP::ZPropertyBase s_LampSwitched = {&s_LampInverse, nullptr, RTP::kSceneStream, kMember<&L::m_SwitchedGeoms>};

// Id 0 matches nothing, not even a resolver whose own id is 0.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

}  // namespace

ZMessageResolver ZAffectedByLightSwitch::s_msgSetActive("SetActive");
ZMessageResolver ZAffectedByLightSwitch::s_msgActivate("Activate");
ZMessageResolver ZAffectedByLightSwitch::s_msgDeactivate("Deactivate");
const RTP::ZPropertyInfo ZAffectedByLightSwitch::Info = {&s_LampSwitched, &ZBaseConRout::Info, "ZAffectedByLightSwitch"};

void ZAffectedByLightSwitch::Init()
{
    // A single inverse ref is enough to keep the own geom out of the switched list.
    if (m_SwitchedGeoms.Count() == 0 && m_InverseGeoms.Count() == 0) {
        if (m_pGeom && m_pGeom->IsA<ZROOM>()) {
            Remove();
            return;
        }
        if (m_pGeom)
            m_SwitchedGeoms.Add(m_pGeom->GetRef());
    }
    // Walked from the end so that a removal does not disturb the entries still to come: with a
    // dead ref at index 1 of three, index 0 is next and stays in place.
    for (REFTAB* list : {&m_SwitchedGeoms, &m_InverseGeoms})
        for (int i = list->Count() - 1; i >= 0; --i) {
            const REF ref = list->GetRefNr(i);
            if (!ref || !ZGEOM::RefToPtr(ref))
                list->Remove(ref);
        }
    // Only a default: PostInit applies whatever the flag holds by then, so a value loaded in
    // between wins.
    m_bSwitchedOn = true;
}

void ZAffectedByLightSwitch::PostInit()
{
    // Goes straight to the lists, so the flicker routine is not touched here.
    SetActiveAll(m_bSwitchedOn);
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
    if (SceneRestoringGame())
        return;  // the flicker restores its own state
    // The cast rests on the event name alone, so "LightFlicker" has to remain the name of a
    // ZLightFlicker.
    if (ZEventBase* flicker = m_pGeom ? m_pGeom->FindEvent("LightFlicker") : nullptr)
        static_cast<ZLightFlicker*>(flicker)->SetActive(on);
}

// Refs are resolved on each pass, and one whose geom has gone since Init is skipped. A geom in
// both lists ends in the inverse state, because that loop runs last.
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
    if (!geom)
        return;
    if (geom->IsA<ZENVIRONMENT>()) {
        static_cast<ZENVIRONMENT*>(geom)->ToggleColor(on);
        return;
    }
    // An emitter gets no message when switched off; MakeInactive below is its whole off path.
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
