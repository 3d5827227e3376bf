#include "host/launcher/devtools.h"

#include "engine/foundation/sysmem.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"
#include "host/crashreport.h"
#include "host/input/touchcontrols.h"
#include "host/input/touchdraw.h"
#include "host/launcher/hudfonts.h"
#include "host/launcher/launcherfonts.h"
#include "host/mods/modmanager.h"
#include "host/mods/modmodels.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/ui/apihud.h"
#include "host/mods/ui/modconsole.h"
#include "host/mods/ui/modhudpass.h"
#include "host/mods/ui/modui.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_stdinc.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlgpu3.h>

int32_t g_lCaptureBurst = 0;

void ProfilerStart() {}

// The overlay host: an ImGui context on the game window, made when mods may draw (an active mod,
// the HUD pass wanted) or the platform has touch controls, with the three HUD fonts. Each frame it
// draws the mods' HUD and UI passes and the touch controls over the picture. The overlay's own
// window, its open keys, the frame statistics, the self-tests and the save states are not built
// yet: the overlay counts as open only while the mods' UI wants input.

void DebugStatsAddMainLoop(float /*milliseconds*/) {}

namespace {

// The settings action that toggles the mod console.
constexpr int kModInspectorAction = 27;

struct SDebugUiHost {
    bool m_bInitialised;
    bool m_bReady;
    bool m_bFrameReady;
    bool m_bCursorTaken;     // ImGui shapes the OS cursor (only while the mods' UI takes input)
    bool m_bCursorWasShown;  // the game's cursor visibility from before, given back on release
    char m_szModTab[48];
};

SDebugUiHost s_Ui;

// A font the program holds: the atlas must not free it.
ImFont* AddHeldFont(const unsigned char* data, size_t size)
{
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(data), int(size), 32.0f, &config);
}

bool OverlayNeeded()
{
    return ModRuntimeHudWanted() || ModManagerActiveCount() > 0 || TouchControlsSupported();
}

}  // namespace

void DebugUiInitialize(SDL_GPUDevice* device, SDL_Window* window, SDL_GPUTextureFormat swapchainFormat)
{
    if (s_Ui.m_bInitialised)
        return;
    s_Ui = SDebugUiHost{};
    s_Ui.m_bInitialised = true;
    ZSysMemHostScope hostMemory;   // the context, its atlas and the driver's objects outlive engine runs
    if (!OverlayNeeded() || !device || !window || swapchainFormat == SDL_GPU_TEXTUREFORMAT_INVALID)
        return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;   // the game owns the cursor (OverlayCursorFollow)
    io.Fonts->AddFontDefault();
    size_t size = 0;
    ImFont* body = AddHeldFont(LauncherFontData(&size), size);
    ImFont* condensed = AddHeldFont(LauncherCondensedFontData(&size), size);
    ImFont* heavy = AddHeldFont(LauncherHeavyFontData(&size), size);
    DebugUiSetHudFonts(condensed, body, heavy);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4.0f;
    style.WindowBorderSize = 1.0f;
    style.FrameRounding = 3.0f;
    if (!ImGui_ImplSDL3_InitForSDLGPU(window)) {
        SDL_Log("debug overlay: SDL3 platform backend failed (%s)", SDL_GetError());
        DebugUiSetHudFonts(nullptr, nullptr, nullptr);
        ImGui::DestroyContext();
        return;
    }
    ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_Manual, nullptr, 0);
    ImGui_ImplSDLGPU3_InitInfo info{};
    info.Device = device;
    info.ColorTargetFormat = swapchainFormat;
    info.MSAASamples = SDL_GPU_SAMPLECOUNT_1;
    if (!ImGui_ImplSDLGPU3_Init(&info)) {
        SDL_Log("debug overlay: SDL_GPU renderer backend failed (%s)", SDL_GetError());
        ImGui_ImplSDL3_Shutdown();
        DebugUiSetHudFonts(nullptr, nullptr, nullptr);
        ImGui::DestroyContext();
        return;
    }
    PortModRegisterDevice(device);
    s_Ui.m_bReady = true;
}

// Before the GPU device goes away: the mod models' textures and the props' buffers, the HUD's
// images and silhouettes, then the overlay's backends and context.
void DebugUiShutdown()
{
    ModModelsShutdownGpu();
    ZSysMemHostScope hostMemory;
    if (s_Ui.m_bReady) {
        PortModHudShutdownGpu();
        PortModRegisterDevice(nullptr);
        ImGui_ImplSDLGPU3_Shutdown();
        ImGui_ImplSDL3_Shutdown();
        DebugUiSetHudFonts(nullptr, nullptr, nullptr);
        ImGui::DestroyContext();
    }
    s_Ui = SDebugUiHost{};
}

namespace {

// The platform backend shows and shapes the OS cursor every frame unless told not to; the game
// hides it in the map, the inventory and under the gamepad. ImGui gets it only while the mods'
// UI takes input, and the game's visibility from before comes back when it lets go.
void OverlayCursorFollow()
{
    ImGuiIO& io = ImGui::GetIO();
    const bool take = ModRuntimeWantsUiInput();
    if (take && !s_Ui.m_bCursorTaken)
        s_Ui.m_bCursorWasShown = SDL_CursorVisible();
    if (!take && s_Ui.m_bCursorTaken) {
        if (s_Ui.m_bCursorWasShown)
            SDL_ShowCursor();
        else
            SDL_HideCursor();
    }
    s_Ui.m_bCursorTaken = take;
    if (take)
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    else
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

}  // namespace

void DebugUiBeginFrame(SDrawListSDL* gameList)
{
    if (!s_Ui.m_bReady) {
        TouchControlsDraw();
        return;
    }
    {
        // The backend makes its pipelines on the first frame: the driver's memory outlives engine
        // runs. The passes run outside the scope, as the mods' calls into the game do elsewhere.
        ZSysMemHostScope hostMemory;
        ImGui_ImplSDLGPU3_NewFrame();
        OverlayCursorFollow();
        ImGui_ImplSDL3_NewFrame();
        ImGui::NewFrame();
    }
    g_pModLuaFrameDrawList = gameList;
    ModRuntimeHudDraw();
    g_pModLuaFrameDrawList = nullptr;
    ModRuntimeUiDraw();
    TouchControlsDraw();
    ImGui::Render();
    s_Ui.m_bFrameReady = true;
}

void DebugUiRender(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* texture)
{
    if (!s_Ui.m_bReady || !commandBuffer || !texture || !s_Ui.m_bFrameReady)
        return;
    s_Ui.m_bFrameReady = false;
    ZSysMemHostScope hostMemory;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->TotalVtxCount <= 0)
        return;
    ImGui_ImplSDLGPU3_PrepareDrawData(data, commandBuffer);
    SDL_GPUColorTargetInfo target{};
    target.texture = texture;
    target.load_op = SDL_GPU_LOADOP_LOAD;
    target.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commandBuffer, &target, 1, nullptr);
    if (!pass)
        return;
    ImGui_ImplSDLGPU3_RenderDrawData(data, commandBuffer, pass);
    SDL_EndGPURenderPass(pass);
}

bool DebugUiReady()
{
    return s_Ui.m_bReady;
}

bool DebugUiIsOpen()
{
    return s_Ui.m_bReady && ModRuntimeWantsUiInput();
}

bool DebugUiWantsKeyboard()
{
    return DebugUiIsOpen() && ImGui::GetIO().WantCaptureKeyboard;
}

void DebugUiSetOpen(bool /*open*/) {}

void DebugUiOpenModTab(const char* modId)
{
    SDL_strlcpy(s_Ui.m_szModTab, modId ? modId : "", sizeof(s_Ui.m_szModTab));
}

bool DebugUiProcessEvent(const SDL_Event& event)
{
    if (!s_Ui.m_bInitialised || !s_Ui.m_bReady)
        return false;
    const bool keyPress = event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat &&
                          SettingsActionMatchesKey(kModInspectorAction, int32_t(event.key.scancode));
    const bool padPress = event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN &&
                          SettingsActionMatchesGamepad(kModInspectorAction, int32_t(event.gbutton.button));
    if (keyPress || padPress) {
        ModRuntimeToggleConsole();
        return true;
    }
    ImGui_ImplSDL3_ProcessEvent(&event);
    return false;
}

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
