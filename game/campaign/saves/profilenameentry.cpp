/*
 * Turns the text a player enters into a new campaign record and moves the menus on to the next
 * window. The text edit and the on-screen keyboard each trim their text and pass it to
 * ProfileNameStartCampaign, which starts the campaign through the level linking object. The create
 * button works from that record afterwards: it takes the name back out of it and starts the
 * campaign again under it. The text edit converts from Latin-1 first; the other two hand their
 * text on unconverted, so the record is expected to hold UTF-8.
 */
#include "game/campaign/saves/profilenameentry.h"

#include "game/campaign/levellinking.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "host/input/actionmanager.h"

namespace {

// The event code that has to come directly before a select for the text edit to commit.
constexpr int kProfileCommitLead = 9;

}  // namespace

// Null gives an empty name. Only spaces at the end are cut; leading spaces and tabs stay.
std::string ProfileNameTrimmed(const char* text)
{
    std::string name = text ? text : "";
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Init receives a copy of the name, never the caller's own buffer. ZCreateProfile relies on this,
// since its name comes out of the very record that is being started over.
void ProfileNameStartCampaign(const std::string& name)
{
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->Init(0, name.substr(0, kProfileNameMaxBytes).c_str(), true);
}

void ZEnterProfileName::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIEdit::readParams(attributes, elements);
    ReadText(m_CreateProfileMenu, "CreateProfileMenu", attributes);
    ReadText(m_EmptyProfileNameMenu, "EmptyProfileNameMenu", attributes);
}

void ZEnterProfileName::Update(bool selected)
{
    m_bLastWasTab = false;
    ZGUIEdit::Update(selected);
}

void ZEnterProfileName::Click(int code, int subId, ZXMLGUISystem* system)
{
    // Done() has to run before the validity test, which then sees the record just started. With an
    // empty text Done() changes nothing, and the test judges the record already there.
    if (code == ZW_SELECT && m_bLastWasTab) {
        m_bLastWasTab = false;
        Done();
        ZLevelLinking* linking = MenuLevelLinking();
        if (linking && linking->IsProfileValid()) {
            OpenWindow(m_CreateProfileMenu.c_str(), true, false);
        } else {
            OpenWindow(m_EmptyProfileNameMenu.c_str(), true, false);
            if (Action::instance)
                Action::instance->DisableInputTimer(0.3f);
        }
        return;
    }
    // Set anew by each event that gets here, so 9, then another code, then select goes to the edit
    // as a plain select. The 9 itself is passed on as well.
    m_bLastWasTab = code == kProfileCommitLead;
    ZGUIEdit::Click(code, subId, system);
}

void ZEnterProfileName::Done()
{
    if (m_iLength <= 0)
        return;
    const std::string latin1 = ProfileNameTrimmed(m_szText);
    char utf8[kProfileNameMaxBytes + 2];
    zstring::CStrToUTF8(utf8, latin1.c_str(), sizeof utf8);
    ProfileNameStartCampaign(utf8);
}

// ---------------------------------------------------------------------------------------------

void ZEnterProfileNameConsole::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIVirtualKeyboard::readParams(attributes, elements);
    ReadText(m_NextMenu, "NextMenu", attributes);
    ReadText(m_EmptyProfileNameMenu, "EmptyProfileNameMenu", attributes);
    ReadBool(m_bPushOnStack, attributes, "PushOnStack");
}

void ZEnterProfileNameConsole::Done(ZXMLGUISystem*)
{
    const zstring text = GetText();
    if (text.empty()) {
        OpenWindow(m_EmptyProfileNameMenu.c_str(), m_bPushOnStack, false);
        return;
    }
    ProfileNameStartCampaign(ProfileNameTrimmed(text.c_str()));
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    // Comes after the campaign has started, so the device is reset with the new record already in
    // place. A missing menu store or device skips only this step.
    if (ZTK3SaveBase* device = store ? store->SaveDevice() : nullptr)
        device->ResetProfileOnSaveDevice();
    OpenWindow(m_NextMenu.c_str(), m_bPushOnStack, false);
}

// ---------------------------------------------------------------------------------------------

void ZCreateProfile::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadText(m_Window, "Window", attributes);
    ReadText(m_EmptyProfileNameMenu, "EmptyProfileNameMenu", attributes);
}

// The navigator handles every event first; only the activate button goes on to start the campaign.
void ZCreateProfile::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    if (event != m_iActivateButton)
        return;
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking || !linking->IsProfileValid()) {
        OpenWindow(m_EmptyProfileNameMenu.c_str(), true, false);
        return;
    }
    // The record holds the name as the entry elements stored it, already in UTF-8: converting it
    // once more would turn every letter beyond ASCII into two.
    ProfileNameStartCampaign(ProfileNameTrimmed(linking->m_Profile.profile_name));
    OpenWindow(m_Window.c_str(), true, false);
}
