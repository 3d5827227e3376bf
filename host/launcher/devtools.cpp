#include "host/launcher/devtools.h"

#include "engine/objects/itemtemplate.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"
#include "host/crashreport.h"
#include "host/input/touchdraw.h"
#include "host/mods/modmodels.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

int32_t g_lCaptureBurst = 0;

void ProfilerStart() {}

// There is no debug overlay and no frame statistics yet: nothing is drawn or gathered, and the
// overlay is never open, so it takes no input. The action queue carries only give-item actions
// (below); the self-tests, save states and scene loads are not built yet.

void DebugStatsAddMainLoop(float /*milliseconds*/) {}

void DebugUiInitialize(SDL_GPUDevice* /*device*/, SDL_Window* /*window*/, SDL_GPUTextureFormat /*swapchainFormat*/) {}
// Before the GPU device goes away: the mod models' textures and the props' buffers.
void DebugUiShutdown()
{
    ModModelsShutdownGpu();
}
// Builds no overlay window yet; the touch controls paint only when an ImGui frame is open.
void DebugUiBeginFrame()
{
    TouchControlsDraw();
}
void DebugUiRender(SDL_GPUCommandBuffer* /*commandBuffer*/, SDL_GPUTexture* /*texture*/) {}
bool DebugUiIsOpen() { return false; }
bool DebugUiWantsKeyboard() { return false; }
void DebugUiProcessEvent(const SDL_Event& /*event*/) {}

void DebugStatsBeginGameFrame(uint32_t /*drawRecords*/, uint32_t /*vertices*/, uint32_t /*indices*/,
                              uint32_t /*uniformBlocks*/, uint32_t /*passes*/, bool /*overflow*/) {}
void DebugStatsAddOverlay(float /*milliseconds*/) {}
void DebugStatsAddRender(float /*milliseconds*/) {}
void DebugStatsAddWait(float /*milliseconds*/) {}
void DebugStatsAddSwapchainWait(float /*milliseconds*/) {}
void DebugStatsEndFlip() {}

// The action queue: panels and mods never change the scene or the inventory while they run; they
// queue an action that the main loop carries out at its next safe point.
namespace {

constexpr int kQueueSize = 16;
constexpr int kGiveItem = 5;

struct SDebugAction {
    int m_iType;
    char m_szText[256];
};

SDebugAction s_aQueue[kQueueSize];
int s_iQueued = 0;
char s_szStatus[256];

// KELVANE_DEBUG_UI_TRACE (any value), read at the first status.
bool Tracing()
{
    static const bool trace = SDL_getenv("KELVANE_DEBUG_UI_TRACE") != nullptr;
    return trace;
}

// The status line; a status goes into the crash report's context, and into the log while tracing.
void SetStatus(const char* format, const char* name)
{
    SDL_snprintf(s_szStatus, sizeof(s_szStatus), format, name);
    if (!s_szStatus[0])
        return;
    CrashContextAdd("debug ui: %s", s_szStatus);
    if (Tracing())
        SDL_Log("debug ui: %s", s_szStatus);
}

const char* TemplateName(ZGEOM* geom)
{
    const char* name = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

ZItemTemplate* InScene(const char* name)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return nullptr;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        ZGEOM* geom = record->m_pGeom;
        if (geom && geom->IsA<ZItemTemplate>() && SDL_strcasecmp(TemplateName(geom), name) == 0)
            return static_cast<ZItemTemplate*>(geom);
    }
    return nullptr;
}

ZItemTemplate* FindItemTemplate(ZTK3GameData* game, const char* name)
{
    const REFTAB& templates = game->GetItemTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(templates.GetRefNr(i));
        if (geom && geom->IsA<ZItemTemplate>() && SDL_strcasecmp(TemplateName(geom), name) == 0)
            return static_cast<ZItemTemplate*>(geom);
    }
    return InScene(name);
}

void GiveItem(const char* name)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZPlayer* player = game ? game->GetPlayer(0) : nullptr;
    auto* tesker = player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
    if (!tesker) {
        SetStatus("%s", "no player in this scene");
        return;
    }
    ZItemTemplate* itemTemplate = name[0] ? FindItemTemplate(game, name) : nullptr;
    if (!itemTemplate) {
        SetStatus("no item template named %s in this scene", name);
        return;
    }
    if (tesker->AddItemToInventory(itemTemplate))
        SetStatus("gave %s", name);
    else
        SetStatus("the inventory refused %s", name);
}

}  // namespace

void DebugUiQueueAction(int type, const char* text)
{
    if (s_iQueued == kQueueSize) {
        SDL_memmove(&s_aQueue[0], &s_aQueue[1], sizeof(s_aQueue[0]) * (kQueueSize - 1));
        --s_iQueued;
    }
    SDebugAction& action = s_aQueue[s_iQueued++];
    action.m_iType = type;
    SDL_strlcpy(action.m_szText, text ? text : "", sizeof(action.m_szText));
}

void DebugUiQueueGiveItem(const char* name)
{
    DebugUiQueueAction(kGiveItem, name);
}

const char* DebugUiStatus()
{
    return s_szStatus;
}

void DebugUiApplyPending()
{
    // Actions queued while these are carried out are carried out too.
    for (int i = 0; i < s_iQueued; ++i) {
        const SDebugAction action = s_aQueue[i];
        if (action.m_iType == kGiveItem)
            GiveItem(action.m_szText);
    }
    s_iQueued = 0;
}
