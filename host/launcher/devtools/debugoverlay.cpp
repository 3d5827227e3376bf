#include "host/launcher/devtools/debugoverlay.h"

#include "host/launcher/devtools/savestates.h"

#include "engine/foundation/sysmem.h"
#include "host/input/inputscript.h"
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

#include <cfloat>

int32_t g_lCaptureBurst = 0;

void ProfilerStart() {}

// The overlay host: the ImGui context of the game window (also the mods' HUD and UI passes'),
// the three HUD fonts, the overlay window "Kelvane Debug" with its tabs, the open keys and the
// routing of events. The context is made when the overlay is enabled or mods may draw (an active
// mod, the HUD pass wanted) or the platform has touch controls.

namespace {

// The settings actions that toggle the overlay and the mod console.
constexpr int kDebugMenuAction = 26;
constexpr int kModInspectorAction = 27;

struct SDebugUiHost {
    bool m_bInitialised;
    bool m_bReady;
    bool m_bOpen;
    bool m_bWindowPlaced;
    bool m_bFrameReady;
    bool m_bDemoWindow;
    bool m_bCursorTaken;     // ImGui shapes the OS cursor (only while the overlay takes input)
    bool m_bCursorWasShown;  // the game's cursor visibility from before, given back on release
    int m_iRequestedTab;     // -1 none, 0 Performance, 1 Scenarios, 2 Save states, 3 Mods
    char m_szModTab[48];
};

SDebugUiHost s_Ui;

// A font the program holds: the atlas must not free it. The face's data is asked for before its
// size is read (the getter stores the size).
ImFont* AddHeldFont(const unsigned char* (*face)(size_t* size))
{
    size_t size = 0;
    const unsigned char* data = face(&size);
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(data), int(size), 32.0f, &config);
}

bool OverlayNeeded()
{
    return ModRuntimeHudWanted() || ModManagerActiveCount() > 0 || TouchControlsSupported();
}

// KELVANE_DEBUG_UI_TAB: 0-3 preselects that tab; anything else none.
int RequestedTabFromEnvironment()
{
    const char* text = SDL_getenv("KELVANE_DEBUG_UI_TAB");
    if (!text || !text[0])
        return -1;
    char* end = nullptr;
    const long tab = SDL_strtol(text, &end, 10);
    return end != text && tab >= 0 && tab <= 3 ? int(tab) : -1;
}

// KELVANE_DEBUG_UI set, not empty, not "0" and not "closed" (any case).
bool StartsOpen()
{
    const char* text = SDL_getenv("KELVANE_DEBUG_UI");
    return text && text[0] && SDL_strcmp(text, "0") != 0 && SDL_strcasecmp(text, "closed") != 0;
}

}  // namespace

bool DebugUiEnabled()
{
    const char* text = SDL_getenv("KELVANE_DEBUG_UI");
    return !text || SDL_strcmp(text, "0") != 0;
}

void DebugUiInitialize(SDL_GPUDevice* device, SDL_Window* window, SDL_GPUTextureFormat swapchainFormat)
{
    if (s_Ui.m_bInitialised)
        return;
    s_Ui = SDebugUiHost{};
    s_Ui.m_bInitialised = true;
    s_Ui.m_iRequestedTab = RequestedTabFromEnvironment();
    DebugUiActionsReset(SDL_getenv("KELVANE_DEBUG_UI_TRACE") != nullptr);
    DebugStateInitialize();
    ZSysMemHostScope hostMemory;   // the context, its atlas and the driver's objects outlive engine runs
    if ((!DebugUiEnabled() && !OverlayNeeded()) || !device || !window ||
        swapchainFormat == SDL_GPU_TEXTUREFORMAT_INVALID)
        return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;   // the game owns the cursor (OverlayCursorFollow)
    io.Fonts->AddFontDefault();
    ImFont* body = AddHeldFont(LauncherFontData);
    ImFont* condensed = AddHeldFont(LauncherCondensedFontData);
    ImFont* heavy = AddHeldFont(LauncherHeavyFontData);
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
    if (StartsOpen()) {
        s_Ui.m_bOpen = true;
        SDL_Log("debug overlay ready, Shift+F1 or F10 toggles it");
    }
}

// Before the GPU device goes away: a pending state load, the rating texts, the mod models'
// textures and the props' buffers, the HUD's images and silhouettes, then the overlay's
// backends and context.
void DebugUiShutdown()
{
    if (s_Ui.m_bInitialised) {
        DebugStateShutdown();
        DebugUiRatingReset();
        DebugUiActionsEnd();
    }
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
// hides it in the map, the inventory and under the gamepad. ImGui gets it only while the overlay
// or the mods' UI takes input, and the game's visibility from before comes back when it lets go.
void OverlayCursorFollow()
{
    ImGuiIO& io = ImGui::GetIO();
    const bool take = DebugUiIsOpen();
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

// While the window has the focus and no button is down, the platform backend also reads the
// pointer's place from the display. A run that plays an input script leaves the real mouse out:
// the script's pointer (or none, before it set one) stands after that read.
void OverlayScriptPointer()
{
    if (!InputScriptOnly())
        return;
    float x = -FLT_MAX, y = -FLT_MAX;
    InputScriptMousePosition(&x, &y);
    ImGui::GetIO().AddMousePosEvent(x, y);
}

ImGuiTabItemFlags TabFlags(int tab)
{
    return s_Ui.m_iRequestedTab == tab ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
}

void OverlayTab(const char* label, int tab, void (*draw)())
{
    if (ImGui::BeginTabItem(label, nullptr, TabFlags(tab))) {
        draw();
        ImGui::EndTabItem();
    }
}

void OverlayWindow()
{
    if (!s_Ui.m_bWindowPlaced) {
        ImGui::SetNextWindowPos(ImVec2(24.0f, 24.0f));
        ImGui::SetNextWindowSize(ImVec2(620.0f, 560.0f));
        s_Ui.m_bWindowPlaced = true;
    }
    if (ImGui::Begin("Kelvane Debug", &s_Ui.m_bOpen, ImGuiWindowFlags_MenuBar)) {
        if (ImGui::BeginMenuBar()) {
            if (ImGui::BeginMenu("View")) {
                if (ImGui::MenuItem("Dear ImGui demo", nullptr, s_Ui.m_bDemoWindow))
                    s_Ui.m_bDemoWindow = !s_Ui.m_bDemoWindow;
                ImGui::EndMenu();
            }
            ImGui::EndMenuBar();
        }
        if (ImGui::BeginTabBar("##tabs")) {
            OverlayTab("Performance", 0, DebugPanelPerformance);
            OverlayTab("Scenarios", 1, DebugPanelScenario);
            OverlayTab("Save states", 2, DebugPanelStates);
            ModRuntimeDebugTabs(s_Ui.m_szModTab[0] ? s_Ui.m_szModTab : nullptr);
            s_Ui.m_szModTab[0] = '\0';
            OverlayTab("Mods", 3, ModRuntimeDebugPanel);
            ImGui::EndTabBar();
        }
        s_Ui.m_iRequestedTab = -1;
        if (DebugUiStatus()[0])
            ImGui::TextWrapped("%s", DebugUiStatus());
        ImGui::Separator();
        ImGui::TextDisabled("F1 toggles the overlay, the game keeps running behind it.");
    }
    ImGui::End();
    if (s_Ui.m_bDemoWindow)
        ImGui::ShowDemoWindow(&s_Ui.m_bDemoWindow);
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
        OverlayScriptPointer();
        ImGui::NewFrame();
    }
    g_pModLuaFrameDrawList = gameList;
    ModRuntimeHudDraw();
    g_pModLuaFrameDrawList = nullptr;
    ModRuntimeUiDraw();
    TouchControlsDraw();
    if (s_Ui.m_bOpen)
        OverlayWindow();
    ImGui::Render();
    s_Ui.m_bFrameReady = true;
}

void DebugUiRender(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* texture)
{
    if (!s_Ui.m_bInitialised || !s_Ui.m_bReady || !commandBuffer || !texture || !s_Ui.m_bFrameReady)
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
    return s_Ui.m_bReady && (s_Ui.m_bOpen || ModRuntimeWantsUiInput());
}

bool DebugUiWantsKeyboard()
{
    return DebugUiIsOpen() && ImGui::GetIO().WantCaptureKeyboard;
}

void DebugUiSetOpen(bool open)
{
    if (s_Ui.m_bReady)
        s_Ui.m_bOpen = open && DebugUiEnabled();
}

void DebugUiToggle()
{
    if (s_Ui.m_bReady)
        s_Ui.m_bOpen = !s_Ui.m_bOpen && DebugUiEnabled();
}

void DebugUiOpenModTab(const char* modId)
{
    if (s_Ui.m_bReady)
        DebugUiSetOpen(true);
    SDL_strlcpy(s_Ui.m_szModTab, modId ? modId : "", sizeof(s_Ui.m_szModTab));
}

bool DebugUiProcessEvent(const SDL_Event& event)
{
    if (!s_Ui.m_bInitialised || !s_Ui.m_bReady)
        return false;
    const bool keyDown = event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat;
    const bool padDown = event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    const int32_t scancode = keyDown ? int32_t(event.key.scancode) : -1;
    const int32_t button = padDown ? int32_t(event.gbutton.button) : -1;
    if (DebugUiEnabled()) {
        const bool shiftF1 = keyDown && event.key.scancode == SDL_SCANCODE_F1 && (event.key.mod & SDL_KMOD_SHIFT);
        if (shiftF1 || (keyDown && SettingsActionMatchesKey(kDebugMenuAction, scancode)) ||
            (padDown && SettingsActionMatchesGamepad(kDebugMenuAction, button))) {
            DebugUiToggle();
            return true;
        }
    }
    if ((keyDown && SettingsActionMatchesKey(kModInspectorAction, scancode)) ||
        (padDown && SettingsActionMatchesGamepad(kModInspectorAction, button))) {
        ModRuntimeToggleConsole();
        return true;
    }
    ImGui_ImplSDL3_ProcessEvent(&event);
    return false;
}
