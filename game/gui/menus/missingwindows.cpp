/*
 * Opens and closes the windows for a lost controller and a lost network cable on the window
 * toolkit's stack. Init hides the window's group, and opening it centres the group by its frame
 * and, except for the controller text in one build, fills in the message. The "MissingCable"
 * message arrives at the controller window, which either pushes the cable window at once or notes
 * it in m_bCablePending while m_bShown is set. The Start key then pops the controller window and
 * pushes the waiting cable window. A command on the cable window pops it after resetting the
 * input.
 */
#include "game/gui/menus/missingwindows.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "host/input/sysinput.h"
#include "host/session.h"

namespace {

// Registers the class under its routine name for geoms of kind ZWINGROUP; the constructor of this
// static object does the work before any scene can ask for it.
const ZRoutineRegistration<ZNewsPaperMissingCable> s_MissingCable("ZWINGROUP_NewsPaperMissingCable",
                                                                  "NewsPaperMissingCable", "ZWINGROUP", ZEventBase::kCommand);
const ZRoutineRegistration<ZNewsPaperMissingController> s_MissingController("ZWINGROUP_NewsPaperMissingController",
                                                                            "NewsPaperMissingController", "ZWINGROUP",
                                                                            ZEventBase::kCommand);

using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;

// The property lists are linked back to front: s_CableFrame points at s_CableText, so the list
// that Info starts from gives the frame first and the text second. A new property must be hooked
// into this chain, or it is not reached from Info.
const RTP::ZPropertyBase s_CableText = {nullptr, nullptr, kScene, kMember<&ZNewsPaperMissingCable::m_rText>};
const RTP::ZPropertyBase s_CableFrame = {&s_CableText, nullptr, kScene, kMember<&ZNewsPaperMissingCable::m_rFrame>};
const RTP::ZPropertyBase s_ControllerFrame = {nullptr, nullptr, kScene,
                                              kMember<&ZNewsPaperMissingController::m_rFrame>};

// Run before the cable window is popped, so that the press which dismissed it is less likely to
// act on the menu below.
void ResetInputForMenu()
{
    if (SysInput::instance)
        SysInput::instance->ResetTables(true);
    MenuDisableInput(0.3f);
}

// The text of the key under the prefix, its button markers as glyphs, into the text geom.
void MissingWindowText(ZGEOM* geom, const char* prefix, const char* key)
{
    // Only a character object can take the text; a null geom or one of another class is left alone
    // without a message.
    auto* line = geom ? dynamic_cast<ZCHAROBJ*>(geom) : nullptr;
    if (!line)
        return;
    // Without a resource collection the key itself is shown. With one that returns null for the
    // key, the line becomes empty, so an old text never stays.
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(prefix, key) : key;
    zstring shown;
    // The button markers are turned into glyphs by the game data; without it the text is shown
    // with its markers as they are.
    if (g_pGameData)
        g_pGameData->InsertIconsInText(shown, text ? text : "", false);
    else
        shown = text ? text : "";
    line->SetText(shown.c_str());
}

}  // namespace

const RTP::ZPropertyInfo ZNewsPaperMissingCable::Info = {&s_CableFrame, &ZBaseConRout::Info, "ZNewsPaperMissingCable"};
const RTP::ZPropertyInfo ZNewsPaperMissingController::Info = {&s_ControllerFrame, &ZBaseConRout::Info,
                                                              "ZNewsPaperMissingController"};

void MissingWindowCentre(ZWINGROUP* group, const ZGEOMREF& frame)
{
    // Both the group and a custom frame are needed; if either is missing, the window keeps the
    // position it has.
    ZGEOM* geom = frame ? ZGEOM::RefToPtr(frame) : nullptr;
    auto* custom = geom ? dynamic_cast<ZCUSTOMFRAME*>(geom) : nullptr;
    if (!group || !custom)
        return;
    int w = 0, h = 0;
    custom->GetOuterSize(w, h);
    // Without the system interface a screen of 512 by 448 is assumed. A frame of 300 by 200 then
    // puts the group at (106, 124). A frame larger than the screen gives a negative position, so
    // it overlaps both sides equally.
    const float screenW = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    const float screenH = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    const float at[3] = {(screenW - float(w)) / 2.0f, (screenH - float(h)) / 2.0f, 0.0f};
    group->SetPos(at);
}

void ZNewsPaperMissingCable::Init()
{
    // Hidden until the window is opened through the window system.
    if (ZWINGROUP* group = GetGeom())
        group->Hide(true);
}

bool ZNewsPaperMissingCable::OnWindowOpen(uint32_t, bool)
{
    MissingWindowCentre(GetGeom(), m_rFrame);
    MissingWindowText(m_rText ? ZGEOM::RefToPtr(m_rText) : nullptr, "AllLevels/Interface", "Online/ActionContinue");
    return false;
}

// The command's number is not looked at, and the result is true even when there is no window
// system to pop from.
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
    // With g_bSLUSBuild set, the message keeps the text that the scene gave it; otherwise it is
    // replaced by the localized one.
    if (!g_bSLUSBuild)
        MissingWindowText(GuiSceneGeom("ControllerLossMessage"), "AllLevels/Interface/Dialog", "ControllerLossPS2_SCEE");
    MissingWindowCentre(GetGeom(), m_rFrame);
    // Command reads this flag to decide between opening the cable window now and keeping it for
    // later, so OnWindowClose has to clear it again.
    m_bShown = true;
    return false;
}

bool ZNewsPaperMissingController::OnWindowClose(uint32_t, bool)
{
    m_bShown = false;
    return false;
}

// The window is looked up by name at each call, so no pointer to it is kept between scenes. The
// IsA test is what makes the static_cast below valid.
void ZNewsPaperMissingController::PushCableWindow()
{
    ZGEOM* cable = GuiSceneGeom("NewsPaperMissingCable");
    ZWINDOWS* windows = GetSystem();
    if (windows && cable && cable->IsA<ZWINDOW>())
        windows->PushWindow(static_cast<ZWINDOW*>(cable));
}

bool ZNewsPaperMissingController::OnKeyPress(uint32_t key)
{
    // Returning true for the other keys takes them too, so nothing else gets them while this
    // window is open.
    if (key != ZW_START)
        return true;
    // The device that pressed Start is asked for before the window is popped, while that press is
    // still the current one.
    ZWINDOWS* windows = GetSystem();
    if (SysInput::instance && windows)
        SysInput::instance->SetActiveController(windows->GetActivateBy(ZW_START));
    if (windows)
        windows->PopWindow();
    // Pushed after the pop, so the pop above removes the controller window and not the cable
    // window. The flag holds one request only: several cable messages in the meantime still open
    // one window.
    if (m_bCablePending) {
        PushCableWindow();
        m_bCablePending = false;
    }
    return true;
}

int ZNewsPaperMissingController::Command(unsigned short id, void* data)
{
    // The message number is found by its name at each call. It is 0 without engine data, and the
    // test below keeps an incoming id of 0 from matching that; any id but the cable's goes to the
    // base class.
    const unsigned short cable = g_pEngineData ? g_pEngineData->RegisterZMsg("MissingCable", 0, nullptr, 0) : 0;
    if (cable == 0 || id != cable)
        return CWinEvent<ZWINGROUP>::Command(id, data);
    if (m_bShown)
        m_bCablePending = true;
    else
        PushCableWindow();
    return 0;
}
