/*
 * Drives the program as rounds of launcher, engine run and teardown. SessionLoop opens the game
 * source, maps the game heap and starts the mod runtime, then RunGame runs the engine until no
 * restart is pending. Code called during a run reports back only through flags at file level,
 * which the loop reads once RunGame returns to choose between another round and leaving. Another
 * round needs EndGameSession first, since it undoes the set-up step by step; the final round frees
 * much less.
 */
#include "host/session.h"

#include "engine/foundation/componentlist.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/inifile.h"
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/syspages.h"
#include "engine/foundation/sysmem.h"
#include "engine/render/render.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/objectdump.h"
#include "engine/scene/scene.h"
#include "engine/sound/dllsound.h"
#include "game/actors/hflowdump.h"
#include "game/actors/tk3actordump.h"
#include "game/player/tesker3dump.h"
#include "game/campaign/saveprofile.h"
#include "game/campaign/savesystemfile.h"
#include "host/campaigndump.h"
#include "host/cli.h"
#include "host/disc.h"
#include "host/enginerestart.h"
#include "host/gamedatafactory.h"
#include "host/gpu/renderdllsdl.h"
#include "host/input/sysinputsdl.h"
#include "host/launcher/launcher.h"
#include "host/mods/modmanager.h"
#include "host/mods/modruntime.h"
#include "host/pcdata/pcdata.h"
#include "host/sysfilesdl.h"
#include "host/sysinterfacesdl.h"

#include <SDL3/SDL.h>

bool g_bSLUSBuild = false;

namespace {

constexpr uint32_t kGameHeapPcData = 536870912;   // 512 MiB
constexpr uint32_t kGameHeapConsole = 268435456;  // 256 MiB

// Set by LauncherRequestReturn during a run, or by SessionLoop itself after a failed or sceneless
// run. It is cleared at the head of each round, so a request made before that point is lost.
bool s_bReturnToLauncher = false;
// Outlives its round on purpose: the head of the next round reads it to decide whether the failure
// text is kept, and only then clears it.
bool s_bSceneLoadFailed = false;
bool s_bNoSceneFollows = false;
// Empty until the first failure, as static storage starts zeroed. Longer messages are cut to 319
// characters and stay terminated.
char s_szLastFailure[320];
const char s_szStartCommandLine[] = "@host0:main.ini";

// The end of an engine run, for automated runs that read the debug log.
void LogRunEnd()
{
    if (g_pSysInterface) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "main loop: engine run ended after %u frames, game time %d",
                     MainLoopFramesRun(), int(g_pSysInterface->m_SystemTime.secs));
        // The frame clock stands while the scene is paused (the game time runs on).
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "clock: the frame clock at the end %d",
                     int(g_pSysInterface->m_FrameTime.secs));
        if (const ZRender* render = g_pSysInterface->m_pRenderList)
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "render: %u frames rendered", render->m_lFramesRendered);
    }
    if (g_pEngineData) {
        DumpSceneObjects(*g_pEngineData, "objects at end: ");
        HFlowDumpCrowds(*g_pEngineData, "objects at end: ");
        TK3ActorDumpAtEnd(*g_pEngineData);
        TeskerDumpAtEnd(*g_pEngineData);
    }
    CampaignDumpAtEnd();
}

// PcDataActive picks the size, so PcDataStart has to run before this. On failure the two heap
// globals are left untouched.
bool AllocateGameHeap()
{
    uint32_t size = PcDataActive() ? kGameHeapPcData : kGameHeapConsole;
    // Zero pages from the system: they cost nothing until the heap first uses them.
    uint8_t* heap = SysPagesMap(size);
    if (!heap) {
        SDL_Log("cannot allocate the %u byte game heap", size);
        return false;
    }
    // Address and size belong together: EndGameSession unmaps the pages with exactly this pair.
    g_pPelmarkMem = heap;
    g_lPelmarkMemSize = size;
    return true;
}

}  // namespace

void LauncherRequestReturn()
{
    s_bReturnToLauncher = true;
}

// Only records the failure; SessionLoop acts on it after the run. With "M05_MAIN" and a null
// reason the text becomes "Cannot load M05_MAIN: its data is faulty (the log says where)."
void SessionSceneLoadFailed(const char* scene, const char* reason)
{
    s_bSceneLoadFailed = true;
    SDL_snprintf(s_szLastFailure, sizeof s_szLastFailure, "Cannot load %s: %s.", scene && *scene ? scene : "the scene",
                 reason && *reason ? reason : "its data is faulty (the log says where)");
}

const char* SessionLastFailure()
{
    return s_szLastFailure;
}

void SessionForgetFailure()
{
    s_szLastFailure[0] = '\0';
}

void SessionNoSceneFollows()
{
    s_bNoSceneFollows = true;
}

// The flag is cleared whatever code was read. SessionLoop ignores the returned code, so a bad one
// does not stop a session.
int ReadPS2SystemFile()
{
    int code = ZTK3SavePS2::ReadProductCode(nullptr);
    g_bSLUSBuild = false;
    return code;
}

// Component group 1 is created before the file and system objects and group 0 after them;
// EndGameSession destroys the groups in the opposite order, 0 and then 1.
void Run()
{
    ZComponentGlobalList::Instance().CreateComponents(1);
    // The pointer is not kept here; teardown deletes the file system through g_pSysFile.
    new ZSysFileSDL();
    ZSysInterfaceSDL* system = new ZSysInterfaceSDL(0);
    ZComponentGlobalList::Instance().CreateComponents(0);
    SysInput::Initialize();
    system->Init();
    system->SetProgressBarRect(0.1f, 0.221f, 0.8f, 0.004f);
    system->RunMain(s_szStartCommandLine);
    LogRunEnd();
}

void RunGame()
{
    Run();
    // A loop and not a single test, because the restarted run may itself end with another restart
    // pending. The scene to restart is handed to BackupValues before RestoreAndRestart begins the
    // new run.
    while (EngineRestartPending()) {
        BackupValues(EngineRestartScene());
        RestoreAndRestart(AfterNukeStartScene);
        LogRunEnd();
    }
}

void EndGameSession()
{
    // Read once and tested at each use, so the steps that do not need the interface still run when
    // there is none. The object itself is deleted late, after the modules and the configuration
    // reached through it.
    ZSysInterface* system = g_pSysInterface;
    if (g_pRenderDll && g_pEngineData)
        g_pRenderDll->PopScene();
    ModRuntimeShutdown();
    if (g_pEngineData) {
        // There is no disc streaming to reset yet.
        if (system && system->m_pSoundModule)
            system->m_pSoundModule->PopScene();
        g_pEngineData->FreeSceneMemory();
        g_pEngineData->m_pScene->UnloadDoneNotify();
    }
    DestroyScriptInterfaces();
    if (system) {
        delete system->m_pSoundModule;
        // Cleared at once, so that nothing later in the teardown, the deletion of the interface
        // included, finds a dangling module pointer.
        system->m_pSoundModule = nullptr;
    }
    delete g_pRenderDll;
    g_pRenderDll = nullptr;
    if (system) {
        system->SetEngineData(nullptr);
        delete system->m_pConfiguration;
        system->m_pConfiguration = nullptr;
    }
    SysInput::ShutDown();
    EngineStaticNukes();
    GameStaticNukes();
    ZPoolAllocator::ResetAll();
    // Static members keep their values for the life of the process, so the next session would
    // inherit them without these resets.
    ZGEOM::m_PreferedStatus = 0;
    ZEventBase::m_DefaultStatus = 0;
    delete system;
    delete g_pSysFile;
    g_pSysFile = nullptr;
    RenderShutdownSDL();
    ZComponentGlobalList::Instance().DestroyComponents(0);
    ResetGameStringPool();
    ZComponentGlobalList::Instance().DestroyComponents(1);
    // The pages go only after the objects, both component groups and the string pool: a destructor
    // that touched heap memory after this would fault.
    SysPagesUnmap(g_pPelmarkMem, g_lPelmarkMemSize);
    g_pPelmarkMem = nullptr;
    g_lPelmarkMemSize = 0;
    g_GlobalCom.Clear();
    g_bAddDefaultWeapons = true;
    ResetIniFiles();
}

int SessionLoop(bool skipLauncher)
{
    const SCliOptions* cli = CliOptions();
    bool firstSession = true;
    int exitCode = 0;
    for (;;) {
        s_bReturnToLauncher = false;
        s_bNoSceneFollows = false;
        // The launcher shows why the last run's scene did not load; a new run forgets it.
        if (!s_bSceneLoadFailed)
            SessionForgetFailure();
        s_bSceneLoadFailed = false;
        // With `skipLauncher` set, LauncherRun is not called at all. When it returns false the
        // user has quit, which is exit code 0.
        if (!skipLauncher && !LauncherRun()) {
            exitCode = 0;
            break;
        }
        // The command line's path counts for the first round only; later rounds take what the
        // launcher has chosen.
        const char* source = firstSession && cli->m_szPcInstall[0] ? cli->m_szPcInstall : LauncherGameSource();
        if (!source || !*source) {
            SDL_Log("no PC installation configured; set game.pc_install in kvn.config.json or pass --pc-install");
            exitCode = 1;
            break;
        }
        const char* reason = nullptr;
        if (!DiscOpen(source, &reason)) {
            SDL_Log("cannot open the Ashen Tally PC installation at %s: %s", source, reason ? reason : "");
            exitCode = 1;
            break;
        }
        // Must come before AllocateGameHeap, which asks PcDataActive for the heap size.
        PcDataStart(source);
        ReadPS2SystemFile();
        if (!AllocateGameHeap()) {
            exitCode = 1;
            break;
        }
        g_pGlobalCom = &g_GlobalCom;
        ModRuntimeInit();
        SysInput::StartUp();
        RunGame();
        // Taken before `skipLauncher` is cleared below. Started without the launcher, a scene that
        // fails to load ends the program with 1; started with it, the same failure leads back to
        // the launcher.
        const bool playOnly = skipLauncher && s_bSceneLoadFailed;
        if ((s_bSceneLoadFailed || s_bNoSceneFollows) && !skipLauncher)
            s_bReturnToLauncher = true;
        if (s_bReturnToLauncher) {
            EndGameSession();
        } else {
            // The game data ends with the run; the other engine objects are left to the process's end.
            if (g_pGameDataFactory)
                g_pGameDataFactory->DestroyGameData();
            ModRuntimeShutdown();
            RenderShutdownSDL();
        }
        DiscClose();
        PcZipClose();
        // From the second round on the launcher is shown, even when the first round skipped it.
        skipLauncher = false;
        firstSession = false;
        if (!s_bReturnToLauncher) {
            exitCode = playOnly ? 1 : 0;
            break;
        }
    }
    // Every way out of the loop meets here. The two closes below repeat those of a finished round,
    // because a round that broke off early, for example on a failed heap allocation, has not
    // reached them.
    ModManagerShutdown();
    DiscClose();
    PcZipClose();
    SDL_Quit();
    return exitCode;
}
