// The switch's messages, its toggle of lamps, on- and off-geoms and rooms, the delayed
// sequence, its sound and the all-broken state.
#include "game/objects/lightswitch.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/objects/affectedbylightswitch.h"

#include <vector>

namespace {

const ZRoutineRegistration<ZLightSwitch> s_Registration("ZGEOM_LightSwitch", "LightSwitch", "ZGEOM", 32);

using RTP::kMember;
using S = ZLightSwitch;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// In list order, linked from the last: the level data, then what save games keep.
const RTP::ZPropertyBase s_SwStepTimer = {nullptr, nullptr, kSave, kMember<&S::m_fStepTimer>};
const RTP::ZPropertyBase s_SwSubscribed = {&s_SwStepTimer, nullptr, kSave, kMember<&S::m_SubscribedActors>};
const RTP::ZPropertyBase s_SwMainPower = {&s_SwSubscribed, nullptr, kSave, kMember<&S::m_bMainPower>};
const RTP::ZPropertyBase s_SwAllBroken = {&s_SwMainPower, nullptr, kSave, kMember<&S::m_bAllBroken>};
const RTP::ZPropertyBase s_SwOn = {&s_SwAllBroken, nullptr, kSave, kMember<&S::m_bOn>};
const RTP::ZPropertyBase s_SwOffGeoms = {&s_SwOn, nullptr, kScene, kMember<&S::m_OffGeoms>};
const RTP::ZPropertyBase s_SwOnGeoms = {&s_SwOffGeoms, nullptr, kScene, kMember<&S::m_OnGeoms>};
const RTP::ZPropertyBase s_SwInitiallyOn = {&s_SwOnGeoms, nullptr, kScene, kMember<&S::m_bInitiallyOn>};
const RTP::ZPropertyBase s_SwRooms = {&s_SwInitiallyOn, nullptr, kScene, kMember<&S::m_AffectedRooms>};
const RTP::ZPropertyBase s_SwSound = {&s_SwRooms, nullptr, kScene, kMember<&S::m_rSwitchSound>};

bool Is(unsigned short id, const ZMessageResolver& message)
{
    // Id 0 matches nothing, so a resolver whose id is 0 cannot claim a command.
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
    // Refs are collected and removed after the loop, since removing them inside it would shift the
    // entries still to be visited. In one-step mode, dead refs ahead of the first live geom go in
    // the same call: with two dead refs in front, three entries leave the list.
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

ZMessageResolver ZLightSwitch::s_msgToggleOn("ToggleOn");
ZMessageResolver ZLightSwitch::s_msgToggleOff("ToggleOff");
ZMessageResolver ZLightSwitch::s_msgToggleOnAsFriends("ToggleOnAsFriends");
ZMessageResolver ZLightSwitch::s_msgToggleOffAsFriends("ToggleOffAsFriends");
ZMessageResolver ZLightSwitch::s_msgActionMessage("ToggleLight");
ZMessageResolver ZLightSwitch::s_msgActivateDelayed("ActivateDelayed");
ZMessageResolver ZLightSwitch::s_msgDeactivateDelayed("DeactivateDelayed");
ZMessageResolver ZLightSwitch::s_msgMainPowerOn("MainPowerOn");
ZMessageResolver ZLightSwitch::s_msgMainPowerOff("MainPowerOff");
// Points at s_SwSound, the head of the chain. A property linked in front of it has to become the
// head here, or the list will not reach it.
const RTP::ZPropertyInfo ZLightSwitch::Info = {&s_SwSound, &ZBaseConRout::Info, "ZLightSwitch"};

// An empty subscription list admits every actor; the first subscription narrows it to those
// listed. A null actor is refused in either case.
bool ZLightSwitch::IsSubscribed(ZTK3Actor* actor) const
{
    if (!actor)
        return false;
    return m_SubscribedActors.Count() == 0 || m_SubscribedActors.Exists(actor->GetRef());
}

// A lamp counts as broken when its ref no longer resolves or its geom has lost the lamp routine.
// The loop runs backwards so that a removal does not make it skip an entry.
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

// Applies the current state to lamps, on-geoms, off-geoms and rooms. It does nothing once all
// lamps are broken, and nothing without main power unless bForce is set. With bOneStep it handles
// one entry of each list and removes it, so repeated calls work through the lists.
void ZLightSwitch::Toggle(bool bOneStep, bool bForce)
{
    if (m_bAllBroken || (!m_bMainPower && !bForce))
        return;
    RemoveBrokenLights();
    // Without main power everything is switched as if off, while m_bOn keeps the switch's own
    // position for when power returns.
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
    // The rooms follow m_bOn, not the state used above, so a caller that wants them marked broken
    // must do so after Toggle.
    SetLightStateInAffectedRooms(m_bOn ? 1u : 0u);
}

void ZLightSwitch::SendMessageToFriendSwitches(unsigned short msg, bool bAsFriends)
{
    // A friend that has a master would answer a plain toggle with its own sound and send it back
    // to the master. The AsFriends form only sets its m_bOn.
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

void ZLightSwitch::PostInit()
{
    // A switch with a master leaves the lamps alone here; its state arrives with the message the
    // master sends to its friends below.
    if (m_pMasterSwitch)
        return;
    Toggle(false, false);
    SendMessageToFriendSwitches(m_bOn ? s_msgToggleOn.Id() : s_msgToggleOff.Id(), true);
}

void ZLightSwitch::FrameUpdate()
{
    // A timer at zero or below steps at once; otherwise the step waits until kStepTime has run
    // down.
    if (m_fStepTimer > 0.0f) {
        m_fStepTimer -= g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
        if (m_fStepTimer > 0.0f)
            return;
    }
    // The list is tested before the step, so three working lamps take four steps: the fourth finds
    // none left, stops the updates and still moves the on- and off-geoms on by one entry.
    if (m_Lights.Count() == 0)
        DeactivateFrameUpdate();
    m_fStepTimer = kStepTime;
    Toggle(true, false);
}

int ZLightSwitch::Command(unsigned short id, void* data)
{
    if (id == 0)
        return 0;
    if (m_pMasterSwitch) {
        // A friend switch mirrors its master's state and hands everything else over to it.
        if (Is(id, s_msgToggleOnAsFriends)) {
            m_bOn = true;
        } else if (Is(id, s_msgToggleOffAsFriends)) {
            m_bOn = false;
        } else if (Is(id, s_msgToggleOn) || Is(id, s_msgToggleOff) || Is(id, s_msgActionMessage)) {
            PlaySwitchSound();
            m_pMasterSwitch->SendCommand(id, nullptr, nullptr);
        } else if (Is(id, s_msgActivateDelayed) || Is(id, s_msgDeactivateDelayed) || Is(id, s_msgMainPowerOn) ||
                   Is(id, s_msgMainPowerOff)) {
            m_pMasterSwitch->SendCommand(id, nullptr, nullptr);
        }
        return 0;
    }
    if (id == kMsgSubscribeLightSwitch) {
        // The data points to a 64-bit value that is cast to REF. Null data or a zero value is
        // ignored, and AddUnique keeps a repeated subscription from being listed twice.
        const uint64_t ref = data ? *static_cast<const uint64_t*>(data) : 0;
        if (ref)
            m_SubscribedActors.AddUnique(REF(ref));
    } else if (Is(id, s_msgActivateDelayed) || Is(id, s_msgDeactivateDelayed)) {
        // Activating the sequence puts the lamps out one by one; deactivating it lights them.
        m_bOn = Is(id, s_msgDeactivateDelayed);
        ActivateFrameUpdate(false);
    } else if (Is(id, s_msgToggleOn) || Is(id, s_msgToggleOff)) {
        PlaySwitchSound();
        const bool on = Is(id, s_msgToggleOn);
        // Asking for the state the switch already has only plays the sound; lamps, level control
        // and friends are not touched.
        if (m_bOn == on)
            return 0;
        m_bOn = on;
        Toggle(false, false);
        NotifyLevelControl(false);
        SendMessageToFriendSwitches(id, true);
    } else if (Is(id, s_msgActionMessage)) {
        PlaySwitchSound();
        // The action message flips the state, so friends are sent the resulting on or off rather
        // than the action itself. That way they take over this switch's state instead of each
        // flipping their own.
        m_bOn = !m_bOn;
        Toggle(false, false);
        NotifyLevelControl(false);
        SendMessageToFriendSwitches(m_bOn ? s_msgToggleOn.Id() : s_msgToggleOff.Id(), true);
    } else if (Is(id, s_msgMainPowerOn)) {
        if (m_bMainPower)
            return 0;
        m_bMainPower = true;
        if (m_bOn && !m_bAllBroken) {
            Toggle(false, false);
            NotifyLevelControl(false);
        }
    } else if (Is(id, s_msgMainPowerOff)) {
        if (!m_bMainPower)
            return 0;
        m_bMainPower = false;
        if (m_bOn && !m_bAllBroken) {
            // m_bMainPower is already false, so Toggle needs the force flag to run at all, and it
            // then puts the lamps out although m_bOn stays true. That kept value lets MainPowerOn
            // light them again.
            Toggle(false, true);
            NotifyLevelControl(true);
        }
        // This has to follow Toggle, which would otherwise overwrite the broken state with 1 for a
        // switch that is on.
        SetLightStateInAffectedRooms(ZROOM::kLightBroken);
    }
    return 0;
}

void ZLightSwitch::PlaySwitchSound()
{
    ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
    if (m_rSwitchSound == 0 || !parent || !parent->IsA<ZGROUP>())
        return;
    float mat[9], pos[3], at[3];
    m_pGeom->GetMatPos(mat, pos);
    // The sound is placed at the point from GetCen, passed through Zvmmul and offset by the geom's
    // position, rather than at the position itself.
    m_pGeom->GetCen(at);
    m_pGeom->Zvmmul(at);
    for (int i = 0; i < 3; ++i)
        at[i] += pos[i];
    static_cast<ZGROUP*>(parent)->AddSound3d(mat, at, int(m_rSwitchSound), 0, 0, 0);
}

// Climbs to the topmost master, since that is the switch that drives the lamps, and tests its list
// there. The all-broken state is entered only when no working lamp is left and that switch is on.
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
    // Without power there is nothing to switch, so only the flag is set; from then on Toggle
    // returns at once, even after power comes back.
    if (!at->m_bMainPower) {
        at->m_bAllBroken = true;
        return;
    }
    // The order matters. Toggle must run before m_bAllBroken is set, because it returns early
    // afterwards. With m_bOn false it turns the on-geoms off and the off-geoms on, and writes 0 to
    // the rooms, which the broken state then replaces.
    at->m_bOn = false;
    at->Toggle(false, false);
    at->SetLightStateInAffectedRooms(ZROOM::kLightBroken);
    at->m_bAllBroken = true;
    at->NotifyLevelControl(true);
}
