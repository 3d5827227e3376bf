/*
 * Turns campaign progress into what the main menu's background shows. Init2 makes three render
 * views, gives the second and third camera a view each, and has SetCurrentLevel fill view 0 with
 * the stage's camera. Cameras are prepared first and activated later: FrameUpdate polls a global
 * variable until it is set, activates them and stops polling. A profile load arrives through
 * Command and runs SetCurrentLevel again, which activates the new camera itself if the variable is
 * already set.
 */
#include "game/gui/menus/mainmenu.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

// Levels 1 to 3 share stage 1 and levels 12 to 14 share stage 6. The value also indexes
// m_StageCameras and m_StageObjects, so both lists must be in stage order.
const int g_iCameraActivationList[15] = {0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6};

namespace {

using RTP::kMember;

const ZRoutineRegistration<CMainMenu> s_MainMenu("ZGROUP_MainMenu", "MainMenu", "ZGROUP", 0x130);

// Each entry points to the one before it and Info starts at s_Cameras, so a property left out of
// this chain cannot be reached from Info.
const RTP::ZPropertyBase s_ThirdRoot = {nullptr, nullptr, 1, kMember<&CMainMenu::m_rThirdCameraRoot>};
const RTP::ZPropertyBase s_Third = {&s_ThirdRoot, nullptr, 1, kMember<&CMainMenu::m_rThirdCamera>};
const RTP::ZPropertyBase s_Stages = {&s_Third, nullptr, 1, kMember<&CMainMenu::m_StageObjects>};
const RTP::ZPropertyBase s_Progress = {&s_Stages, nullptr, 1, kMember<&CMainMenu::m_ProgressObjects>};
const RTP::ZPropertyBase s_SecondRoot = {&s_Progress, nullptr, 1, kMember<&CMainMenu::m_rSecondCameraRoot>};
const RTP::ZPropertyBase s_Second = {&s_SecondRoot, nullptr, 1, kMember<&CMainMenu::m_rSecondCamera>};
const RTP::ZPropertyBase s_Cameras = {&s_Second, nullptr, 1, kMember<&CMainMenu::m_StageCameras>};

constexpr uint32_t kStageCameraFlag = 0x400000;

bool MenuOpenReported()
{
    bool value = false;
    return g_pGlobalCom && g_pGlobalCom->GetVal("bTK3OpenMenuOpenMessageReceived", &value) && value;
}

ZCAMERA* CameraOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

ZRender* MainMenuRender()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

ZSNDOBJ* SceneSoundGeom(const char* value)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(value, &ref) || ref == 0)
        return nullptr;
    // The ref is read as a signed int; going through uint32_t keeps one with the top bit set from
    // being sign-extended where unsigned long has 64 bits.
    ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(ref)));
    return geom && geom->IsA<ZSNDOBJ>() ? static_cast<ZSNDOBJ*>(geom) : nullptr;
}

void StopSceneSound(const char* value)
{
    if (ZSNDOBJ* geom = SceneSoundGeom(value))
        if (ZSoundObject* sound = geom->GetSoundObject())
            ZSoundObject::Destroy(sound);
}

}  // namespace

const RTP::ZPropertyInfo CMainMenu::Info = {&s_Cameras, &ZEventBase::Info, "MainMenu"};

int CMainMenu::GetCurrentLevelNum()
{
    ZLevelLinking* linking = MenuLevelLinking();
    // The first gap counts, not the highest completed level: with 0, 1 and 3 completed the result
    // is 2. Without a campaign record it is 0.
    for (int level = 0; level <= 12; ++level)
        if (!linking || !linking->IsCompleted(level))
            return level;
    return 13;
}

int CMainMenu::ProgressObjectLevel(const char* name)
{
    const char* text = name ? name : "";
    if (const char* bang = std::strchr(text, '!'))
        text = bang + 1;
    return ZLevelLinking::LevelNameToNum(text);
}

void CMainMenu::Init2()
{
    if (g_pEngineData && m_pGeom)
        g_pEngineData->GetSceneCom()->SetVal("rLoadProfileMonitor", int(m_pGeom->GetRef()), eCOMTypeRef);
    for (int i = 0; i < m_StageCameras.Count(); ++i)
        if (ZCAMERA* camera = CameraOf(m_StageCameras[i]))
            camera->DeactivateCam();
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("3dBackgroundCamExists", true, eCOMTypeBool);
    ZRender* render = MainMenuRender();
    if (render) {
        // The views must exist before the AddToView calls below, or the cameras would be set up
        // without joining one.
        for (uint32_t id = 0; id < 3; ++id)
            m_apViews[id] = render->CreateView(id, 1);
        if (m_apViews[0])
            m_apViews[0]->EnablePostfilter();
    }
    if ((m_pSecondCamera = CameraOf(m_rSecondCamera)) != nullptr) {
        m_pSecondCamera->m_lCameraListPrio = 1000;
        m_pSecondCamera->SetCameraRoot(m_rSecondCameraRoot);
        m_pSecondCamera->DeactivateCam();
        m_pSecondCamera->m_lFlags |= 0x298000u;
        AddToView(m_pSecondCamera, 1);
    }
    if ((m_pThirdCamera = CameraOf(m_rThirdCamera)) != nullptr) {
        m_pThirdCamera->m_lCameraListPrio = 1000;
        m_pThirdCamera->SetCameraRoot(m_rThirdCameraRoot);
        m_pThirdCamera->DeactivateCam();
        m_pThirdCamera->m_lFlags |= 0x290000u;
        AddToView(m_pThirdCamera, 2);
    }
    SetCurrentLevel(GetCurrentLevelNum(), true);
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->ClearSuitcase();
}

void CMainMenu::AddToView(ZCAMERA* camera, int view)
{
    ZRender* render = MainMenuRender();
    if (render)
        render->InitCamera(camera);
    if (m_apViews[view])
        m_apViews[view]->AddCamera(camera);
}

void CMainMenu::SetCurrentLevel(int level, bool music)
{
    const int stage = level >= 0 && level < 15 ? g_iCameraActivationList[level] : -1;
    ZCAMERA* next = stage >= 0 && stage < m_StageCameras.Count() ? CameraOf(m_StageCameras[stage]) : nullptr;
    // A stage without a camera of its own keeps the camera shown.
    if (next) {
        ZRender* render = MainMenuRender();
        if (m_pCurrentCamera && render) {
            // The old camera leaves before the next one joins, even when both are the same, so
            // repeated calls don't stack entries. The view may hold it more than once; the guard
            // ends the loop after eight removals.
            render->RemoveCamera(m_pCurrentCamera, 0);
            ZRenderViewBase* view = m_apViews[0];
            for (int guard = 0; view && view->IsCameraInView(m_pCurrentCamera) && guard < 8; ++guard)
                view->RemoveCamera(m_pCurrentCamera);
        }
        m_pCurrentCamera = next;
        m_pCurrentCamera->m_lFlags |= kStageCameraFlag;
        AddToView(m_pCurrentCamera, 0);
        // FrameUpdate activates cameras just once, so one chosen after that has to be activated
        // here.
        if (MenuOpenReported())
            m_pCurrentCamera->ActivateCam();
    }
    m_iStage = stage;
    // Stage -1 (a level outside 0 to 14) matches no index, so all stage objects are hidden.
    for (int i = 0; i < m_StageObjects.Count(); ++i)
        if (ZGEOM* object = ZGEOM::RefToPtr(m_StageObjects[i]))
            object->Hide(i != stage);
    // At level 4 an object for level 5 is shown and one for level 4 is hidden. A name without a
    // level code gives -1 and is hidden at any level from 0 up.
    for (int i = 0; i < m_ProgressObjects.Count(); ++i)
        if (ZGEOM* object = ZGEOM::RefToPtr(m_ProgressObjects[i]))
            object->Hide(!(ProgressObjectLevel(object->GetName()) > level));
    if (!music)
        return;
    if (level == 0) {
        // The old sound has to stop before the variable is redirected: afterwards "TitleMusic"
        // would resolve to the "MariaMusic" object and that sound would be destroyed instead.
        StopSceneSound("TitleMusic");
        if (ZSNDOBJ* maria = SceneSoundGeom("MariaMusic"))
            g_pEngineData->GetSceneCom()->SetVal("TitleMusic", int(maria->GetRef()), eCOMTypeLong);
    } else {
        StopSceneSound("MariaMusic");
    }
}

void CMainMenu::OnProfileLoaded()
{
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->ClearSuitcase();
    SetCurrentLevel(GetCurrentLevelNum(), false);
}

int CMainMenu::Command(unsigned short id, void*)
{
    const unsigned short loaded = g_pEngineData ? g_pEngineData->RegisterZMsg("ProfileLoaded", 0, nullptr, 0) : 0;
    // Without engine data the registered id is 0; the nonzero test keeps message 0 from passing as
    // a profile load.
    if (id != 0 && id == loaded)
        OnProfileLoaded();
    return 0;
}

void CMainMenu::FrameUpdate()
{
    if (!MenuOpenReported())
        return;
    for (ZCAMERA* camera : {m_pCurrentCamera, m_pSecondCamera, m_pThirdCamera})
        if (camera)
            camera->ActivateCam();
    DeactivateFrameUpdate();
}
