// The touch controls' SDL glue: the window's viewport, the game's state as the context record
// is built from it, prompt texts and menu clicks.
#pragma once

#include "host/input/touchcore.h"

#include "game/campaign/gamedatatouch.h"

#include <SDL3/SDL_video.h>

class ZXMLGUISystem;
struct SModSettingDef;

// What the context is built from: the system object, engine database and game data, the menus,
// the mods' answers and the game's own state.
struct STouchGameViewSDL {
    bool m_bSystem;
    bool m_bEngineData;
    bool m_bGameData;
    bool m_bMoviePlaying;
    bool m_bSceneRunning;
    const char* m_pszSceneName;      // may be null
    const ZXMLGUISystem* m_pXmlGui;  // may be null
    bool m_bCompassHidden;           // a mod hides the compass
    bool m_bInstinctMod;
    bool m_bVesprin;                 // the Vesprin HUD style is chosen
    bool m_bGameState;               // m_Game was filled
    STouchGameStateSDL m_Game;
};

// Fills the viewport from the window (or the last one used); zero without a usable window.
void QueryViewport(SDL_Window* window, STouchViewportSDL* viewport);
// Gathers the running program's objects.
void TouchGatherGameView(STouchGameViewSDL* view);
// Builds the frame's context record.
void TouchBuildContext(const STouchGameViewSDL& view, STouchContextSDL* context);
// A prompt text as the controls show it: markup and control characters gone, blanks collapsed,
// upper case, at most 47 characters and the zero in out[48].
void FormatPromptLabel(const char* src, char* out);
// True when an enabled discovered mod is "kelvane.instinct".
bool IsInstinctModActive();
// True for a weapon whose template exists and whose weapon type is below 8.
bool IsFirearmWeapon(bool hasTemplate, int weaponType);
// True when the setting is a choice whose current text is "Vesprin".
bool TouchIsVesprinChoice(const SModSettingDef* setting);
// This platform's haptics: nothing.
void PlatformTriggerHaptic(int level);

// Menu clicks: the release of last frame's press, forgetting it, and a new tap.
void TouchMenuClickRelease();
void TouchMenuClickForget();
void TouchMenuClick(const STouchMenuTapSDL& tap, SDL_Window* window);
