// The elements that take a new profile's name: the typed text edit, the gamepad's on-screen
// keyboard and the button that starts the campaign with the name entered. A name is cut of its
// trailing blanks and starts a fresh campaign record; an empty one opens "EmptyProfileNameMenu".
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/windowactions.h"

#include <string>

// The longest profile name in bytes.
constexpr int kProfileNameMaxBytes = 255;
// `text` without its trailing blanks.
std::string ProfileNameTrimmed(const char* text);
// A new campaign under `name` (cut to kProfileNameMaxBytes bytes); nothing without a campaign.
void ProfileNameStartCampaign(const std::string& name);

class ZEnterProfileName : public ZGUIEdit {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Clears the note that the last event was 9.
    void Update(bool selected) override;
    // Select right after event 9 in the same frame commits the name and opens the next window;
    // every other event goes to the text edit.
    void Click(int code, int subId, ZXMLGUISystem* system) override;
    // A non-empty text, trimmed and converted from Latin-1 to UTF-8, starts the campaign.
    void Done() override;

    zstring m_CreateProfileMenu;
    zstring m_EmptyProfileNameMenu;
    bool m_bLastWasTab = false;
};

class ZEnterProfileNameConsole : public ZGUIVirtualKeyboard {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Done(ZXMLGUISystem* system) override;

    zstring m_NextMenu;
    zstring m_EmptyProfileNameMenu;
    bool m_bPushOnStack = true;
};

class ZCreateProfile : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;

    zstring m_Window;
    zstring m_EmptyProfileNameMenu;
};
