// Scene change: the request placed by LoadScene and UnloadScene and carried out by
// ControlSceneChange at the end of a frame (or at once at start-up). A load runs at once;
// leaving a loaded scene ends the engine run through the engine restart, and the next run loads
// the next scene into a fresh engine.
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/sysmem.h"
#include "engine/render/loaderplayer.h"
#include "engine/render/render.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomclassinfo.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/objectdump.h"
#include "engine/scene/scene.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "host/enginerestart.h"
#include "host/gamedatafactory.h"
#include "host/sysinterfacesdl.h"

#include <SDL3/SDL.h>

#include <cstdarg>
#include <cstring>

namespace {

// The .sup file read whole into a buffer at the high end of memory; null (logged) when it is
// missing or reads short. Its contents are not interpreted.
char* ReadSupportFile(ZEngineDataBase& database)
{
    MYSTR name = database.CalcCacheFileName("sup");
    int32_t size = g_pSysFile && *name.GetText() ? g_pSysFile->GetSize(name.GetText(), false) : -1;
    if (size < 0) {
        database.LoadFails("the support file %s is missing", name.GetText());
        return nullptr;
    }
    char* data;
    {
        ZAllocHighScope high;
        data = new char[static_cast<size_t>(size) + 1]();
    }
    // A read of 0 bytes would mean "the whole file": an empty file needs no read.
    if (size > 0 && g_pSysFile->Load(name.GetText(), data, size, 0, false) != size) {
        delete[] data;
        database.LoadFails("the support file %s reads short", name.GetText());
        return nullptr;
    }
    return data;
}

}  // namespace

bool ZEngineDataBase::LoadFails(const char* format, ...)
{
    char reason[512];
    va_list arguments;
    va_start(arguments, format);
    SDL_vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    SDL_Log("scene: cannot load %s: %s", m_SceneName.GetText(), reason);
    SDL_strlcpy(m_szLoadFailure, reason, sizeof m_szLoadFailure);
    m_bLoadFailed = true;
    return false;
}

// The render objects' last flip, the muting of the sounds and the module pops; scene memory is
// not freed here: the restart that follows resets the engine memory as a whole.
void ZEngineDataBase::DoUnloadScene()
{
    ZSysInterface* system = g_pSysInterface;
    if (ZRender* render = system->m_pRenderList) {
        render->Flip();
        render->InvalidateDraw();
    }
    ZDllSound* sound = system->m_pSoundModule;
    if (sound)
        sound->MuteAllWaves(1.0f);
    if (g_pRenderDll)
        g_pRenderDll->PopScene();
    if (sound)
        sound->PopScene();
    EngineGeomControl.Clear();
    m_pScene->UnloadDoneNotify();
    system->LockRefs();
    ZPoolAllocator::ReportHighWaterMarks();
    ZPoolAllocator::ResetAll();
    ZGEOM::m_PreferedStatus = 0;
    ZEventBase::m_DefaultStatus = 0;
}

void ZEngineDataBase::PushValues(ZScene* scene)
{
    scene->m_iMinMaxLock = m_iMinMaxLock;
    m_iMinMaxLock = 0;
    ZMessageResolver::GetResolvers()->ClearAll();
    if (g_pRenderDll)
        g_pRenderDll->PushScene("");
}

MYSTR ZEngineDataBase::ResolveScenePath(const char* name, const char* scenesPath, const char* currentScene)
{
    char path[1024];
    SDL_strlcpy(path, name ? name : "", sizeof(path) - 8);
    const char* scenes = scenesPath ? scenesPath : "";
    if (!std::strchr(path, '.'))
        SDL_strlcat(path, stricmpend(currentScene ? currentScene : "", ".zip") == 0 ? ".zip" : ".gms", sizeof path);
    const size_t scenesLength = std::strlen(scenes);
    char result[1024];
    const char* separator = scenesLength && scenes[scenesLength - 1] == ':' ? "" : "\\";
    if (stricmpend(path, ".gms") == 0) {
        if (!std::strchr(path, ':') && scenesLength && SDL_strncasecmp(path, scenes, scenesLength) != 0)
            SDL_snprintf(result, sizeof result, "%s%s%s", scenes, separator, path);
        else
            SDL_strlcpy(result, path, sizeof result);
    } else {
        if (!std::strchr(path, ':'))
            SDL_snprintf(result, sizeof result, "%s\\%s", scenes, path);
        else
            SDL_strlcpy(result, path, sizeof result);
        if (!std::strchr(result, '.'))
            SDL_strlcat(result, ".gms", sizeof result);
    }
    return MYSTR(result);
}

void ZEngineDataBase::DoLoadScene()
{
    ZSysInterface* system = g_pSysInterface;
    m_bLoadFailed = false;
    m_szLoadFailure[0] = '\0';
    if (g_pGameDataFactory)
        g_pGameDataFactory->CreateGameData();
    PushValues(m_pScene);
    MYSTR scenes = system->ScenesPath();
    MYSTR current = system->DefaultScene();
    m_SceneName = ResolveScenePath(m_pScene->Name(), scenes.GetText(), current.GetText());
    system->m_DefaultScene = g_pSysFile ? g_pSysFile->ConvertFilename(m_SceneName.GetText()) : m_SceneName;
    if (ZDllSound* sound = system->m_pSoundModule)
        sound->PushScene(m_SceneName.GetText());
    if (g_pSysFile)
        g_pSysFile->RemoveAllBigs();
    ZLoader_Sequence_Player::Begin();
    InitAllocSequencePercent();
    SetAllocSequencePercent(0, nullptr, 0.0f);
    if (g_pSysFile)
        g_pSysFile->LoadWholeSceneZip(CalcCacheFileName("zip").GetText());
    SetAllocSequencePercent(0, nullptr, 1.0f);

    char* support = ReadSupportFile(*this);
    bool loaded = false;
    if (support) {
        SetAllocSequencePercent(6, nullptr, 0.0f);
        loaded = AllocSequence(nullptr);
    }
    if (g_pSysFile)
        g_pSysFile->RemoveAllBigs();
    if (loaded) {
        m_pScene->LoadDoneNotify(support);
    } else {
        delete[] support;
        FreeSavedGameBlocks();
        m_bRestoringGame = false;
        // The provider is consumed by a failed load too (a missing .sup ends it before the load
        // sequence runs); a completed load consumed it before its later stages.
        ZLoadGameInfoBase::DestroyInstance();
    }
    system->UnlockRefs();
    ZLoader_Sequence_Player::End();
    system->ResetTime();
    g_lDemoTimeOutMS = 0;
    g_lDemoGameplayTimeOutMS = 0;
    g_lDemoFinalTimeOutMS = 0;
    if (loaded)
        DumpSceneObjects(*this, "objects: ");
}

float g_fDisplayPercentTarget = 0.0f;

namespace {

// The part of the progress bar each phase of the load covers (status 0 to 5).
constexpr float kPhaseRange[6][2] = {{0.0f, 0.1f},  {0.1f, 0.2f},   {0.2f, 0.45f},
                                     {0.45f, 0.99f}, {0.99f, 0.995f}, {0.995f, 1.0f}};

}  // namespace

void ZEngineDataBase::InitAllocSequencePercent()
{
    m_fLoadProgress = 0.0f;
    g_fDisplayPercentTarget = 0.0f;
}

void ZEngineDataBase::EndAllocSequencePercent()
{
    m_fLoadProgress = 0.0f;
}

// The shown progress never moves backwards: a value is taken only when it exceeds the shown one
// by more than 0.002. Status 6 (and any status outside the table) shows nothing.
float ZEngineDataBase::SetAllocSequencePercent(int status, const char*, float fraction)
{
    if (status < 0 || status > 5)
        return 0.0f;
    float lo = kPhaseRange[status][0];
    float hi = kPhaseRange[status][1];
    g_fDisplayPercentTarget = hi;
    float value = lo + (hi - lo) * fraction;
    if (value > m_fLoadProgress + 0.002f) {
        m_fLoadProgress = value;
        ZLoader_Sequence_Player::Set_Progress(value);
    }
    return m_fLoadProgress;
}

bool g_bLoadObjectStep = false;

float ZEngineDataBase::SetObjectStepPercent(int status, float fraction)
{
    g_bLoadObjectStep = true;
    const float shown = SetAllocSequencePercent(status, nullptr, fraction);
    g_bLoadObjectStep = false;
    return shown;
}

void ZEngineDataBase::LoadScene(const char* name)
{
    m_pScene->Load(name);
}

void ZEngineDataBase::UnloadScene()
{
    m_iNoDrawFrames = 2;
    m_pScene->Unload();
}

void ZEngineDataBase::ControlSceneChange()
{
    switch (m_pScene->GetToDo()) {
    case ZScene::eNothing:
        return;
    case ZScene::eLoad:
        DoLoadScene();
        return;
    case ZScene::eUnload:
    case ZScene::eChange: {
        char next[ZScene::kNameSize];
        SDL_strlcpy(next, m_pScene->Name(), sizeof next);
        DoUnloadScene();
        g_lDemoTimeOutMS = 0;
        NukeAndRestart(next);
        return;
    }
    }
}
