/*
 * Runs the menus' save, load and format steps on top of a shared state machine. In most steps
 * DoStateAction does its device work when called with start set and keeps the outcome in a member;
 * the later call without start turns that outcome into a window. RouteFor maps a status to a
 * window name, and InitCheck can settle a check step before that work is done. The profile in play
 * is taken from the level linking, and m_pDevice may be null, so it is tested before use.
 */
#include "game/campaign/saves/gamesteps.h"

#include "game/campaign/levellinking.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/xmlmenu/menuattributes.h"

#include <string>

bool ZGUISaveGame::s_bDefaultProfileMade = false;

namespace {

// The name of the profile in play, as the device lists it.
std::string GameStepProfileName()
{
    // Without a level linking the name is empty, and the lookups below then search for an empty
    // name.
    ZLevelLinking* linking = MenuLevelLinking();
    return linking ? std::string(linking->m_Profile.profile_name) : std::string();
}

}  // namespace

void ZSaveCheck::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_MCNotAvailableMenu, "MCNotAvailableMenu"}, {&m_WriteSaveDataMenu, "WriteSaveDataMenu"},
                             {&m_OverwriteSaveDataMenu, "OverwriteSaveDataMenu"},
                             {&m_CreateNewProfileMenu, "CreateNewProfileMenu"}});
    ReadBool(m_bEnumerateSaveGames, attributes, "EnumerateSaveGames");
}

const zstring* ZSaveCheck::RouteFor(int status) const
{
    switch (status) {
    case kSaveProfileExists: return &m_OverwriteSaveDataMenu;
    case kSaveNoDevice: return &m_MCNotAvailableMenu;
    default: return &m_WriteSaveDataMenu;
    }
}

// Decides at once where it can: a missing device opens its window and ends the step, a known
// profile completes it, and a device without one leads to the new-profile window. Only a null
// m_pDevice, or a profile device changed since the last save, returns undecided and leaves the
// check to DoStateAction.
void ZSaveCheck::InitCheck()
{
    if (!m_pDevice)
        return;
    m_iStatus = m_pDevice->GetStatus();
    if (m_iStatus == kSaveNoDevice) {
        OpenWindow(m_MCNotAvailableMenu.c_str(), m_bPushOnStack, false);
        m_bFinished = true;
        AllowDialogs(true);
        return;
    }
    if (m_pDevice->ProfileOnSaveDevice()) {
        if (m_pDevice->SaveDeviceChangeSinceLastSave())
            return;
        const bool known = m_pDevice->GetProfileInfo(GameStepProfileName().c_str()) != nullptr;
        // An unformatted device does not complete the step even with "CreateDefaultProfile" set;
        // it falls through to the new-profile window.
        if ((known || EngineOption("CreateDefaultProfile")) && m_iStatus != kSaveUnformatted) {
            CompleteNow();
            return;
        }
    }
    RouteNow(&m_CreateNewProfileMenu);
}

bool ZSaveCheck::DoStateAction(EState state, bool start)
{
    if (state != kCheck || !m_pDevice)
        return false;
    if (start) {
        m_iStatus = m_pDevice->DoSaveDeviceCheck();
        // With no data or no device the profile call is skipped and the check's own status picks
        // the window: kSaveNoData ends at the write confirmation, kSaveNoDevice at the
        // missing-device window. Otherwise the result of CreateNewProfile replaces that status.
        if (m_iStatus != kSaveNoData && m_iStatus != kSaveNoDevice) {
            m_iStatus = m_pDevice->CreateNewProfile(true);
            if (m_iStatus == kSaveProfileExists && m_bEnumerateSaveGames)
                m_pDevice->EnumerateGames(false);
        }
        return false;
    }
    return Route(RouteFor(m_iStatus));
}

// ---------------------------------------------------------------------------------------------

void ZGUISaveGame::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_SaveErrorMenu, "SaveErrorMenu"}});
}

bool ZGUISaveGame::DoStateAction(EState state, bool start)
{
    if (state != kAction || !m_pDevice)
        return false;
    if (start) {
        ZLevelLinking* linking = MenuLevelLinking();
        if (EngineOption("CreateDefaultProfile") && !s_bDefaultProfileMade && linking) {
            // Set before the device calls, whose results are not looked at, so a failed attempt is
            // not repeated by a later save.
            s_bDefaultProfileMade = true;
            m_pDevice->DoSaveDeviceCheck();
            m_pDevice->CreateNewProfile(true);
            // Changed between the two calls, so the second one and the save below run with slot 2
            // in the profile record.
            linking->m_Profile.profile_slot = 2;
            m_pDevice->CreateNewProfile(false);
        }
        m_iStatus = m_pDevice->SaveGame(false);
        return false;
    }
    // m_iStatus still holds the result of SaveGame from the call with start set.
    if (m_iStatus != kSaveOk)
        OpenWindow(m_SaveErrorMenu.c_str(), true, false);
    return false;
}

void ZGUISaveGame::Complete()
{
    if (m_pDevice)
        m_pDevice->IncNumOfSaves();
    ZLoadSaveStateMachine::Complete();
}

// ---------------------------------------------------------------------------------------------

void ZLoadGameCheck::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_MCNotAvailableMenu, "MCNotAvailableMenu"}, {&m_NoProfileMenu, "NoProfileMenu"},
                             {&m_MCUnformattedMenu, "MCUnformattedMenu"}, {&m_DataCorruptMenu, "DataCorruptMenu"},
                             {&m_NoSaveDataPresetMenu, "NoSaveDataPresetMenu"}});
}

// Null means that no window is needed. The status is judged first, so the profile list is searched
// only when none of the three cases applies.
const zstring* ZLoadGameCheck::RouteFor(int status) const
{
    switch (status) {
    case kSaveNoData: return &m_NoSaveDataPresetMenu;
    case kSaveNoDevice: return &m_MCNotAvailableMenu;
    case kSaveUnformatted: return &m_MCUnformattedMenu;
    default: break;
    }
    if (!m_pDevice)
        return nullptr;
    // The device's list, compared exactly.
    const std::string name = GameStepProfileName();
    // The first entry with the name decides; a later duplicate is not looked at.
    for (const SProfileInfo& profile : m_pDevice->GetEnumeratedProfiles())
        if (profile.m_Name == name)
            return profile.m_bCorrupt ? &m_DataCorruptMenu : nullptr;
    return &m_NoProfileMenu;
}

void ZLoadGameCheck::InitCheck()
{
    // With the filter disabled, or a device that wants a check, nothing is decided here and the
    // check is left to DoStateAction.
    if (!m_pDevice || EngineOption("DisableSaveGameFilter") || m_pDevice->CheckSaveDevice())
        return;
    m_iStatus = m_pDevice->DoSaveDeviceCheck();
    RouteOrComplete(RouteFor(m_iStatus));
}

bool ZLoadGameCheck::DoStateAction(EState state, bool start)
{
    if (state != kCheck || !m_pDevice)
        return false;
    if (start) {
        m_iStatus = m_pDevice->DoSaveDeviceCheck();
        return false;
    }
    // RouteFor searches the list as it stands before the EnumerateGames call below, which is
    // reached only when Route returns false.
    if (Route(RouteFor(m_iStatus)))
        return true;
    m_pDevice->EnumerateGames(false);
    return false;
}

// ---------------------------------------------------------------------------------------------

bool ZGUILoadGame::DoStateAction(EState state, bool)
{
    // The start flag is ignored, so each call in one of the two states passes the request to the
    // device again.
    if (!m_pDevice)
        return false;
    if (state == kCheck)
        m_pDevice->LoadGame(true);
    else if (state == kAction)
        m_pDevice->LoadGame(false);
    return false;
}

// ---------------------------------------------------------------------------------------------

void ZFormatMC::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadSaveStateMachine::readParams(attributes, elements);
    ReadWindows(attributes, {{&m_FormatSuccessMenu, "FormatSuccessMenu"}, {&m_FormatFailureMenu, "FormatFailureMenu"}});
}

bool ZFormatMC::DoStateAction(EState state, bool start)
{
    if (state != kAction || !m_pDevice)
        return false;
    if (start) {
        // The second call runs only if the first returned kSaveOk, and success needs both.
        // m_bSuccess carries the outcome to the later call, which picks the window.
        m_bSuccess = m_pDevice->Format(true) == kSaveOk && m_pDevice->Format(false) == kSaveOk;
        return false;
    }
    OpenWindow((m_bSuccess ? m_FormatSuccessMenu : m_FormatFailureMenu).c_str(), false, false);
    return true;
}
