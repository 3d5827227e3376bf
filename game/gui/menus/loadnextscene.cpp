// LoadNextScene: the one route by which the menus change the scene.
#include "game/gui/menus/menunavigation.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// Null both when there is no game data and when it is of another type; callers must test the
// result.
ZTK3GameData* MenuGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

// The result points into the game data object itself, so it is valid only as long as that object
// lives.
ZLevelLinking* MenuLevelLinking()
{
    ZTK3GameData* game = MenuGameData();
    return game ? &game->m_LevelLinking : nullptr;
}

// Turns a request into a scene path, where an empty string means that there is no scene to load.
// It can change the campaign's state on the way: going back or naming a level sets the current
// level.
zstring MenuNextScenePath(const char* request)
{
    const char* asked = request ? request : "";
    ZLevelLinking* linking = MenuLevelLinking();
    if (SDL_strcmp(asked, "CurrentScene") == 0) {
        const char* current = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
        return zstring(current ? current : "");
    }
    if (SDL_strcmp(asked, "PreviousScene") == 0) {
        if (!linking)
            return zstring();
        sDifficultyRecord& active = linking->Active();
        const char* level = ZLevelLinking::LevelNumToName(active.last_completed_level);
        // No level completed yet (or a number outside the table): there is no scene to go back to.
        if (!level || !*level)
            return zstring();
        // The last completed level becomes the current one again before its number is read below,
        // as that number picks the suffix: "_Intro" for 0 and 12, "_main" for the others.
        active.current_level = active.last_completed_level;
        active.next_scene_name_type = 0;
        linking->WriteGlobals();
        const int number = linking->GetCurrentLevelNum();
        char path[160];
        SDL_snprintf(path, sizeof path, "%s/%s%s", level, level, number == 0 || number == 12 ? "_Intro" : "_main");
        return zstring(path);
    }
    if (SDL_strcmp(asked, "NextScene") != 0) {
        // A request that is no known level, or one made without a level linking, is taken as the
        // scene path itself. A known level becomes the current one and goes on below like
        // "NextScene".
        if (!linking || linking->SetCurrentLevel(asked) == -1)
            return zstring(asked);
    }
    if (!linking)
        return zstring();
    // The hideout comes before the next level's scene whenever the linking asks for it.
    if (linking->GetNextSceneHideout(false))
        return zstring("HideOut/HideOut_Main");
    const char* next = linking->GetNextSceneName();
    return zstring(next ? next : "");
}

void LoadNextScene(const char* request)
{
    // The path is settled before anything is closed or unloaded, so a request without a scene
    // leaves the menus and the running scene as they were.
    const zstring path = MenuNextScenePath(request);
    if (path.empty()) {
        SDL_Log("menu: scene request \"%s\" names no scene; the menus stay", request ? request : "");
        return;
    }
    MenuPlaySound(2);
    if (ZXMLGUISystem* gui = ZXMLGUISystem::Instance())
        gui->CloseWindow(true);
    SDL_Log("menu: loading scene %s", path.c_str());
    if (g_pEngineData) {
        g_pEngineData->UnloadScene();
        g_pEngineData->LoadScene(path.c_str());
    }
}

void MenuSceneChange(const char* request)
{
    LoadNextScene(request);
    if (ZXMLGUISystem* gui = ZXMLGUISystem::Instance())
        gui->m_bResume = false;
    if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
        sound->Pause(true, true);
}

// True tells the caller that the name was "TVSettings" and the scene change was already requested
// here; any other name, or null, does nothing.
bool SkipTVSettings(const char* name)
{
    if (!name || SDL_strcmp(name, "TVSettings") != 0)
        return false;
    MenuSceneChange("TeskerAshentally");
    return true;
}
