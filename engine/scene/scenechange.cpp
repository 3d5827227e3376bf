// Scene change: the request placed by LoadScene and UnloadScene and carried out by
// ControlSceneChange at the end of a frame. A load runs at once; leaving a loaded scene ends the
// engine run through the engine restart, and the next run loads the next scene.
//
// The load does not read a scene's files yet: it raises the events through their statuses with
// the game data's load hooks (when game data exists) and marks the scene loaded.
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/scene.h"
#include "engine/sound/dllsound.h"
#include "host/enginerestart.h"
#include "host/sysinterfacesdl.h"

namespace {

// The render objects' last flip and the muting of the sounds join here once they exist.
void DoUnloadScene(ZEngineDataBase& database)
{
    if (g_pRenderDll)
        g_pRenderDll->PopScene();
    if (ZDllSound* sound = g_pSysInterface->m_pSoundModule)
        sound->PopScene();
    EngineGeomControl.Clear();
    database.m_pScene->UnloadDoneNotify();
    g_pSysInterface->LockRefs();
    ZPoolAllocator::ReportHighWaterMarks();
    ZPoolAllocator::ResetAll();
    ZEventBase::m_DefaultStatus = 0;
}

void DoLoadScene(ZEngineDataBase& database)
{
    ZMessageResolver::GetResolvers()->ClearAll();
    database.m_SceneName = database.m_pScene->Name();
    if (g_pGameData)
        g_pGameData->OnLevelChangeBegin();
    database.m_bPaused = false;
    EngineGeomControl.m_bEnabled = false;
    ZMessageResolver::GetResolvers()->ResolveAll();
    database.MarkRunTime();
    EngineGeomControl.m_bEnabled = true;
    if (g_pGameData)
        g_pGameData->OnLevelChangeLoadDone();
    database.Init();
    database.PostInit();
    database.LockMinMax();
    database.PostInit2();
    g_pSysInterface->LockRefs();
    if (g_pGameData)
        g_pGameData->OnLevelChangeFinish();
    database.m_pScene->LoadDoneNotify(nullptr);
    g_pSysInterface->UnlockRefs();
    g_pSysInterface->ResetTime();
}

}  // namespace

float ZEngineDataBase::SetAllocSequencePercent(int status, const char*, float fraction)
{
    if (status == 6)
        return 0.0f;
    if (fraction > m_fLoadProgress + 0.002f)
        m_fLoadProgress = fraction > 1.0f ? 1.0f : fraction;
    return m_fLoadProgress;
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
        DoLoadScene(*this);
        return;
    case ZScene::eUnload:
    case ZScene::eChange: {
        char next[ZScene::kNameSize];
        const char* name = m_pScene->Name();
        int i = 0;
        for (; name[i] && i < ZScene::kNameSize - 1; ++i)
            next[i] = name[i];
        next[i] = '\0';
        DoUnloadScene(*this);
        g_lDemoTimeOutMS = 0;
        NukeAndRestart(next);
        return;
    }
    }
}
