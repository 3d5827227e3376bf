/*
 * Makes the two desktop element kinds by their type name and handles the click that leaves the
 * game. A new element is registered before it is returned, so its id and colour set are there
 * unless the menu elements were null or refused it.
 */
#include "game/gui/desktop/quittolauncher.h"

#include "game/gui/desktop/portcheckbox.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "host/session.h"

#include <SDL3/SDL_stdinc.h>

void ZQuitToLauncher::Register(ZMenuElements* elements)
{
    if (!elements)
        return;
    const int id = elements->AddGUIBase(this, ZMenuElements::GUIBASE_Element);
    if (id != -1) {
        m_iId = id;
        m_pColorSet = elements->GetColorSet("Default");
    }
}

void ZQuitToLauncher::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    // Other events end with the navigator's own handling.
    if (event != m_iActivateButton)
        return;
    if (g_pSysInterface)
        g_pSysInterface->m_bQuit = true;
    // Requested even without a system interface to take the quit flag.
    LauncherRequestReturn();
}

IGUIElement* PortCreateMenuElement(const char* type, ZMenuElements* elements)
{
    if (!type)
        return nullptr;
    // Case is ignored, so "checkbox" makes one too.
    if (SDL_strcasecmp(type, "CheckBox") == 0) {
        auto* box = new ZPortCheckBox();
        box->Register(elements);
        return box;
    }
    if (SDL_strcasecmp(type, "QuitToLauncher") != 0)
        return nullptr;
    auto* element = new ZQuitToLauncher();
    element->Register(elements);
    return element;
}
