// One frame of the main loop, and the attract-mode timers and callbacks.
#include "host/sysinterfacesdl.h"

#include "engine/scene/enginedatabase.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guitrace.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/campaign/saveprofile.h"
#include "host/cli.h"
#include "host/crashreport.h"
#include "host/enginerestart.h"
#include "host/input/sysinputsdl.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/mods/modruntime.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

int32_t g_lDemoTimeOutMS = 0;
int32_t g_lDemoGameplayTimeOutMS = 0;
int32_t g_lDemoFinalTimeOutMS = 0;

namespace {

// The frames run by all engine runs of the process (for the debug line at the end of a run).
uint32_t s_lFramesRun = 0;

bool ContainsNoCase(const char* haystack, const char* needle)
{
    if (!haystack)
        return false;
    size_t n = SDL_strlen(needle);
    for (const char* p = haystack; *p; ++p) {
        if (SDL_strncasecmp(p, needle, n) == 0)
            return true;
    }
    return false;
}

// An attract-mode timer: read once from its engine option (absent: -1).
int32_t ReadTimer(ZSysInterface* system, int32_t* timer, const char* option)
{
    if (*timer == 0) {
        const char* value = nullptr;
        *timer = system->GetOption(option, &value) ? int32_t(SDL_strtol(value ? value : "", nullptr, 10)) : -1;
    }
    return *timer;
}

void ArmTimeout(ZSysInputSDL::FnTimeout callback, int32_t milliseconds)
{
    if (ZSysInputSDL* input = ZSysInputSDL::Instance())
        input->SetTimeoutCallback(callback, milliseconds);
}

// Has the scene database load a scene and carry out the change.
void ChangeScene(const char* scene)
{
    if (!g_pEngineData)
        return;
    g_pEngineData->LoadScene(scene);
    g_pEngineData->ControlSceneChange();
}

}  // namespace

bool ZSysInterfaceSDL::IsGameplayTimeOutAllowed(const char* sceneName)
{
    if (GetOption("DisableAutoIngamePause"))
        return false;
    return ContainsNoCase(sceneName, "_main") || ContainsNoCase(sceneName, "hideout");
}

namespace {

// The frame statistics' main-loop time: the whole iteration, from the safe point on, whichever
// way it ends.
struct SMainLoopTimer {
    uint64_t m_uStart = SDL_GetPerformanceCounter();
    ~SMainLoopTimer()
    {
        static const uint64_t s_lFrequency = SDL_GetPerformanceFrequency();
        const uint64_t elapsed = SDL_GetPerformanceCounter() - m_uStart;
        DebugStatsAddMainLoop(s_lFrequency ? float(double(elapsed) * 1000.0 / double(s_lFrequency)) : 0.0f);
    }
};

}  // namespace

void ZSysInterfaceSDL::NormalMainLoop(bool render)
{
    const SMainLoopTimer timer;
    DebugUiApplyPending();
    if (m_pEngineData) {
        CrashContextSetScene(m_pEngineData->GetSceneName());
        CrashContextSetFrame(m_lFrameCount, double(m_SystemTime.secs >> 10));
    }

    const char* defaultScene = m_DefaultScene.GetText();
    if (g_lDemoFinalTimeOutMS == 0)
        ReadTimer(this, &g_lDemoFinalTimeOutMS, "DemoFinalTimeOut");
    if (g_lDemoGameplayTimeOutMS == 0) {
        ReadTimer(this, &g_lDemoGameplayTimeOutMS, "DemoGameplayTimeOut");
        if (g_lDemoGameplayTimeOutMS > 0 && !GetOption("DisableAutoIngamePause") &&
            (ContainsNoCase(defaultScene, "_main") || ContainsNoCase(defaultScene, "hideout")))
            ArmTimeout(DemoGameplayCallback, g_lDemoGameplayTimeOutMS);
    }
    if (g_lDemoFinalTimeOutMS >= 0 && g_lDemoFinalTimeOutMS < m_SystemTime.secs) {
        ChangeScene("teskerashentally.gms");
        if (EngineRestartPending())
            return;
    }
    if (g_lDemoTimeOutMS == 0) {
        ReadTimer(this, &g_lDemoTimeOutMS, "DemoTimeOut");
        if (g_lDemoTimeOutMS > 0 && ContainsNoCase(defaultScene, "teskeras"))
            ArmTimeout(DemoCallback, g_lDemoTimeOutMS);
    }

    if (!m_lRunning)
        return;
    if (SaveTestFrame())
        return;
    StepFrameTime();
    if (m_FrameTime.secs < 0) {
        if (m_pEngineData)
            ChangeScene(m_pEngineData->GetSceneName());
        return;
    }
    SaveTestFrameStepped();
    if (QuickSaveFrame())
        return;
    SaveProfileFrame();
    CliMenuFrame();
    ModRuntimeFrame();

    if (ZSysInputSDL* input = ZSysInputSDL::Instance())
        input->BeginFrame();
    if (m_pEngineData)
        m_pEngineData->MainLoop(render);
    GuiTraceFrame();
    ++s_lFramesRun;
}

void ZSysInterfaceSDL::DemoCallback()
{
    if (ZSysInputSDL* input = ZSysInputSDL::Instance())
        input->UnSetTimeoutCallback();
    // There is no GUI yet, so no dialog or credits window can hold the attract mode back.
    ChangeScene("attractmode.gms");
}

void ZSysInterfaceSDL::DemoGameplayCallback()
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (input)
        input->UnSetTimeoutCallback();
    ZXMLGUISystem* menus = ZXMLGUISystem::Instance();
    ZGui* gui = ZGui::Instance();
    const bool movie = g_pSysInterface && g_pSysInterface->m_bMoviePlaying;
    if (menus && gui && menus->OpenWindowCount() == 0 && !(gui->m_sUIState & ZGui::kMap) && !movie) {
        // The menu pauses the scene as the GUI's own opening does.
        if (g_pEngineData)
            g_pEngineData->m_bPaused = true;
        gui->MenuOpened(true, ZGui::kMenuIngame);
        menus->ActivateMenu("IngameMenu", true);
        return;
    }
    // Not now: count the idle time again.
    if (input) {
        input->ClearInactiveTime();
        ArmTimeout(DemoGameplayCallback, g_lDemoGameplayTimeOutMS);
    }
}

void DemoGameplayTimeoutArm(bool arm)
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (!input || g_lDemoGameplayTimeOutMS <= 0)
        return;
    if (!arm) {
        input->UnSetTimeoutCallback();
        return;
    }
    auto* system = dynamic_cast<ZSysInterfaceSDL*>(g_pSysInterface);
    if (system && g_pEngineData && system->IsGameplayTimeOutAllowed(g_pEngineData->GetSceneName()))
        ArmTimeout(ZSysInterfaceSDL::DemoGameplayCallback, g_lDemoGameplayTimeOutMS);
}

uint32_t MainLoopFramesRun()
{
    return s_lFramesRun;
}
