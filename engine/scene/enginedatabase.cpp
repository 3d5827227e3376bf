#include "engine/scene/enginedatabase.h"

#include "host/enginerestart.h"
#include "host/sysinterfacesdl.h"

ZEngineDataBase* g_pEngineData = nullptr;

ZEngineDataBase::ZEngineDataBase(const char* sceneName) : m_SceneName(sceneName ? sceneName : "") {}

void ZEngineDataBase::StartUp() {}

void ZEngineDataBase::LoadScene(const char* name)
{
    m_NextScene = name ? name : "";
    m_bSceneChangePending = true;
}

// There is no loaded scene to unload yet: a change goes straight to the restart.
void ZEngineDataBase::ControlSceneChange()
{
    if (!m_bSceneChangePending)
        return;
    m_bSceneChangePending = false;
    g_lDemoTimeOutMS = 0;
    NukeAndRestart(m_NextScene.GetText());
}

void ZEngineDataBase::MainLoop(bool /*render*/) {}

float ZEngineDataBase::SetAllocSequencePercent(int status, const char*, float fraction)
{
    if (status == 6)
        return 0.0f;
    if (fraction > m_fLoadProgress + 0.002f)
        m_fLoadProgress = fraction > 1.0f ? 1.0f : fraction;
    return m_fLoadProgress;
}
