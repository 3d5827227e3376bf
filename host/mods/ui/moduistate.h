// What the mods' windows, tabs, HUD layer and console keep between calls: the scope stack of a UI
// frame, the debug tabs, the HUD pass's context and images, and the console's input and contract
// draft. All of it lives in the mods' runtime record, zeroed when the runtime starts and stops.
#pragma once

#include "game/gui/desktop/hudlayout.h"
#include "host/mods/lua/luaevents.h"

#include <cstdint>

struct ImDrawList;
struct SDL_GPUTexture;

constexpr int kModUiScopeLimit = 32;
constexpr int kModDebugTabs = 16;
constexpr int kModHudImages = 32;
constexpr int kModDraftTargets = 4;

enum EModUiScope : uint8_t { kModUiWindow = 1, kModUiPopup = 2, kModUiDisabled = 3 };

struct SModDebugTab {
    char m_szName[48];
    SLuaCallback m_Callback;
};

struct SModUiState {
    uint8_t m_bVisible;
    uint8_t m_bFrameOpen;
    uint8_t m_aScopes[kModUiScopeLimit];
    int32_t m_iDepth;
    SModDebugTab m_aTabs[kModDebugTabs];
    int32_t m_iTabCount;
};

struct SModHudImage {
    char m_szPath[192];
    SDL_GPUTexture* m_pTexture;
    int32_t m_iWidth;
    int32_t m_iHeight;
};

struct SModHudState {
    SHudPicture m_Picture;
    ImDrawList* m_pDrawList;     // null outside the pass
    uint8_t m_bInHud;
    int32_t m_iClipDepth;
    SDL_GPUTexture* m_pIconTexture;   // the last texture weapon_icon drew, and its crop
    float m_afIconCrop[4];
    SModHudImage m_aImages[kModHudImages];
    int32_t m_iImageCount;
};

struct SModConsoleState {
    char m_szInput[256];
    char m_szDraftTitle[64];
    char m_aszDraftTargets[kModDraftTargets][96];
    int32_t m_iDraftCount;
    uint8_t m_bDraftSuitOnly;
};
