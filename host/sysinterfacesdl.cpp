// The desktop system object: its life, one pass of the main loop, the event pump and the
// start-up pass.
#include "host/sysinterfacesdl.h"

#include "engine/foundation/sysfile.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "host/crashreport.h"
#include "host/enginerestart.h"
#include "host/frametiming.h"
#include "host/gpu/renderdllsdl.h"
#include "host/input/inputscript.h"
#include "host/input/sysinputsdl.h"
#include "host/mods/modruntime.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/sound/dllsoundsdl.h"
#include "host/sound/mixerdevice.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

ZSysInterfaceSDL::ZSysInterfaceSDL(int argument) : ZSysInterface(argument)
{
    m_pRenderList = nullptr;
    m_pSoundModule = nullptr;
    m_pEngineData = nullptr;
    g_pRenderDll = nullptr;
    g_pEngineData = nullptr;
    m_bScriptDebugPrint = false;
    m_iHeroControlMode = 1;
    g_pSysInterface = this;
}

ZSysInterfaceSDL::~ZSysInterfaceSDL()
{
    InputScriptDropEvents();   // scripted events of this run never reach the next one
    if (g_pSysInterface == this)
        g_pSysInterface = nullptr;
}

void ZSysInterfaceSDL::Init()
{
    if (!m_bRestart) {
        g_lDemoTimeOutMS = 0;
        g_lDemoGameplayTimeOutMS = 0;
        g_lDemoFinalTimeOutMS = 0;
    }
    m_GameName = "";
    m_bStartUpPending = true;
}

void ZSysInterfaceSDL::PrintStatus(bool /*flag*/)
{
    if (g_pSysFile)
        g_pSysFile->PrintStatus();
}

bool ZSysInterfaceSDL::IsControllerConnected(int port)
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    return input && input->IsControllerConnected(uint8_t(port));
}

void ZSysInterfaceSDL::SetGameName(const char* name)
{
    m_GameName = name ? name : "";
}

void ZSysInterfaceSDL::SetEngineData(ZEngineDataBase* database)
{
    delete m_pEngineData;
    m_pEngineData = database;
    g_pEngineData = database;
}

MYSTR ZSysInterfaceSDL::ConvertFileName(const char* name)
{
    if (!name)
        name = "";
    size_t length = SDL_strlen(name);
    if (length <= 1 || name[1] == ':' || (name[0] == '\\' && name[1] == '\\'))
        return MYSTR(name);
    MYSTR result(m_ProjectPath);
    result += name;
    return result;
}

void ZSysInterfaceSDL::DumpAutoShots() {}

void ZSysInterfaceSDL::RunMain(const char* commandLine)
{
    SetCmdLine(commandLine);
    while (RunMainOnce(true)) {
    }
}

bool ZSysInterfaceSDL::RunMainOnce(bool render)
{
    PumpEvents();
    if (m_bQuit)
        return false;
    if (!m_bStarted) {
        if (!m_bStartUpPending)
            return false;
        m_GameName = "";
        m_bStartUpPending = false;
        if (g_pSysFile)
            g_pSysFile->Restart();
        if (!StartUpMain())
            return false;
        m_bStarted = true;
    }
    NormalMainLoop(render);
    // A scene change that restarts the engine ends this run; the session rebuilds it.
    if (EngineRestartPending())
        return false;
    return !m_bQuit;
}

void ZSysInterfaceSDL::PumpEvents()
{
    const int reload = SettingsFindAction("reload_mods");
    SDL_Event event;
    // SDL's events, then the key events of the input script's last ticks.
    while (SDL_PollEvent(&event) || InputScriptTakeEvent(&event)) {
        if (InputScriptDropsEvent(event))
            continue;
        if (event.type == SDL_EVENT_QUIT) {
            m_bQuit = true;
        } else if (event.type == SDL_EVENT_KEY_DOWN) {
            if (!event.key.repeat && SettingsActionMatchesKey(reload, int32_t(event.key.scancode)))
                ModRuntimeReload();
        } else if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
            if (SettingsActionMatchesGamepad(reload, int32_t(event.gbutton.button)))
                ModRuntimeReload();
        } else if (event.type == SDL_EVENT_AUDIO_DEVICE_ADDED) {
            MixerDeviceEvent(event);
        }
        InputHandleEvent(event);
    }
}

bool ZSysInterfaceSDL::StartUpMain()
{
    MYSTR startScene;
    if (m_bRestart) {
        startScene = m_CmdLine;
    } else {
        if (!ReadCmdLine(m_CmdLine.GetText()))
            return false;
        ParseOptions();
        startScene = m_DefaultScene.Length() ? m_DefaultScene : m_ProjectFile;
    }
    InitConfiguration();
    ResetTime();
    CalcCycSec();

    m_fFramesPerSecond = float(FrameRateSDL());
    ZRenderDllSDL* render = new ZRenderDllSDL();
    g_pRenderDll = render;
    render->Init();
    LoaderSequenceRegisterSDL();
    // The progress bar of the boot and attract scenes waits for the render objects, which do
    // not exist yet.

    // A plain unload restarts the engine with no scene named (a mission completed outside a
    // campaign, a custom level played on its own): there is nothing to load, so the game ends
    // here instead of failing on an empty scene name.
    if (m_bRestart && startScene.Length() == 0) {
        SDL_Log("main loop: the scene was unloaded and no scene follows; the game ends");
        SessionNoSceneFollows();
        return false;
    }
    CrashContextSetScene(startScene.GetText());
    ZEngineDataBase* database = new ZEngineDataBase(startScene.GetText());
    m_pEngineData = database;
    g_pEngineData = database;

    // A deterministic run keeps its sound module: the mixer then runs on the frame clock and opens
    // no device, so the music's play position and its start reports come at the same frames in
    // every run.
    m_pSoundModule = nullptr;
    if (!GetOption("DisableAudio"))
        m_pSoundModule = new ZDllSoundSDL();

    database->StartUp();
    if (database->SceneLoadFailed()) {
        SessionSceneLoadFailed(startScene.GetText(), database->LoadFailure());
        return false;
    }
    ResetTime();
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION,
                 "main loop: start scene \"%s\", project path \"%s\", hero control mode %d%s", startScene.GetText(),
                 m_ProjectPath.GetText(), int(m_iHeroControlMode), m_bRestart ? " (restart)" : "");
    m_lRunning = 1;
    return true;
}
