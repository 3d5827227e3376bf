// The engine frame: ZEngineDataBase::MainLoop, run by the host's main loop once per frame after
// it stepped the frame time.
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scheduler.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/gamenotify.h"
#include "host/enginerestart.h"
#include "host/input/actionmanager.h"
#include "host/input/sysinputsdl.h"

#include <cmath>
#include <cstdlib>

namespace {

// The default binding of the pause key, registered at program start.
Action::ZStaticBinds EngineDBBinding(Action::eBindsEngineDatabase, "DebugKeys={Pause= tap(kb,pause);};");

void InputUpdate()
{
    if (ZSysInput* input = ZSysInputSDL::Instance())
        input->Update();
}

// The actual time is past AutoExit x 1,024 ticks, truncated. A tick count no clock reaches (or
// an option that is no number) never ends the run; the comparison is made in double so that no
// conversion overflows.
bool AutoExitDue(float seconds, int32_t ticks)
{
    if (seconds == 0.0f || std::isnan(seconds))
        return false;
    return static_cast<double>(ticks) > std::trunc(static_cast<double>(seconds) * 1024.0);
}

bool PausePressed()
{
    static Action::ZHandle s_Pause("Pause");
    return s_Pause.Digital();
}

}  // namespace

void ZEngineDataBase::FrameUpdate()
{
    if (g_pGameData)
        g_pGameData->PreFrameUpdate();
    ZPoolAllocator::CheckAllPools();
    m_EventList.FrameUpdate();
    if (g_pGameData)
        g_pGameData->PostFrameUpdate();
}

void ZEngineDataBase::SoundUpdate()
{
    ZDllSound* sound = g_pSysInterface->m_pSoundModule;
    if (!sound || m_bMovie)
        return;
    if (!m_bPaused && !m_pOnlyUpdateEvent)
        sound->DispatchSoundEvents();
    sound->RenderFrame();
}

void ZEngineDataBase::MainLoop(bool draw)
{
    ZSysInterface* sys = g_pSysInterface;
    if (m_iNoDrawFrames == 0)
        InputUpdate();
    sys->UnlockRefs();
    if (PausePressed())
        m_bPaused = !m_bPaused;
    if (ZDllSound* sound = sys->m_pSoundModule)
        sound->InitFrame();
    if (!m_bFreezeUpdates) {
        EngineGeomControl.UpdateMovedGeoms();
        m_pSaveObject = nullptr;
        if (m_pScheduler)
            m_pScheduler->ScheduleEvents();
        FrameUpdate();
    }
    bool drawThisFrame = draw;
    if (m_iNoDrawFrames > 0) {
        --m_iNoDrawFrames;
        drawThisFrame = false;
        // Where a draw would have begun the scene.
        if (m_bCountUndrawnFrames)
            ++sys->m_lFrameCount;
    }
    if (m_iNoDrawFrames == 0) {
        m_iNoDrawFrames = -1;
        m_bCountUndrawnFrames = false;
        EngineNotifyGameFirstFrameUpdate();
    }
    if (drawThisFrame) {
        for (ZRender* render = sys->m_pRenderList; render; render = render->m_pNext)
            render->Update();
    }
    InputUpdate();
    SoundUpdate();
    sys->LockRefs();
    if (ZEndOfFrameCall* call = m_pEndOfFrameCall) {
        call->Call();
        m_pEndOfFrameCall = nullptr;
    }
    ControlSceneChange();
    // A restart under way ends this run: nothing more of this frame may run.
    if (EngineRestartPending())
        return;
    InputUpdate();
    if (AutoExitDue(sys->m_fAutoExit, sys->m_ActualTime.secs)) {
        sys->m_fAutoExit = 0.0f;
        std::_Exit(0);
    }
}
