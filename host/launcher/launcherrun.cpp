// LauncherRun: the window, GPU device and ImGui context, the start-up screen, the frame loop, and
// closing with or without handing the window to the game.
#include "host/launcher/launcherrun.h"

#include "host/cli.h"
#include "host/configfile.h"
#include "host/gpu/gpudevice.h"
#include "host/input/touchcontrols.h"
#include "host/launcher/launcher.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"
#include "host/settings.h"

#include <SDL3/SDL.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlgpu3.h>

#include <initializer_list>

// The sizes are separate symbols because an array declared without a bound has no sizeof here.
extern const unsigned char kvn_font_inter_medium[];
extern const unsigned kvn_font_inter_medium_size;
extern const unsigned char kvn_font_inter_bold[];
extern const unsigned kvn_font_inter_bold_size;
extern const unsigned char kvn_font_inter_black[];
extern const unsigned kvn_font_inter_black_size;

namespace {

// True from a successful SDL video start until Close. It lets Close(false) skip SDL_QuitSubSystem
// when the video start itself failed.
bool s_bVideoUp = false;

// A font from data the program holds: the atlas must not free it.
ImFont* AddEmbeddedFont(const unsigned char* data, unsigned size, float pixels)
{
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    // The cast only meets ImGui's non-const parameter. `pixels` is the face's reference size, and
    // text can still be drawn at other sizes.
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(data), int(size), pixels, &config);
}

void ApplyStyle()
{
    // This writes the whole colour table, so it has to come before the overrides below; colours
    // not named there keep ImGui's light values.
    ImGui::StyleColorsLight();
    ImGuiStyle& s = ImGui::GetStyle();
    // Matches the 18 pixels at which the medium and bold faces are added in SetUpImGui.
    s.FontSizeBase = 18.0f;
    s.WindowPadding = ImVec2(17, 15);
    s.WindowBorderSize = 0;
    s.ChildRounding = 0;
    s.FramePadding = ImVec2(12, 6);
    s.FrameRounding = 0;
    s.ItemSpacing = ImVec2(8, 7);
    s.CellPadding = ImVec2(8, 3);
    s.ScrollbarSize = 11;
    s.ScrollbarRounding = 0;
    s.GrabRounding = 0;
    s.TabBorderSize = 0;
    ImVec4* c = s.Colors;
    // `paper` is also the clear colour in DrawInto and, as 243, 242, 238, the fade colour in
    // EndScrollList. Changing one alone makes a visible seam.
    const ImVec4 ink(0.043f, 0.043f, 0.047f, 1), red(0.808f, 0.047f, 0.141f, 1), paper(0.953f, 0.949f, 0.933f, 1);
    const ImVec4 rule(0.84f, 0.83f, 0.80f, 1), frame(1, 1, 1, 0.85f), hover(0.88f, 0.87f, 0.84f, 1);
    const ImVec4 title(0.91f, 0.90f, 0.88f, 1);
    for (ImGuiCol i : {ImGuiCol_Text, ImGuiCol_CheckMark, ImGuiCol_SliderGrab, ImGuiCol_TabSelectedOverline, ImGuiCol_NavCursor})
        c[i] = ink;
    c[ImGuiCol_TextDisabled] = ImVec4(0.45f, 0.447f, 0.439f, 1);
    for (ImGuiCol i : {ImGuiCol_WindowBg, ImGuiCol_ChildBg, ImGuiCol_PopupBg})
        c[i] = paper;
    c[ImGuiCol_Border] = c[ImGuiCol_Separator] = rule;
    c[ImGuiCol_FrameBg] = c[ImGuiCol_Tab] = frame;
    c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_ButtonHovered] = c[ImGuiCol_TabHovered] = hover;
    for (ImGuiCol i : {ImGuiCol_FrameBgActive, ImGuiCol_SliderGrabActive, ImGuiCol_ButtonActive, ImGuiCol_Header,
                       ImGuiCol_HeaderActive, ImGuiCol_TabSelected})
        c[i] = red;
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgActive] = c[ImGuiCol_Button] = c[ImGuiCol_TableHeaderBg] = title;
    c[ImGuiCol_HeaderHovered] = ImVec4(0.86f, 0.14f, 0.22f, 1);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = ImVec4(0.04f, 0.04f, 0.05f, 0.35f);
    c[ImGuiCol_TableRowBgAlt] = ImVec4(0, 0, 0, 0.03f);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0.04f, 0.04f, 0.04f, 0.35f);
}

// `format` needs exactly one %s, which takes SDL's error text. The text is logged before Close
// because the SDL calls made there can replace it. The result is always false, so a caller can
// log, clean up and leave in one return statement.
bool Fail(const char* format)
{
    SDL_Log(format, SDL_GetError());
    Close(false);
    return false;
}

// Needs the device, the claimed window and the swapchain format already in the state record. The
// context comes first because the style, the fonts and both backends live in it. On false the
// caller runs Close, which tears down what was made.
bool SetUpImGui(SLauncherState* st)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its layout and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Escape then leaves ImGui's focused item alone instead of clearing it.
    io.ConfigNavEscapeClearFocusItem = false;
    ApplyStyle();
    // The first face added becomes ImGui's default font, so text drawn without choosing a font,
    // such as the body in DrawHelpCard, uses medium.
    AddEmbeddedFont(kvn_font_inter_medium, kvn_font_inter_medium_size, 18.0f);
    ImFont* bold = AddEmbeddedFont(kvn_font_inter_bold, kvn_font_inter_bold_size, 18.0f);
    // The heavy face: Inter's Black weight.
    ImFont* heavy = AddEmbeddedFont(kvn_font_inter_black, kvn_font_inter_black_size, 24.0f);
    LauncherSetRowFonts(bold, heavy);
    auto* window = static_cast<SDL_Window*>(st->m_pWindow);
    if (!ImGui_ImplSDL3_InitForSDLGPU(window))
        return false;
    ImGui_ImplSDLGPU3_InitInfo info;
    info.Device = st->m_pDevice;
    // ImGui's pipeline is built for this format, so it must match the texture DrawInto later
    // renders to.
    info.ColorTargetFormat = st->m_eSwapchainFormat;
    info.MSAASamples = SDL_GPU_SAMPLECOUNT_1;
    if (!ImGui_ImplSDLGPU3_Init(&info))
        return false;
    ImGui_ImplSDLGPU3_CreateDeviceObjects();
    LauncherModelInit(st->m_pDevice, st->m_eSwapchainFormat);
    // Manual mode with an empty list keeps the SDL backend from reading gamepads itself;
    // LauncherFeedGamepad supplies their input in the frame loop.
    ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_Manual, nullptr, 0);
    RefreshGamepads();
    return true;
}

// The launcher's choices from the settings record.
void RestoreChoices()
{
    const SSettingsSDL* s = Settings();
    SQuickStart* q = QuickStart();
    // The upper limit moves with the levels mods add: with a level count of 3 it is 15, so a
    // stored mission of 20 becomes 15 and a stored 0 becomes 1.
    const int maxMission = 12 + ModManagerLevelCount();
    q->m_iMission = s->m_lMission < 1 ? 1 : s->m_lMission > maxMission ? maxMission : s->m_lMission;
    q->m_iDifficulty = s->m_lDifficulty < 0 ? 0 : s->m_lDifficulty > 3 ? 3 : s->m_lDifficulty;
    // The slot indexes the stored loadout texts, so it is brought into 0 to kLoadoutCount - 1
    // before use.
    const int slot = s->m_lLoadoutSlot < 0 ? 0 : s->m_lLoadoutSlot > kLoadoutCount - 1 ? kLoadoutCount - 1 : s->m_lLoadoutSlot;
    LoadoutFromText(s->m_aszLoadouts[slot]);
}

// The acquire can succeed and still give no texture, for example while the window is minimized.
// Drawing is skipped then, but the command buffer is submitted either way, because SDL requires an
// acquired buffer to be finished and forbids cancelling it once it holds a swapchain texture.
void DrawToWindow(SLauncherState* st, SDL_GPUCommandBuffer* cmd)
{
    SDL_GPUTexture* texture = nullptr;
    Uint32 w = 0, h = 0;
    if (SDL_WaitAndAcquireGPUSwapchainTexture(cmd, static_cast<SDL_Window*>(st->m_pWindow), &texture, &w, &h) && texture)
        DrawInto(cmd, ImGui::GetDrawData(), texture, int(w), int(h));
    SDL_SubmitGPUCommandBuffer(cmd);
}

}  // namespace

// Whole records are replaced by fresh ones first, and only then are the fields set that must not
// start at their default. Any value set before this call is lost, so LauncherRun calls it before
// reading the environment.
void LauncherResetForRun()
{
    SLauncherState* st = LauncherState();
    *st = SLauncherState{};
    SDL_SetAtomicInt(&st->m_DialogDone, 0);
    *LauncherScreens() = SLauncherScreens{};
    LauncherScreens()->m_lSelectedMod = -1;
    s_FocusAnim = SFocusAnim{};
    st->m_bSettingsInOptions = false;
    st->m_iCaptureRow = -1;
    st->m_iCaptureColumn = -1;
    // No screen has the number -1, so the first frame's screen differs from the last one.
    st->m_iLastScreen = -1;
    st->m_bRunning = true;
}

// Returns true when the game should start; the window and device have then been handed over. On
// false both are gone. Each early exit after the video start goes through Close(false), directly
// or by way of Fail, so a partial start-up leaves nothing open.
bool LauncherRun()
{
    LauncherResetForRun();
    SLauncherState* st = LauncherState();
    // A variable that is set but empty counts as no capture path. The model-only variable differs:
    // being set at all is enough.
    st->m_pszCapturePath = SDL_getenv("KELVANE_LAUNCHER_CAPTURE");
    if (st->m_pszCapturePath && !*st->m_pszCapturePath)
        st->m_pszCapturePath = nullptr;
    st->m_bModelOnly = SDL_getenv("KELVANE_LAUNCHER_MODEL_ONLY") != nullptr;

    // The driver libraries stay loaded past the device, so what they keep for the process is
    // still theirs at exit.
    GpuPinDriverLibraries();
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO))
        return Fail("launcher: SDL video: %s");
    s_bVideoUp = true;
    st->m_pDevice = GpuCreateDevice();
    if (!st->m_pDevice)
        return Fail("launcher: SDL_CreateGPUDevice: %s");
    SDL_Window* window = GpuCreateWindow();
    if (!window)
        return Fail("launcher: window: %s");
    st->m_pWindow = window;
    // Fail is not used here because Close releases a recorded window from the device, and this one
    // was never claimed. It is destroyed and its pointer cleared first, after the error has been
    // logged.
    if (!SDL_ClaimWindowForGPUDevice(st->m_pDevice, window)) {
        SDL_Log("launcher: window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        st->m_pWindow = nullptr;
        Close(false);
        return false;
    }
    GpuApplyDisplaySettings(st->m_pDevice, window);
    // Read after the claim, since SDL has no swapchain for the window before it, and after the
    // display settings, so that a swapchain change made there is already in the format.
    st->m_eSwapchainFormat = SDL_GetGPUSwapchainTextureFormat(st->m_pDevice, window);
    if (!SetUpImGui(st))
        return Fail("launcher: window: %s");

    // The stored choices go in before LauncherApplyStart, so a mission named for this start
    // replaces the stored one.
    RestoreChoices();
    const SCliOptions* cli = CliOptions();
    LauncherApplyStart(LauncherChooseStart(cli->m_szLauncherScreen, cli->m_szLauncherTab, cli->m_bLauncherRowSet,
                                           cli->m_iLauncherRow, TouchControlsSupported()));
    // When this returns true it has already cleared m_bRunning, so the loop below draws no frame
    // and control goes straight to Close(true).
    const bool autoPlay = LauncherAutoPlay();

    while (st->m_bRunning) {
        LauncherUpdateInputBlock();
        LauncherPumpEvents();
        LauncherApplyDialogResult();
        // A minimized window gets no frame. Events are still pumped before this test, so restoring
        // or closing is noticed, and the 16 ms sleep keeps the loop from spinning.
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
            SDL_Delay(16);
            continue;
        }
        ImGui_ImplSDLGPU3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        // Gamepad input goes in after the backends' new-frame calls and before ImGui::NewFrame, so
        // that ImGui handles it in this same frame.
        LauncherFeedGamepad();
        ImGui::NewFrame();
        DrawFrame();
        ImGui::Render();
        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(st->m_pDevice);
        if (!cmd)
            continue;
        // A capture run shows three frames in the window, with the counter going 0, 1, 2. At 3 the
        // test fails and the fourth frame goes to LauncherCaptureFrame, which ends the run without
        // play.
        if (!st->m_pszCapturePath || st->m_iCapturedFrames < 3) {
            DrawToWindow(st, cmd);
            if (st->m_pszCapturePath)
                ++st->m_iCapturedFrames;
            continue;
        }
        LauncherCaptureFrame(cmd, ImGui::GetDrawData());
        st->m_bRunning = false;
        st->m_bPlay = false;
    }

    // Automated runs leave the stored settings alone here; the "quick" start has already saved
    // them in LauncherAutoPlay.
    if (!st->m_pszCapturePath && !autoPlay)
        SettingsSave();
    const bool play = st->m_bPlay;
    Close(play);
    return play;
}

// Does nothing and returns false when the variable is unset or the game is not available. The
// exact text "quick" arms the quick start; any other value, even an empty one, starts the game
// without it.
bool LauncherAutoPlay()
{
    const char* value = SDL_getenv("KELVANE_LAUNCHER_PLAY");
    if (!value || !PcGameAvailable())
        return false;
    SLauncherState* st = LauncherState();
    if (SDL_strcmp(value, "quick") == 0) {
        SettingsSave();
        QuickStart()->m_bArmed = true;
    } else {
        QuickStart()->m_bArmed = false;
    }
    st->m_bRunning = false;
    st->m_bPlay = true;
    return true;
}

// Works at any stage of start-up, since each resource is checked before release. The order is
// fixed: GPU users first, then the ImGui context, then the window and device.
void Close(bool handOver)
{
    SLauncherState* st = LauncherState();
    if (ImGui::GetCurrentContext()) {
        // The GPU may still be reading buffers and textures of the last frames, which the
        // shutdowns below free.
        if (st->m_pDevice)
            SDL_WaitForGPUIdle(st->m_pDevice);
        LauncherModelShutdown();
        ImGui_ImplSDLGPU3_Shutdown();
        ImGui_ImplSDL3_Shutdown();
        // The context goes after both backends because they keep their data in it.
        ImGui::DestroyContext();
    } else {
        LauncherModelShutdown();
    }
    // The row fonts belonged to the atlas that went with the context, so the stored pointers are
    // dropped.
    LauncherSetRowFonts(nullptr, nullptr);
    LauncherCloseGamepads();
    auto* window = static_cast<SDL_Window*>(st->m_pWindow);
    if (handOver) {
        // The game's renderer takes both; the video subsystem stays up with them.
        GpuAdoptWindow(st->m_pDevice, window);
    } else {
        // The window leaves the device while both still exist; destroying either one first would
        // leave nothing valid to release.
        if (window && st->m_pDevice)
            SDL_ReleaseWindowFromGPUDevice(st->m_pDevice, window);
        if (window)
            SDL_DestroyWindow(window);
        if (st->m_pDevice)
            SDL_DestroyGPUDevice(st->m_pDevice);
        if (s_bVideoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Cleared after a handover too, because the window, device and video subsystem are no longer
    // the launcher's. A later Close(false) then cannot release them.
    s_bVideoUp = false;
    st->m_pWindow = nullptr;
    st->m_pDevice = nullptr;
}
