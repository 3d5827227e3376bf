#include "game/gui/menus/missingwindows.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "host/input/sysinput.h"

namespace {

const ZRoutineRegistration<ZNewsPaperMissingCable> s_MissingCable("ZWINGROUP_NewsPaperMissingCable",
                                                                  "NewsPaperMissingCable", "ZWINGROUP", ZEventBase::kCommand);
const ZRoutineRegistration<ZNewsPaperMissingController> s_MissingController("ZWINGROUP_NewsPaperMissingController",
                                                                            "NewsPaperMissingController", "ZWINGROUP",
                                                                            ZEventBase::kCommand);

void ResetInputForMenu()
{
    if (SysInput::instance)
        SysInput::instance->ResetTables(true);
    MenuDisableInput(0.3f);
}

}  // namespace

void ZNewsPaperMissingCable::Init()
{
    if (ZWINGROUP* group = GetGeom())
        group->Hide(true);
}

bool ZNewsPaperMissingCable::OnCommand(uint32_t)
{
    ResetInputForMenu();
    if (ZWINDOWS* windows = GetSystem())
        windows->PopWindow();
    return true;
}

void ZNewsPaperMissingController::Init()
{
    if (ZWINGROUP* group = GetGeom())
        group->Hide(true);
}

bool ZNewsPaperMissingController::OnWindowOpen(uint32_t, bool)
{
    m_bShown = true;
    return false;
}

bool ZNewsPaperMissingController::OnWindowClose(uint32_t, bool)
{
    m_bShown = false;
    return false;
}

void ZNewsPaperMissingController::PushCableWindow()
{
    ZGEOM* cable = GuiSceneGeom("NewsPaperMissingCable");
    ZWINDOWS* windows = GetSystem();
    if (windows && cable && cable->IsA<ZWINDOW>())
        windows->PushWindow(static_cast<ZWINDOW*>(cable));
}

bool ZNewsPaperMissingController::OnKeyPress(uint32_t key)
{
    if (key != ZW_START)
        return true;
    ZWINDOWS* windows = GetSystem();
    if (SysInput::instance && windows)
        SysInput::instance->SetActiveController(windows->GetActivateBy(ZW_START));
    if (windows)
        windows->PopWindow();
    if (m_bCablePending) {
        PushCableWindow();
        m_bCablePending = false;
    }
    return true;
}

int ZNewsPaperMissingController::Command(unsigned short id, void* data)
{
    const unsigned short cable = g_pEngineData ? g_pEngineData->RegisterZMsg("MissingCable", 0, nullptr, 0) : 0;
    if (cable == 0 || id != cable)
        return CWinEvent<ZWINGROUP>::Command(id, data);
    if (m_bShown)
        m_bCablePending = true;
    else
        PushCableWindow();
    return 0;
}
