// Opening a menu named on the command line once the game is ready.
#include "host/cli.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/hud/osd.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

struct SMenuAlias {
    const char* m_pAlias;
    const char* m_pWindow;
    bool m_bAsWindow;
};

const SMenuAlias s_aMenuAliases[] = {
    {"main", "MainMenu", false},
    {"press_start", "PressStartMenu", false},
    {"options", "OptionsMenu", true},
    {"profile", "LoadProfileMenu", true},
    {"profiles", "LoadProfileMenu", true},
    {"new_profile", "NewProfileMenu", true},
    {"difficulty", "DifficultySelectMenu", true},
    {"missions", "SelectMissionMenu", true},
    {"credits", "CreditsMenu", true},
    {"extras", "ExtrasMenu", true},
    {"controls", "ControlsMenu", true},
    {"sound", "SoundMenu", true},
    {"video", "VideoMenu", true},
    {"pause", "IngameMenu", false},
    {"ingame", "IngameMenu", false},
    {"briefing", "MissionBriefing", false},
    {"training_briefing", "TrainingBriefing", false},
    {"inventory", "InventoryMenu", false},
    {"save", "SaveGameMenu", false},
    {"load", "LoadGameMenu", false},
};

// Frames in which the game was ready before the menu is opened.
constexpr int32_t kReadyFrames = 4;

bool s_bMenuDone = false;
int32_t s_lMenuWaitFrames = 0;


// The in-game map through the GUI manager's world; false when no map window was there to show
// (the HUD then stays).
bool CliShowMap()
{
    ZGui* gui = ZGui::Instance();
    return gui && gui->World()->ShowMap(true);
}

// In a mission: the map through the display, any other window through the XML menus with the
// in-game GUI told of it first (the pause and briefing kinds pause the scene).
void CliOpenIngameMenu(ZXMLGUISystem* gui, const char* name, const char* window)
{
    if (SDL_strcasecmp(name, "map") == 0 && ZOSD::Instance()) {
        ZOSD* osd = ZOSD::Instance();
        if (CliShowMap()) {
            osd->DrawOSD(false, false, false);
            SDL_Log("cli: opened in-game map");
        } else {
            SDL_Log("cli: in-game map did not open: the scene has no map");
        }
        return;
    }
    auto named = [&](const char* n) { return SDL_strcmp(window, n) == 0; };
    const bool underPause = named("OptionsMenu") || named("SaveGameMenu") || named("LoadGameMenu");
    ZGui* ingame = ZGui::Instance();
    int32_t told = -1;
    bool paused = false;
    if (ingame) {
        if (named("IngameMenu") || underPause) {
            told = ZGui::kMenuIngame;
            paused = true;
        } else if (named("MissionBriefing") || named("TrainingBriefing")) {
            told = ZGui::kMenuBriefing;
            paused = true;
        } else if (named("InventoryMenu")) {
            told = ZGui::kMenuInventory;
        }
        if (told >= 0)
            ingame->MenuOpened(true, told);
        if (paused)
            g_pEngineData->m_bPaused = true;
    }
    bool opened;
    bool shown;  // the window the GUI was told of is on the stack
    if (underPause) {
        shown = gui->ActivateMenu("IngameMenu", true);
        opened = shown && gui->OpenWindow(window, true, false);
    } else {
        opened = shown = gui->ActivateMenu(window, true);
    }
    if (!shown && told >= 0) {
        // Nothing opened: the GUI hears of the close, or it would keep the HUD hidden and the
        // scene paused with no window to close.
        ingame->MenuOpened(false, told);
        if (paused)
            g_pEngineData->m_bPaused = false;
    }
    if (opened)
        SDL_Log("cli: opened in-game menu \"%s\"", window);
    else
        SDL_Log("cli: in-game menu \"%s\" did not open: the menus have no such window", window);
}

}  // namespace

void CliMenuReset()
{
    s_bMenuDone = false;
    s_lMenuWaitFrames = 0;
}

void CliMenuFrame()
{
    const char* name = CliOptions()->m_szMenu;
    if (s_bMenuDone || !name[0])
        return;
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    if (!g_pEngineData || !g_pGameData || !g_pGameData->m_pMenuElements || !gui ||
        (g_pSysInterface && g_pSysInterface->m_bMoviePlaying))
        return;
    if (s_lMenuWaitFrames++ < kReadyFrames)
        return;
    const char* window = name;
    bool asWindow = false;
    for (const SMenuAlias& alias : s_aMenuAliases) {
        if (SDL_strcasecmp(alias.m_pAlias, name) == 0) {
            window = alias.m_pWindow;
            asWindow = alias.m_bAsWindow;
            break;
        }
    }
    if (!g_pGameData->IsFrontEnd()) {
        CliOpenIngameMenu(gui, name, window);
        s_bMenuDone = true;
        return;
    }
    if (gui->OpenWindowCount() == 0)
        return;
    const bool opened = asWindow ? gui->OpenWindow(window, true, false) : gui->ActivateMenu(window, true);
    if (opened)
        SDL_Log("cli: opened front-end menu \"%s\"", window);
    else
        SDL_Log("cli: front-end menu \"%s\" did not open: the menus have no such window", window);
    s_bMenuDone = true;
}
