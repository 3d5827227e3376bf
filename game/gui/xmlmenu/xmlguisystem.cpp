/*
 * Keeps the stack of open menu windows over the game scene, shows it through its own cameras and
 * passes key, command and slider messages to the elements of the window on top. Init binds the
 * window geom, resources and layer groups, and Init2 must follow it, because SetupCameras may
 * replace a layer group Init chose. Windows stand on one stack but draw in three layers: plain
 * windows, dialogs and TRC windows; a window outranked on its own overlay layer waits in a
 * priority queue. The first ActivateMenu brings the menu up, and the close that empties both stack
 * and queue takes it down. Opens, closes and roll backs requested while m_bDeferring is set are
 * stored and run afterwards by HandleCachedFunctions.
 */
#include "game/gui/xmlmenu/xmlguisystem.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/groupwalkskip.h"
#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/windowinterface.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

constexpr int kSelect = 0x7f;
constexpr uint32_t kCancel = 0x86;
constexpr int kOpenSound = 10;
constexpr int kCloseSound = 13;
constexpr unsigned kMenuClassCalls = 0x110;
constexpr unsigned kFrameClassCall = 0x10;
constexpr uint32_t kSliderMessage = 0x10000;
constexpr float kInputBlockSeconds = 0.3f;
// Render views of the menu cameras; the pools' 3-D views follow from 133.
constexpr uint32_t kBackground3DView = 1;
constexpr uint32_t kBackgroundView = 2;
constexpr uint32_t kMenuView = 3;
// Ids 133 to 176, 44 in all, lie below kDialogView. CameraView looks views up by id, so a pool
// view numbered 177 or 178 would be shared with the dialog or TRC camera.
constexpr int kMenu3DFirstView = 133;
constexpr uint32_t kDialogView = 177;
constexpr uint32_t kTRCView = 178;

// Priorities of 0 or less all count as 0.
int QueuePriority(const IWindowInterface* window)
{
    const int p = window->GetTRCPriority();
    return p > 0 ? p : 0;
}

const ZRoutineRegistration<ZXMLGUISystem> s_Registration("ZWINDOW_ZXMLGUISystem", "ZXMLGUISystem", "ZWINDOW",
                                                          ZEventBase::kCommand);

const RTP::ZPropertyBase s_Font = {nullptr, nullptr, RTP::kSceneStream,
                                   RTP::kAccessor<ZXMLGUISystem::GetFontProperty, ZXMLGUISystem::SetFontProperty>};
// Heads the property chain: Info points here and the first field leads on to s_Font, so a new
// property has to be linked into this chain to be reached from Info.
const RTP::ZPropertyBase s_Resources = {
    &s_Font, nullptr, RTP::kSceneStream,
    RTP::kAccessor<ZXMLGUISystem::GetResourcesProperty, ZXMLGUISystem::SetResourcesProperty>};

ZGEOM* RefGeom(unsigned long ref) { return ref ? ZGEOM::RefToPtr(ref) : nullptr; }

// A child group of a group by name, when it is a window group.
ZWINGROUP* ChildWinGroup(ZGEOM* parent, const char* name)
{
    ZGEOM* geom = parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent)->FindGeom(name) : nullptr;
    return geom && geom->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(geom) : nullptr;
}

// The camera a scene value names.
ZCAMERA* SceneCamera(const char* value)
{
    ZGEOM* geom = GuiSceneGeom(value);
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

// The render view of the id (made when missing) over the whole screen, with the camera.
ZRenderViewBase* CameraView(uint32_t id, ZCAMERA* camera, const float* screen)
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    ZRenderViewBase* view = render ? render->FindView(id) : nullptr;
    if (render && !view)
        view = render->CreateView(id, 1);
    if (!view)
        return nullptr;
    const uint32_t rect[4] = {0, 0, uint32_t(screen[0]), uint32_t(screen[1])};
    view->SetViewport(rect);
    view->AddCamera(camera);
    return view;
}

// The camera's parent group takes no mouse hits, is left out of the walks of enclosing cameras
// and becomes its camera root.
void RootCameraInParent(ZCAMERA* camera)
{
    ZGEOM* parent = camera->ParentGroup();
    if (!parent)
        return;
    parent->m_GeomControl |= ZWINGROUP::kSkipHitTest;
    if (parent->IsA<ZGROUP>())
        static_cast<ZGROUP*>(parent)->SetGroupControl(kGroupWalkSkip, 0);
    camera->SetCameraRoot(parent->GetRef());
}

// One debug line per menu camera found: its view, whether the view shows it, and its clear flags.
void LogCameras(ZCAMERA* const* cameras, bool threeD)
{
    // Row i is paired with cameras[i], and the caller passes m_apCameras, so the rows must stay in
    // the order of the ECamera values.
    static const struct {
        const char* m_szName;
        uint32_t m_lView;
    } kViews[] = {{"BackgroundCam", kBackgroundView}, {"MenuCam", kMenuView}, {"DialogCam", kDialogView},
                  {"TRCCam", kTRCView}};
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    for (size_t i = 0; i < sizeof kViews / sizeof kViews[0]; ++i) {
        if (!cameras[i])
            continue;
        ZRenderViewBase* view = render ? render->FindView(kViews[i].m_lView) : nullptr;
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "menu: camera %s in view %u: %s, flags 0x%x%s", kViews[i].m_szName,
                     unsigned(kViews[i].m_lView), view && view->IsCameraInView(cameras[i]) ? "shown" : "missing",
                     unsigned(cameras[i]->m_lFlags & (ZCAMERA::kFlag200000 | ZCAMERA::kNoClear)),
                     threeD ? ", over a 3-D background" : "");
    }
}

}  // namespace

const RTP::ZPropertyInfo ZXMLGUISystem::Info = {&s_Resources, &ZEventBase::Info, "ZXMLGUISystem"};

void ZXMLGUISystem::GetResourcesProperty(ZXMLGUISystem&, ZGEOMREF&)
{
    RTP::WriteOnlyProperty("the resource group of ZXMLGUISystem");
}

// A ref of 0, or one to a geom that is not a window group, clears the resource group. Init hands
// the group to the resource manager, so a value set after Init does not reach it through there.
void ZXMLGUISystem::SetResourcesProperty(ZXMLGUISystem& o, const ZGEOMREF& value)
{
    ZGEOM* geom = RefGeom(value);
    o.m_pResourceGroup = geom && geom->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(geom) : nullptr;
}

void ZXMLGUISystem::GetFontProperty(ZXMLGUISystem&, ZGEOMREF&)
{
    RTP::WriteOnlyProperty("the font group of ZXMLGUISystem");
}

void ZXMLGUISystem::SetFontProperty(ZXMLGUISystem& o, const ZGEOMREF& value)
{
    ZGEOM* geom = RefGeom(value);
    o.m_pFontGroup = geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

// Without definitions of its own the system takes those of the global game data. It enters itself
// there so that Instance can find it; a system built later on the same definitions takes over that
// entry.
ZXMLGUISystem::ZXMLGUISystem(ZMenuElements* definitions)
    : m_pDefinitions(definitions ? definitions : g_pGameData ? g_pGameData->m_pMenuElements : nullptr),
      m_pResources(new ZResourceManager())
{
    if (m_pDefinitions)
        m_pDefinitions->m_pGUISystem = this;
}

ZXMLGUISystem::~ZXMLGUISystem()
{
    // The entry is cleared only while it still names this system, so that destroying an older
    // system does not unregister a newer one.
    if (m_pDefinitions && m_pDefinitions->m_pGUISystem == this)
        m_pDefinitions->m_pGUISystem = nullptr;
    delete m_pResources;
}

// Looks through the global game data, so a system built on other definitions is not found here.
ZXMLGUISystem* ZXMLGUISystem::Instance()
{
    return g_pGameData && g_pGameData->m_pMenuElements ? g_pGameData->m_pMenuElements->m_pGUISystem : nullptr;
}

ZWINDOWS* ZXMLGUISystem::CurrentSystem()
{
    const ZXMLGUISystem* system = Instance();
    return system ? system->GetSystem() : nullptr;
}

// Reads the first byte of the message data as the flag and leaves it alone when there is no data.
// The camera does not change yet: BringUp applies the flag.
void ZXMLGUISystem::CreateViews(const void* data)
{
    if (data)
        m_bBackgroundClear = *static_cast<const uint8_t*>(data) != 0;
}

// The camera flag has the opposite sense: clearing on means kNoClear off. Without a background
// camera nothing is stored, and Get2DBackgroundCamClear answers false.
void ZXMLGUISystem::Set2DBackgroundCamClear(bool clear)
{
    if (ZCAMERA* camera = m_apCameras[CAM_Background]) {
        if (clear)
            camera->m_lFlags &= ~uint32_t(ZCAMERA::kNoClear);
        else
            camera->m_lFlags |= ZCAMERA::kNoClear;
    }
}

bool ZXMLGUISystem::Get2DBackgroundCamClear() const
{
    const ZCAMERA* camera = m_apCameras[CAM_Background];
    return camera && !(camera->m_lFlags & ZCAMERA::kNoClear);
}

void ZXMLGUISystem::UnPauseSpecificAudio() { MenuUnPauseSpecificAudio(); }

// A window that pauses the engine does so only without a 3-D background; one that does not pause
// resumes the scene only when m_bResume is set. OpenWindow passes false for unpauseMusic because
// it calls UnPauseSpecificAudio itself for any window it finds; CloseWindow passes true.
void ZXMLGUISystem::ApplyEnginePause(const IWindowInterface* window, bool unpauseMusic)
{
    if (window->m_bPauseEngine) {
        if (!m_b3DBackground) {
            MenuPauseScene(true);
            if (unpauseMusic)
                UnPauseSpecificAudio();
        }
    } else if (m_bResume) {
        MenuPauseScene(false);
    }
}

// Pushes the window geom on the window manager's stack. m_bMenuUp records that push, and CloseMenu
// pops only when it is set, so the two must stay paired.
void ZXMLGUISystem::BringUp(bool showMouse)
{
    m_bMenuUp = true;
    ActivateFrameUpdate(true);
    ZWINDOWS* windows = m_pWindow ? GetSystem() : nullptr;
    if (windows) {
        windows->EnableClassCall(kMenuClassCalls);
        windows->PushWindow(m_pWindow);
        windows->AddSubscriber(kSliderMessage, 0, m_pWindow, 10.0f, false);
        // With a gamepad active showMouse is ignored and the pointer stays as it was.
        if (!g_pSysInterface || !g_pSysInterface->m_bGamepadActive)
            windows->SetShowMouse(showMouse);
        windows->EnableFade(true);
    }
    if (!m_b3DBackground)
        MenuPauseScene(true);
    if (windows && windows->m_pMainCamera)
        windows->m_pMainCamera->ActivateCam();
    if (ZCAMERA* background = m_apCameras[CAM_Background]) {
        // The flag is only added here, so a camera that SetupCameras gave kNoClear over a 3-D
        // background keeps it even when m_bBackgroundClear is true.
        if (!m_bBackgroundClear)
            background->m_lFlags |= ZCAMERA::kNoClear;
        background->ActivateCam();
    }
    for (ECamera which : {CAM_Dialog, CAM_Menu, CAM_TRC})
        if (ZCAMERA* camera = m_apCameras[which])
            camera->ActivateCam();
}

void ZXMLGUISystem::CloseMenu()
{
    ZWINDOWS* windows = GetSystem();
    if (windows) {
        windows->m_pMouseCapture = nullptr;
        // Only the window geom this system pushed comes off the window manager's stack.
        if (m_bMenuUp)
            windows->PopWindow();
        // While m_iOtherWindows is not 0 the mouse pointer, the frame class call, the main camera
        // and the menu camera are left as they are. The background, dialog and TRC cameras go down
        // in either case.
        if (m_iOtherWindows == 0) {
            windows->SetShowMouse(false);
            windows->DisableClassCall(kFrameClassCall);
            if (windows->m_pMainCamera)
                windows->m_pMainCamera->DeactivateCam();
            if (ZCAMERA* menu = m_apCameras[CAM_Menu])
                menu->DeactivateCam();
        }
    }
    // Cleared after the pop above has tested it, so a second CloseMenu does not pop again.
    m_bMenuUp = false;
    DeactivateFrameUpdate();
    if (m_bResume) {
        MenuPauseScene(false);
        MenuPlaySound(kOpenSound);
    }
    MenuDestroySound("TraningInfoAmbient");
    for (ECamera which : {CAM_Background, CAM_Dialog, CAM_TRC})
        if (ZCAMERA* camera = m_apCameras[which])
            camera->DeactivateCam();
    MenuDisableInput(kInputBlockSeconds);
}

ZWINDOWS* ZXMLGUISystem::GetSystem() const
{
    return m_pWindow ? m_pWindow->GetSystem() : nullptr;
}

void ZXMLGUISystem::Init()
{
    // Comes first because GetSystem and the layer setup below both go through m_pWindow.
    if (!m_pWindow)
        m_pWindow = GetGeom();
    // The id is given out at run time. Command takes an id of 0 to mean that no message was
    // registered.
    if (g_pEngineData)
        m_nCreateViews = g_pEngineData->RegisterZMsg("CreateViews", 0, nullptr, 0);
    m_pResources->SetupResourceGroups(m_pResourceGroup, m_pFontGroup);
    if (m_pResourceGroup) {
        SetGuiSceneGeom("rResourceGroup", m_pResourceGroup);
        m_pResourceGroup->Hide(true);
    }
    if (m_pDefinitions)
        m_pDefinitions->m_pGUISystem = this;
    if (ZWINDOWS* windows = GetSystem())
        windows->SetShowMouse(false);
    if (g_pEngineData)
        g_pEngineData->m_bPaused = false;
    if (!m_pWindow)
        return;
    ZWINGROUP* dialog = ChildWinGroup(m_pWindow, "Dialog");
    ZWINGROUP* trc = ChildWinGroup(m_pWindow, "TRC");
    // Layer groups come from the resource manager. A missing \"Dialog\" or \"TRC\" child leaves
    // its group null, which PlaceGroup and AddOverlayFrame pass over.
    m_aLayers[LAYER_Windows].m_pGroup = m_pResources->GetWingroup(m_pWindow);
    m_aLayers[LAYER_Dialogs].m_pGroup = dialog ? m_pResources->GetWingroup(dialog) : nullptr;
    m_aLayers[LAYER_TRC].m_pGroup = trc ? m_pResources->GetWingroup(trc) : nullptr;
    ZGEOM* background = m_pWindow->FindGeom("Background");
    m_pResources->m_pBackground = background && background->IsA<ZGROUP>() ? static_cast<ZGROUP*>(background) : nullptr;
    SetGuiSceneGeom("rMenu", m_pWindow);
}

void ZXMLGUISystem::Init2()
{
    if (ZWINDOWS* windows = GetSystem())
        windows->DisableClassCall(kFrameClassCall);
    SetupCameras();
}

// Finds the menu cameras by their scene names, gives them their views and leaves them inactive
// until BringUp. A camera the scene lacks keeps its null entry, which the other methods test for.
void ZXMLGUISystem::SetupCameras()
{
    float screen[2];
    ScreenSize(screen);
    bool exists = false;
    // A true \"3dBackgroundCamExists\" value sets only the flag, and no view is made for it.
    // Otherwise, also when the value is there but false, the scene is searched for the camera
    // itself and its view is set up here.
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("3dBackgroundCamExists", &exists) && exists) {
        m_b3DBackground = true;
    } else if (ZCAMERA* scenery = SceneCamera("3dBackgroundCam")) {
        if (ZRenderViewBase* view = CameraView(kBackground3DView, scenery, screen))
            view->EnablePostfilter();
        m_b3DBackground = true;
    }
    if (ZCAMERA* background = SceneCamera("BackgroundCam")) {
        m_apCameras[CAM_Background] = background;
        CameraView(kBackgroundView, background, screen);
        RootCameraInParent(background);
        background->m_lFlags |= ZCAMERA::kFlag200000;
        if (m_b3DBackground)
            background->m_lFlags |= ZCAMERA::kNoClear;
        background->DeactivateCam();
    }
    m_pResources->CreateMenu3DViews(kMenu3DFirstView);
    if (ZCAMERA* menu = SceneCamera("MenuCam")) {
        m_apCameras[CAM_Menu] = menu;
        CameraView(kMenuView, menu, screen);
        menu->DeactivateCam();
        // With a menu camera, plain windows open directly in the window geom instead of in the
        // group Init took from the resource manager. Running Init afterwards would undo this.
        m_aLayers[LAYER_Windows].m_pGroup = m_pWindow;
    }
    for (ECamera which : {CAM_Dialog, CAM_TRC}) {
        ZCAMERA* camera = SceneCamera(which == CAM_Dialog ? "DialogCam" : "TRCCam");
        if (!camera)
            continue;
        m_apCameras[which] = camera;
        CameraView(which == CAM_Dialog ? kDialogView : kTRCView, camera, screen);
        camera->DeactivateCam();
        RootCameraInParent(camera);
        camera->m_lFlags |= ZCAMERA::kFlag200000 | ZCAMERA::kNoClear;
    }
    ZGEOM* manager = GuiSceneGeom("MenuZWindows");
    if (manager && manager->IsA<ZWINDOWS>())
        static_cast<ZWINDOWS*>(manager)->SetClearScreen(false);
    LogCameras(m_apCameras, m_b3DBackground);
}

int ZXMLGUISystem::Command(unsigned short id, void* data)
{
    // The test against 0 keeps command 0 from being taken for an unregistered message. Window
    // messages go to the base, which reports a handled one in the event's result byte, so 0 is
    // returned for them here.
    if (m_nCreateViews != 0 && id == m_nCreateViews) {
        CreateViews(data);
        return 1;
    }
    CWinEvent<ZWINDOW>::Command(id, data);
    return 0;
}

// Null comes back for a null or empty name, for an unknown one and for a definition that is not a
// window.
IWindowInterface* ZXMLGUISystem::FindWindow(const char* name) const
{
    if (!m_pDefinitions || !name || !*name)
        return nullptr;
    return dynamic_cast<IWindowInterface*>(m_pDefinitions->GetWindow(name));
}

// Takes a plain element index, not a whole control id. An index out of range, such as -1, or a
// definition of another kind gives null.
IGUIElement* ZXMLGUISystem::ElementAt(int index) const
{
    if (!m_pDefinitions || index < 0 || index >= m_pDefinitions->Count() ||
        m_pDefinitions->KindAt(index) != ZMenuElements::GUIBASE_Element)
        return nullptr;
    return dynamic_cast<IGUIElement*>(m_pDefinitions->GetGUIElement(index));
}

// Returns the whole control id, or -1 when no control has the focus. The low 16 bits are the
// element index and the bits above go to Click as a second value: 0x00020005 means element 5 with
// value 2.
int ZXMLGUISystem::FocusedControlId() const
{
    ZWINDOWS* windows = GetSystem();
    ZWINGROUP* focused = windows ? windows->GetFocusedControl() : nullptr;
    if (!focused || !focused->IsA<ZCONTROL>())
        return -1;
    return static_cast<ZCONTROL*>(focused)->GetControlId();
}

void ZXMLGUISystem::ScreenSize(float* size) const
{
    size[0] = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    size[1] = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
}

void ZXMLGUISystem::PlaceGroup(ZWINGROUP* group, const IWindowInterface* window, const float* area) const
{
    if (!group)
        return;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    window->GetTopLeftPos(pos, area);
    group->SetPos(pos);
}

IWindowInterface* ZXMLGUISystem::GetTopWindow()
{
    return m_iWindows > 0 ? m_apWindows[m_iWindows - 1] : nullptr;
}

const IWindowInterface* ZXMLGUISystem::GetTopWindow() const
{
    return m_iWindows > 0 ? m_apWindows[m_iWindows - 1] : nullptr;
}

// TRC is tested first, so a window that answers yes to both questions goes to the TRC layer.
ZXMLGUISystem::EMenuLayer ZXMLGUISystem::GetWindowLayer(const IWindowInterface* window) const
{
    if (window->IsTRC())
        return LAYER_TRC;
    return window->IsDialog() ? LAYER_Dialogs : LAYER_Windows;
}

// Also searches the queue, so a window that waits but is not shown counts as present.
bool ZXMLGUISystem::IsOnStack(const char* name) const
{
    if (!name)
        return false;
    for (int i = 0; i < m_iWindows; ++i)
        if (std::strcmp(m_apWindows[i]->GetName(), name) == 0)
            return true;
    for (int i = 0; i < m_iTRCWindows; ++i)
        if (std::strcmp(m_apTRCWindows[i]->GetName(), name) == 0)
            return true;
    return false;
}

bool ZXMLGUISystem::ActivateMenu(const char* name, bool showMouse)
{
    const bool bringUp = !m_bMenuUp && m_iWindows == 0;
    if (bringUp)
        BringUp(showMouse);
    const bool opened = OpenWindow(name, true, false);
    // A first window that does not exist takes the menu straight down again: nothing would be
    // shown, and nothing would close it.
    if (bringUp && !opened && m_iWindows == 0 && m_iTRCWindows == 0)
        CloseMenu();
    return opened;
}

// Puts the named window on the stack: push covers the top, otherwise the top is replaced, and
// reset empties the stack first. The answer is false for an unknown or refused window, but true
// for one that is merely queued or deferred.
bool ZXMLGUISystem::OpenWindow(const char* name, bool push, bool reset)
{
    // Only one open request is kept, so a later one overwrites it. True is returned here before
    // the name has been looked up.
    if (m_bDeferring) {
        m_bPendingOpen = true;
        m_OpenName = name ? name : "";
        m_bOpenPush = push;
        m_bOpenReset = reset;
        return true;
    }
    if (!m_bReopening)
        m_bOpening = true;
    IWindowInterface* window = FindWindow(name);
    bool opened = window != nullptr;
    IWindowInterface* top = GetTopWindow();
    if (window && push && !reset && m_iWindows == kMaxWindows) {
        // A full stack takes a window only where it takes the place of the top or of a dialog
        // it drops.
        const EMenuLayer layer = GetWindowLayer(window);
        // On a full stack a plain window may open over a dialog, whose slot is given up below. An
        // overlay window may open over one of its own layer, because it then replaces that window
        // or is queued.
        if (layer == LAYER_Windows ? !top->IsDialog() : GetWindowLayer(top) != layer) {
            SDL_Log("menu: window \"%s\" is refused: %d windows are open", name, kMaxWindows);
            window = nullptr;
            opened = false;
        }
    }
    if (window) {
        ApplyEnginePause(window, false);
        MenuPlayOpenSound(kOpenSound);
        UnPauseSpecificAudio();
        MenuDestroySound("TraningInfoDialog");
        const EMenuLayer layer = GetWindowLayer(window);
        bool queued = false;
        if (top && layer == LAYER_Windows) {
            // Focus moves to the menu's own geom before the window that holds the focused control
            // closes.
            SetFocus();
            // A window that rolling back left below is closed already.
            if (top->IsOpen())
                top->CloseWindow(m_pResources, false);
            // A dialog does not stay beneath a plain window. With window A under dialog D, opening
            // W drops D and closes A, which was still open under it; a push gives the stack A, W,
            // and a replace gives W alone.
            if (top->IsDialog()) {
                ChangeLayer(LAYER_Windows);
                --m_iWindows;
                if (m_iWindows > 0)
                    m_apWindows[m_iWindows - 1]->CloseWindow(m_pResources, false);
            }
        } else if (top) {
            // Windows of one overlay layer are not stacked on each other. With priority 2 on top
            // and 5 arriving, the 2 is closed, queued and replaced; with 5 on top and 2 arriving,
            // the 2 is queued and nothing opens; with equal priorities the old one is closed and
            // not queued. A top on another layer stays open and is covered.
            if (GetWindowLayer(top) == layer) {
                if (top->GetTRCPriority() <= window->GetTRCPriority()) {
                    top->CloseWindow(m_pResources, false);
                    if (top->GetTRCPriority() < window->GetTRCPriority())
                        AddTRCWindow(top);
                    push = false;
                } else {
                    AddTRCWindow(window);
                    queued = true;
                }
            }
            MenuHoldMusic(true);
        }
        if (!queued) {
            if (reset) {
                CloseStackedWindows();
                m_apWindows[0] = window;
                m_iWindows = 1;
            } else if (push || m_iWindows == 0) {
                // Replacing on an empty stack pushes: there is no top to replace. Reopening
                // after a roll back keeps the focus the window below had when it was covered:
                // the focus id now is that of a window rolled back over.
                if (m_iWindows > 0 && !m_bReopening)
                    m_aiSavedFocus[m_iWindows - 1] = m_iFocusId;
                // -1 means no focus recorded yet; CloseWindow then restores none.
                m_aiSavedFocus[m_iWindows] = -1;
                m_apWindows[m_iWindows++] = window;
            } else {
                // The window replaced leaves the stack; one on another layer is still open.
                IWindowInterface* replaced = m_apWindows[m_iWindows - 1];
                if (replaced != window && replaced->IsOpen())
                    replaced->CloseWindow(m_pResources, true);
                m_apWindows[m_iWindows - 1] = window;
            }
            // Follows the stack change, because AddOverlayFrame measures the window just under the
            // new top. Comes before the window opens, because moving to a higher layer empties
            // that layer's receive-all list and would drop elements the opening window had added.
            if (m_eLayer != layer)
                ChangeLayer(layer);
            ZWINGROUP* group = m_aLayers[layer].m_pGroup;
            float screen[2];
            ScreenSize(screen);
            PlaceGroup(group, window, screen);
            window->OpenWindow(m_pResources, true, group, true);
            if (ZWINDOWS* windows = GetSystem()) {
                windows->ForceUpdateMouse();
                windows->InvalidateView();
            }
        }
    }
    // Also runs after a refusal or a queued window, so the id matches whatever control has the
    // focus now.
    m_iFocusId = FocusedControlId();
    m_bOpening = false;
    return opened;
}

// Opens a window in the group given without putting it on the stack, so layers, saved focus and
// the closing methods take no account of it.
void ZXMLGUISystem::OpenWindow(IWindowInterface* window, bool push, ZWINGROUP* group)
{
    if (!window)
        return;
    float screen[2];
    ScreenSize(screen);
    PlaceGroup(group, window, screen);
    window->OpenWindow(m_pResources, push, group, true);
}

void ZXMLGUISystem::ChangeLayer(EMenuLayer layer)
{
    if (layer == m_eLayer)
        return;
    // Depends on the order of the EMenuLayer values. Going up lays an overlay on the layer being
    // covered and starts the new layer with an empty receive-all list; going down empties the list
    // of the layer left and takes the overlay off the one returned to.
    if (layer > m_eLayer) {
        AddOverlayFrame(m_aLayers[m_eLayer]);
        ClearRecieveAll(m_aLayers[layer]);
    } else {
        ClearRecieveAll(m_aLayers[m_eLayer]);
        ReleaseOverlayFrame(m_aLayers[layer]);
    }
    m_eLayer = layer;
    // Mouse capture follows the layer, so that its group holds the capture and not that of a
    // covered layer.
    if (ZWINDOWS* windows = GetSystem())
        windows->m_pMouseCapture = m_aLayers[layer].m_pGroup;
}

void ZXMLGUISystem::AddOverlayFrame(SMenuLayer& layer)
{
    if (layer.m_pOverlay || !layer.m_pGroup)
        return;
    float size[2];
    ScreenSize(size);
    // The new window is already on the stack, so index m_iWindows - 2 is the one it covers: with
    // two windows that is m_apWindows[0]. With a single window nothing lies beneath, so the
    // overlay takes the screen size and the group moves to the origin.
    if (m_iWindows >= 2) {
        const IWindowInterface* under = m_apWindows[m_iWindows - 2];
        size[0] = under->m_vSize[0];
        size[1] = under->m_vSize[1];
    } else {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        layer.m_pGroup->SetPos(origin);
    }
    const float at[3] = {0.0f, 0.0f, 0.0f};
    layer.m_pOverlay = m_pResources->GetFrame(at, nullptr, layer.m_pGroup, size, "MenuOverlay*", 1);
}

void ZXMLGUISystem::ReleaseOverlayFrame(SMenuLayer& layer)
{
    if (layer.m_pOverlay)
        m_pResources->ReleaseFrame(layer.m_pOverlay);
    // Must become null, since AddOverlayFrame makes no frame while one is recorded.
    layer.m_pOverlay = nullptr;
}

// Holds at most one window per priority: with 2 and 5 waiting, another 5 takes the slot of the old
// one and the count stays 2. Dialogs wait here as well as TRC windows.
void ZXMLGUISystem::AddTRCWindow(IWindowInterface* window)
{
    for (int i = 0; i < m_iTRCWindows; ++i) {
        if (m_apTRCWindows[i]->GetTRCPriority() == window->GetTRCPriority()) {
            m_apTRCWindows[i] = window;
            return;
        }
    }
    if (m_iTRCWindows == kMaxTRCWindows) {
        SDL_Log("menu: window \"%s\" is not queued: %d wait already", window->GetName(), kMaxTRCWindows);
        return;
    }
    m_apTRCWindows[m_iTRCWindows++] = window;
}

// Takes out the waiting window of highest priority, and among equals the one with the lowest
// index. The last entry fills the gap, so order is not kept: from 1, 4, 2 the 4 is taken and 1, 2
// remain.
IWindowInterface* ZXMLGUISystem::GetNextTRCWindow()
{
    if (m_iTRCWindows == 0)
        return nullptr;
    int best = 0;
    for (int i = 1; i < m_iTRCWindows; ++i)
        if (QueuePriority(m_apTRCWindows[i]) > QueuePriority(m_apTRCWindows[best]))
            best = i;
    IWindowInterface* window = m_apTRCWindows[best];
    m_apTRCWindows[best] = m_apTRCWindows[--m_iTRCWindows];
    m_apTRCWindows[m_iTRCWindows] = nullptr;
    return window;
}

// Closes the top window, or the whole stack when all is set, and then opens the next queued window
// if there is one. While deferring, the request is only stored.
void ZXMLGUISystem::CloseWindow(bool all)
{
    if (m_bDeferring) {
        m_bPendingClose = true;
        m_bCloseAll = all;
        return;
    }
    const bool wasUp = m_iWindows > 0;
    if (m_iWindows > 0) {
        MenuHoldMusic(false);
        IWindowInterface* closed = m_apWindows[m_iWindows - 1];
        closed->CloseWindow(m_pResources, true);
        if (!all) {
            if (m_pDefinitions)
                m_pDefinitions->WindowClosed(closed->GetName());
            --m_iWindows;
            MenuPlaySound(kCloseSound);
            if (m_iWindows > 0) {
                SetFocus();
                IWindowInterface* top = m_apWindows[m_iWindows - 1];
                ChangeLayer(GetWindowLayer(top));
                // A plain window closed the one below when it covered it, so that one has to be
                // opened again. Under a dialog or TRC window it stayed open and needs only a
                // redraw.
                if (!closed->IsDialog() && !closed->IsTRC()) {
                    float screen[2];
                    ScreenSize(screen);
                    PlaceGroup(m_aLayers[LAYER_Windows].m_pGroup, top, screen);
                    top->OpenWindow(m_pResources, false, m_aLayers[LAYER_Windows].m_pGroup, true);
                } else {
                    // Requests raised while the window redraws are held back so the stack cannot
                    // change halfway through this close; they run at the end of the method. Older
                    // requests are dropped first so that they do not run with them.
                    m_bPendingOpen = m_bPendingClose = m_bPendingRollBack = false;
                    m_bDeferring = true;
                    top->Invalidate();
                    m_bDeferring = false;
                }
                ApplyEnginePause(top, true);
                // Returns to the control recorded when this window was covered. The mask reduces
                // the control id to the element index.
                m_iFocusId = m_aiSavedFocus[m_iWindows - 1];
                if (m_iFocusId != -1)
                    if (IGUIElement* element = ElementAt(m_iFocusId & 0xFFFF))
                        element->SetFocus(true);
            }
        } else {
            // When everything closes, the definitions are told of the bottom window only.
            if (m_pDefinitions)
                m_pDefinitions->WindowClosed(m_apWindows[0]->GetName());
            CloseStackedWindows();
            m_iWindows = 0;
            ChangeLayer(LAYER_Windows);
        }
        if (m_iWindows == 0 && closed->IsTRC())
            ChangeLayer(LAYER_Windows);
        if (ZWINDOWS* windows = GetSystem())
            windows->ForceUpdateMouse();
    }
    // Only a menu that is up goes down (a window was shown, or ActivateMenu brought it up): a close
    // on an idle system would pop a window of someone else's from the window manager.
    if ((wasUp || m_bMenuUp) && m_iWindows == 0 && m_iTRCWindows == 0)
        CloseMenu();
    // A waiting window keeps the menu up: with one queued, the test above passes CloseMenu over,
    // and that window opens here even on an empty stack.
    if (IWindowInterface* next = GetNextTRCWindow())
        OpenWindow(next->GetName(), true, false);
    if (m_iWindows > 0)
        HandleCachedFunctions();
}

// Leaves m_iWindows and the stack entries as they are; both callers set the count themselves right
// afterwards.
void ZXMLGUISystem::CloseStackedWindows()
{
    // Windows under a dialog or a message are still open; a window may stand on the stack twice.
    for (int i = m_iWindows - 1; i >= 0; --i)
        if (m_apWindows[i]->IsOpen())
            m_apWindows[i]->CloseWindow(m_pResources, true);
    for (SMenuLayer& layer : m_aLayers) {
        ClearRecieveAll(layer);
        ReleaseOverlayFrame(layer);
    }
}

// A dialog closes at once. Another window first gets the chance to step back from a sub-window,
// and closes only if it had none to leave and allows pop on back.
void ZXMLGUISystem::PopWindow()
{
    IWindowInterface* top = GetTopWindow();
    if (!top)
        return;
    if (top->IsDialog() || (!top->PopSubWindow() && top->m_bPopOnBack))
        CloseWindow(false);
}

// Returns to a window further down the stack. Without next that window is opened again; with next
// the named window opens over it or in its place, depending on reopenNext.
void ZXMLGUISystem::RollBack(const char* target, const char* next, bool reopenNext)
{
    if (m_bDeferring) {
        m_bPendingRollBack = true;
        m_RollBackTarget = target ? target : "";
        m_RollBackNext = next ? next : "";
        m_bRollBackReopen = reopenNext;
        return;
    }
    const bool byMark = !target || !*target;
    int found = -1;
    // Searches from the top down, so the nearest match wins when a window is on the stack twice,
    // and the top itself can match. Without a target the nearest marked window is taken. No match
    // leaves the stack untouched.
    for (int i = m_iWindows - 1; i >= 0 && found < 0; --i) {
        const IWindowInterface* w = m_apWindows[i];
        if (byMark ? w->m_bRollBackMark : std::strcmp(w->GetName(), target) == 0)
            found = i;
    }
    if (found < 0)
        return;
    IWindowInterface* window = m_apWindows[found];
    // Closes the top and then whatever is still open at or above the target. With A, B and dialog
    // D, rolling back to A closes D and B, and stops at A, which was closed when B covered it.
    do {
        IWindowInterface* top = m_apWindows[--m_iWindows];
        top->CloseWindow(m_pResources, true);
        SMenuLayer& layer = m_aLayers[GetWindowLayer(top)];
        ClearRecieveAll(layer);
        ReleaseOverlayFrame(layer);
    } while (m_iWindows - 1 >= found && m_apWindows[m_iWindows - 1]->IsOpen());
    ChangeLayer(LAYER_Windows);
    // Frees the target's own slot too, so that the open below pushes into it.
    m_iWindows = found;
    if (!next) {
        m_bReopening = true;
        OpenWindow(window->GetName(), true, false);
        m_bReopening = false;
        return;
    }
    // From A, B, C with target B and next N, reopenNext gives A, B, N and otherwise A, N. A dialog
    // needs an open window beneath it, so B is really opened first; for another window B just
    // keeps its slot, closed.
    if (reopenNext) {
        const IWindowInterface* nextWindow = FindWindow(next);
        if (nextWindow && nextWindow->IsDialog())
            OpenWindow(window->GetName(), true, false);
        else
            m_iWindows = found + 1;
    }
    OpenWindow(next, true, false);
}

void ZXMLGUISystem::Cancel()
{
    if (IWindowInterface* top = GetTopWindow())
        top->Cancel();
}

// Gives the focus to the menu's own geom, which takes it away from the controls of a window about
// to close or be covered.
void ZXMLGUISystem::SetFocus()
{
    if (ZWINDOWS* windows = GetSystem())
        windows->SetFocusedControl(m_pWindow);
}

IGUIElement* ZXMLGUISystem::GetElementInFocus()
{
    ZWINDOWS* windows = GetSystem();
    ZWINGROUP* focused = windows ? windows->GetFocusedControl() : nullptr;
    if (!focused || !focused->IsA<ZCONTROL>())
        return nullptr;
    const int index = static_cast<ZCONTROL*>(focused)->GetControlId() & 0xFFFF;
    // kNoElement marks a control that belongs to no element.
    return index == kNoElement ? nullptr : ElementAt(index);
}

// Adds to the list of the current layer. A null element, or one more than kMaxRecieveAll, is
// ignored; duplicates are not checked, so an element added twice is clicked twice.
void ZXMLGUISystem::AddRecieveAllInput(IGUIElement* element)
{
    SMenuLayer& layer = m_aLayers[m_eLayer];
    if (element && layer.m_lRecieveAllCount < kMaxRecieveAll)
        layer.m_apRecieveAll[layer.m_lRecieveAllCount++] = element;
}

// Removes the first match in the current layer's list and closes the gap, which keeps the order of
// the rest.
void ZXMLGUISystem::RemoveRecieveAllInput(IGUIElement* element)
{
    SMenuLayer& layer = m_aLayers[m_eLayer];
    for (uint32_t i = 0; i < layer.m_lRecieveAllCount; ++i) {
        if (layer.m_apRecieveAll[i] == element) {
            for (uint32_t j = i + 1; j < layer.m_lRecieveAllCount; ++j)
                layer.m_apRecieveAll[j - 1] = layer.m_apRecieveAll[j];
            --layer.m_lRecieveAllCount;
            return;
        }
    }
}

void ZXMLGUISystem::SendEventToRecieveAll(int event, IGUIElement* except)
{
    const SMenuLayer& layer = m_aLayers[m_eLayer];
    // Works on a copy because a Click may change the list or the layer. The count is fixed as
    // well: an element added on the way misses this event, and one removed still gets it.
    IGUIElement* copy[kMaxRecieveAll];
    const uint32_t count = layer.m_lRecieveAllCount;
    std::memcpy(copy, layer.m_apRecieveAll, sizeof copy);
    for (uint32_t i = 0; i < count; ++i)
        if (copy[i] != except)
            copy[i]->Click(event, 0, this);
}

// Runs stored requests in the fixed order open, close, roll back, whatever order they were made
// in. Each flag is cleared before its call because CloseWindow comes back into this method and
// would otherwise run the same request again.
void ZXMLGUISystem::HandleCachedFunctions()
{
    if (m_bPendingOpen) {
        m_bPendingOpen = false;
        // A copy, since the call may lead to another deferred open that overwrites m_OpenName
        // while the name is in use.
        const zstring name = m_OpenName;
        OpenWindow(name.c_str(), m_bOpenPush, m_bOpenReset);
    }
    if (m_bPendingClose) {
        m_bPendingClose = false;
        CloseWindow(m_bCloseAll);
    }
    if (m_bPendingRollBack) {
        m_bPendingRollBack = false;
        const zstring target = m_RollBackTarget, next = m_RollBackNext;
        // An empty stored name stands for no next window, so RollBack opens the target again.
        RollBack(target.c_str(), next.empty() ? nullptr : next.c_str(), m_bRollBackReopen);
    }
}

// Updates the focused element and the top window with requests deferred, so neither can remove a
// window from the stack while its own update runs. Requests left from before are dropped at the
// start.
void ZXMLGUISystem::FrameUpdate()
{
    m_bPendingOpen = m_bPendingClose = m_bPendingRollBack = false;
    m_bDeferring = true;
    if (IWindowInterface* top = GetTopWindow()) {
        // Stays -1 when no control has the focus, and the window's Update receives it that way.
        int id = FocusedControlId();
        if (id != -1) {
            id &= 0xFFFF;
            if (IGUIElement* element = ElementAt(id))
                element->FocusUpdate();
            m_iFocusId = id;
        }
        top->Update(id);
    }
    m_bDeferring = false;
    HandleCachedFunctions();
}

// Answers false for the cancel key even when it closes a window. Other keys go to the focused
// element, then to the top window, then to the receive-all elements; with no control in focus only
// the last group gets them.
bool ZXMLGUISystem::OnKeyPress(uint32_t key)
{
    if (key == kCancel) {
        if (IWindowInterface* pressed = GetTopWindow()) {
            // The roll-back window and the first pop-on-back are those of the window the key was
            // pressed on; what closes is the window on top once its Cancel has run.
            const zstring target = pressed->m_RollBackWindow;
            const bool popOnBack = pressed->m_bPopOnBack;
            pressed->Cancel();
            // Cancel may have emptied the stack, so the top is read again before anything closes.
            if (IWindowInterface* now = GetTopWindow()) {
                if (target.empty()) {
                    if (popOnBack && (now->IsDialog() || (!now->PopSubWindow() && now->m_bPopOnBack)))
                        CloseWindow(false);
                } else {
                    RollBack(target.c_str(), nullptr, false);
                }
            }
        }
        return false;
    }
    ZWINDOWS* windows = GetSystem();
    ZWINGROUP* focused = windows ? windows->GetFocusedControl() : nullptr;
    if (!focused || !focused->IsA<ZCONTROL>()) {
        SendEventToRecieveAll(int(key), nullptr);
        return false;
    }
    // The id splits in two: 0x00030012 gives element 18 and the value 3 for Click.
    const int controlId = static_cast<ZCONTROL*>(focused)->GetControlId();
    const int index = controlId & 0xFFFF;
    if (index == kNoElement)
        return false;
    if (IGUIElement* element = ElementAt(index)) {
        m_iFocusId = index;
        element->Click(int(key), controlId >> 16, this);
        // Read after the element's Click, which may have opened or closed a window, so the click
        // goes to the window on top now.
        if (IWindowInterface* top = GetTopWindow())
            top->Click(element, int(key), unsigned(controlId >> 16));
        SendEventToRecieveAll(int(key), element);
    }
    return true;
}

// Answers true even when the ref leads to no control or element.
bool ZXMLGUISystem::OnSliderChange(uint32_t controlRef, uint32_t value)
{
    ZGEOM* geom = controlRef ? ZGEOM::RefToPtr(controlRef) : nullptr;
    if (geom && geom->IsA<ZCONTROL>())
        if (IGUIElement* element = ElementAt(static_cast<ZCONTROL*>(geom)->GetControlId()))
            element->SetValue(int(value));
    return true;
}

// Turns a command into a kSelect click. The low half of the code is the element index and the high
// half the value for Click: 0x00010007 clicks element 7 with 1. Without such an element the
// receive-all elements still get the event.
bool ZXMLGUISystem::OnCommand(uint32_t code)
{
    IGUIElement* element = ElementAt(int(code & 0xFFFF));
    const IWindowInterface* top = GetTopWindow();
    if (element)
        element->Click(kSelect, int((code >> 16) & 0xFFFF), this);
    // If the click changed the top window, the receive-all list may belong to the new one, which
    // must not get a click meant for the old.
    if (GetTopWindow() != top)
        return true;
    SendEventToRecieveAll(kSelect, element);
    return true;
}
