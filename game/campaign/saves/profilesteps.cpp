/*
 * Runs one save device operation per menu step and turns the resulting status into a follow-up
 * window. DoStateAction is called in two ways: with `start` set it performs the operation and
 * keeps the result in m_iStatus; without it, it hands the window RouteFor picks to Route. The two
 * checking steps act in the kCheck state, and saving, loading and deleting act in kAction; in any
 * other state, or without a device, DoStateAction returns false. A null from RouteFor means the
 * status has no window of its own.
 */
#include "game/campaign/saves/profilesteps.h"

#include "game/campaign/levellinking.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/xmlmenu/menuattributes.h"

void ZEnumerateProfiles::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_MCNotAvailableMenu, "MCNotAvailableMenu"}, {&m_MCUnformattedMenu, "MCUnformattedMenu"},
                             {&m_NoSaveDataMenu, "NoSaveDataMenu"}, {&m_LoadErrorMenu, "LoadErrorMenu"}});
}

// Both missing-device codes lead to the same window.
const zstring* ZEnumerateProfiles::RouteFor(int status) const
{
    switch (status) {
    case kSaveLoadError: return &m_LoadErrorMenu;
    case kSaveNoData: return &m_NoSaveDataMenu;
    case kSaveUnformatted: return &m_MCUnformattedMenu;
    case kSaveNoDevice:
    case kSaveNoDevice2: return &m_MCNotAvailableMenu;
    default: return nullptr;
    }
}

// If CheckSaveDevice() returns true, only the device's present status is noted here. Otherwise the
// check is made at once, and its status either opens a window or completes the step.
void ZEnumerateProfiles::InitCheck()
{
    if (!m_pDevice)
        return;
    m_iStatus = m_pDevice->GetStatus();
    if (m_pDevice->CheckSaveDevice())
        return;
    m_iStatus = m_pDevice->DoSaveDeviceCheck();
    RouteOrComplete(RouteFor(m_iStatus));
}

// The starting call returns false even when the check failed; the status is looked at only by a
// later call without `start`.
bool ZEnumerateProfiles::DoStateAction(EState state, bool start)
{
    if (state != kCheck || !m_pDevice)
        return false;
    if (start) {
        m_iStatus = m_pDevice->DoSaveDeviceCheck();
        return false;
    }
    return Route(RouteFor(m_iStatus));
}

// ---------------------------------------------------------------------------------------------

void ZNewProfileCheck::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_MCUnformattedMenu, "MCUnformattedMenu"}, {&m_MCNotAvailableMenu, "MCNotAvailableMenu"},
                             {&m_MCInsufficientSpaceMenu, "MCInsufficientSpaceMenu"},
                             {&m_ProfileExistsMenu, "ProfileExistsMenu"}, {&m_SaveErrorMenu, "SaveErrorMenu"},
                             {&m_NoAvailableProfilesMenu, "NoAvailableProfilesMenu"}});
}

const zstring* ZNewProfileCheck::RouteFor(int status) const
{
    switch (status) {
    case kSaveProfileExists: return &m_ProfileExistsMenu;
    case kSaveNoFreeProfile: return &m_NoAvailableProfilesMenu;
    case kSaveUnformatted: return &m_MCUnformattedMenu;
    case kSaveNoDevice: return &m_MCNotAvailableMenu;
    case kSaveNoSpace: return &m_MCInsufficientSpaceMenu;
    default: return nullptr;
    }
}

// Unlike ZEnumerateProfiles, this step first looks at the status the device already has: if that
// has a named window, it is opened straight away and no profile is tried.
void ZNewProfileCheck::InitCheck()
{
    if (!m_pDevice)
        return;
    m_iStatus = m_pDevice->GetStatus();
    if (const zstring* window = RouteFor(m_iStatus); Named(window)) {
        RouteNow(window);
        return;
    }
    if (m_pDevice->CheckSaveDevice())
        return;
    // Passes true, as the start of DoStateAction does; ZSaveProfile makes the same call with
    // false.
    m_iStatus = m_pDevice->CreateNewProfile(true);
    RouteOrComplete(RouteFor(m_iStatus));
}

bool ZNewProfileCheck::DoStateAction(EState state, bool start)
{
    if (state != kCheck || !m_pDevice)
        return false;
    if (start) {
        // The result of the device check is dropped. The status of CreateNewProfile alone decides
        // the window.
        m_pDevice->DoSaveDeviceCheck();
        m_iStatus = m_pDevice->CreateNewProfile(true);
        return false;
    }
    return Route(RouteFor(m_iStatus));
}

// Overwrites the stored status, so that the next routing opens the window for a missing device.
// The change is one-way: a device that comes back doesn't restore the earlier status here.
void ZNewProfileCheck::SaveDeviceUpdate()
{
    if (m_pDevice && m_iStatus != kSaveNoDevice && m_pDevice->GetStatus() == kSaveNoDevice)
        m_iStatus = kSaveNoDevice;
}

// ---------------------------------------------------------------------------------------------

void ZSaveProfile::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_SaveErrorMenu, "SaveErrorMenu"}});
    ReadBool(m_bNewProfile, attributes, "NewProfile");
}

const zstring* ZSaveProfile::RouteFor(int status) const
{
    return status == kSaveError ? &m_SaveErrorMenu : nullptr;
}

bool ZSaveProfile::DoStateAction(EState state, bool start)
{
    if (state != kAction || !m_pDevice)
        return false;
    if (start) {
        // One element serves both cases: "NewProfile" in the attributes chooses between creating a
        // profile and saving over the present one.
        m_iStatus = m_bNewProfile ? m_pDevice->CreateNewProfile(false) : m_pDevice->SaveProfile(false);
        return false;
    }
    return Route(RouteFor(m_iStatus));
}

// ---------------------------------------------------------------------------------------------

void ZLoadProfile::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_LoadErrorMenu, "LoadErrorMenu"}, {&m_CorruptDataMenu, "CorruptDataMenu"}});
}

// A menu that names no "CorruptDataMenu" still reports a damaged profile, through its load error
// window.
const zstring* ZLoadProfile::RouteFor(int status) const
{
    switch (status) {
    case kSaveLoadError:
    case kSaveProfileNotFound: return &m_LoadErrorMenu;
    case kSaveProfileDamaged: return m_CorruptDataMenu.empty() ? &m_LoadErrorMenu : &m_CorruptDataMenu;
    default: return nullptr;
    }
}

bool ZLoadProfile::DoStateAction(EState state, bool start)
{
    if (state != kAction || !m_pDevice)
        return false;
    if (start) {
        m_iStatus = m_pDevice->LoadProfile(false);
        return false;
    }
    return Route(RouteFor(m_iStatus));
}

// Works on the record the load has filled, so it belongs after a successful DoStateAction. Without
// a campaign none of it happens, and the window isn't opened either.
void ZLoadProfile::Complete()
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return;
    linking->ReassignButtons();
    linking->m_Profile.LoadOptions();
    // The monitor is optional: in a scene without that object the message is left out and the rest
    // goes on.
    const unsigned long monitor = LevelMission::SceneRef("rLoadProfileMonitor");
    if (LevelMission::Geom(monitor))
        LevelMission::Send(nullptr, monitor, "ProfileLoaded");
    // Stored only after the options were loaded and the monitor was told, and before the window
    // opens.
    linking->WriteGlobals();
    OpenWindow(m_Window.c_str(), true, false);
}

// ---------------------------------------------------------------------------------------------

void ZDeleteProfile::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_DeleteErrorMenu, "DeleteErrorMenu"}});
}

const zstring* ZDeleteProfile::RouteFor(int status) const
{
    return status == kSaveDeleteFailed ? &m_DeleteErrorMenu : nullptr;
}

bool ZDeleteProfile::DoStateAction(EState state, bool start)
{
    if (state != kAction || !m_pDevice)
        return false;
    if (start) {
        m_iStatus = m_pDevice->DeleteProfile(false);
        // The record starts over whatever status the deletion gave. That status is already in
        // m_iStatus, so a failure still reaches "DeleteErrorMenu".
        if (ZLevelLinking* linking = MenuLevelLinking())
            linking->Init(0, "", true);
        return false;
    }
    return Route(RouteFor(m_iStatus));
}
