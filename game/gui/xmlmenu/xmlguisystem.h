// ZXMLGUISystem: runs the XML menus. It keeps a stack of up to 32 open menu windows spread over
// three layers (windows, dialogs, system messages called TRC windows), queues TRC windows by
// priority, routes keys and commands to the focused element, the top window and the elements
// that take every key, and turns the window changes that windows and elements ask for while it
// updates into one pending request of each kind, run after the update in the order open, close,
// roll back.
//
// It is an event on the menu's root window geom ("ZWINDOW_ZXMLGUISystem"): Init takes the widget
// pools and the layer groups from the scene, Init2 the menu cameras. While menus are shown it
// pauses the scene and its pausable sounds (as each window's PauseEngine says), plays the menu
// sounds and keeps the window geom on the window manager's window stack. The cameras' render views
// are not made yet.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/winevent.h"

#include <cstdint>

class ZFRAME;
class ZMenuElements;
class ZResourceManager;
class ZWINDOW;
class ZWINDOWS;
class ZWINGROUP;
class ZCAMERA;
class ZGROUP;

class ZXMLGUISystem : public CWinEvent<ZWINDOW> {
public:
    enum EMenuLayer { LAYER_Windows = 0, LAYER_Dialogs = 1, LAYER_TRC = 2, kLayers = 3 };
    static constexpr int kMaxWindows = 32;
    static constexpr int kMaxTRCWindows = 4;
    static constexpr int kMaxRecieveAll = 16;
    static constexpr int kNoElement = 5000;

    struct SMenuLayer {
        ZWINGROUP* m_pGroup = nullptr;
        uint32_t m_lRecieveAllCount = 0;
        IGUIElement* m_apRecieveAll[kMaxRecieveAll] = {};
        ZFRAME* m_pOverlay = nullptr;
    };

    // Windows are looked up by name in the given menu definitions (none: the game data's).
    explicit ZXMLGUISystem(ZMenuElements* definitions = nullptr);
    ~ZXMLGUISystem() override;
    ZXMLGUISystem(const ZXMLGUISystem&) = delete;
    ZXMLGUISystem& operator=(const ZXMLGUISystem&) = delete;

    int GetEventPriority() override { return 1; }
    // The pools from the resource and font groups, the layer groups, the background group and the
    // scene values "rResourceGroup" and "rMenu".
    void Init() override;
    // The window manager's frame update goes off; the cameras are set up.
    void Init2() override;
    void CopyData(ZEventBase*) override {}
    // "CreateViews" sets the background-clear flag; the rest as the window-event base.
    int Command(unsigned short id, void* data) override;
    void SetupCameras();

    // The window geom the menus live in and its group of each layer (each may be null); Init takes
    // them from the scene.
    void SetWindow(ZWINDOW* window) { m_pWindow = window; }
    void SetLayerGroup(EMenuLayer layer, ZWINGROUP* group) { m_aLayers[layer].m_pGroup = group; }
    ZWINDOWS* GetSystem() const override;
    // The background, menu, dialog and TRC cameras (each may be null), and whether the scene
    // draws a 3-D background under the menus (the menus then do not pause it).
    enum ECamera { CAM_Background = 0, CAM_Menu = 1, CAM_Dialog = 2, CAM_TRC = 3, kCameras = 4 };
    void SetCamera(ECamera which, ZCAMERA* camera) { m_apCameras[which] = camera; }
    ZCAMERA* Camera(ECamera which) const { return m_apCameras[which]; }
    bool Has3DBackground() const { return m_b3DBackground; }
    void Set3DBackground(bool on) { m_b3DBackground = on; }
    // The "CreateViews" command: the first byte of data, when given, becomes the background-clear
    // flag.
    void CreateViews(const void* data);
    void Set2DBackgroundCamClear(bool clear);
    bool Get2DBackgroundCamClear() const;
    // Clears the pause flag of the music that plays on under the menus.
    void UnPauseSpecificAudio();
    ZResourceManager* GetResources() { return m_pResources; }

    virtual bool ActivateMenu(const char* name, bool showMouse);
    // Opens the window definition called name: push puts it on top, else it replaces the top;
    // reset makes it the only entry. True when the window exists (or the request was recorded).
    virtual bool OpenWindow(const char* name, bool push, bool reset);
    // Opens a given window into a given group without touching the stack.
    virtual void OpenWindow(IWindowInterface* window, bool push, ZWINGROUP* group);
    virtual void CloseWindow(bool all);
    // The back action.
    virtual void PopWindow();
    // Closes windows down to the target (empty: the nearest RollBackMark window) and opens it
    // again, or opens next.
    virtual void RollBack(const char* target, const char* next, bool reopenNext);
    virtual bool IsOnStack(const char* name) const;
    virtual IWindowInterface* GetTopWindow();
    virtual const IWindowInterface* GetTopWindow() const;
    virtual void Cancel();
    EMenuLayer GetWindowLayer(const IWindowInterface* window) const;
    void ChangeLayer(EMenuLayer layer);
    void AddTRCWindow(IWindowInterface* window);
    IWindowInterface* GetNextTRCWindow();
    void AddOverlayFrame(SMenuLayer& layer);
    void ReleaseOverlayFrame(SMenuLayer& layer);
    ZWINGROUP* GetCurrentWindowParent() const { return m_aLayers[m_eLayer].m_pGroup; }
    // No control has the focus: the window geom takes it.
    virtual void SetFocus();
    virtual IGUIElement* GetElementInFocus();
    void AddRecieveAllInput(IGUIElement* element);
    void RemoveRecieveAllInput(IGUIElement* element);
    void SendEventToRecieveAll(int event, IGUIElement* except);
    virtual void AddOtherWindowCount(int delta) { m_iOtherWindows += delta; }

    void FrameUpdate() override;
    bool OnCommand(uint32_t code) override;
    bool OnKeyPress(uint32_t key) override;
    // The element of the control the ref names takes the slider's value.
    bool OnSliderChange(uint32_t controlRef, uint32_t value) override;

    int OpenWindowCount() const { return m_iWindows; }
    IWindowInterface* WindowAt(int i) const { return i >= 0 && i < m_iWindows ? m_apWindows[i] : nullptr; }
    int TRCQueueCount() const { return m_iTRCWindows; }
    const SMenuLayer& Layer(EMenuLayer layer) const { return m_aLayers[layer]; }
    EMenuLayer CurrentLayer() const { return m_eLayer; }
    bool IsOpening() const { return m_bOpening; }
    int FocusId() const { return m_iFocusId; }
    bool m_bResume = true;

    // The GUI system the game data's menu definitions hold, or null.
    static ZXMLGUISystem* Instance();
    // The window manager of that system's window geom, or null.
    static ZWINDOWS* CurrentSystem();

private:
    IWindowInterface* FindWindow(const char* name) const;
    IGUIElement* ElementAt(int index) const;
    // The control id of the window manager's focused control, or -1 when it is not a control.
    int FocusedControlId() const;
    void ClearRecieveAll(SMenuLayer& layer) { layer.m_lRecieveAllCount = 0; }
    void PlaceGroup(ZWINGROUP* group, const IWindowInterface* window, const float* area) const;
    void ScreenSize(float* size) const;
    void HandleCachedFunctions();
    // Closes every window of the stack that is still open and clears what the layers hold (the
    // receive-all lists, the overlay frames); the stack itself is left to the caller.
    void CloseStackedWindows();
    void CloseMenu();
    void BringUp(bool showMouse);
    // The engine pause a shown window asks for.
    void ApplyEnginePause(const IWindowInterface* window, bool unpauseMusic);

    ZMenuElements* m_pDefinitions = nullptr;
    ZResourceManager* m_pResources = nullptr;
    ZWINDOW* m_pWindow = nullptr;
    int m_iFocusId = -1;
    int m_iWindows = 0;
    int m_iOtherWindows = 0;
    IWindowInterface* m_apWindows[kMaxWindows] = {};
    int m_aiSavedFocus[kMaxWindows] = {};
    bool m_bDeferring = false;
    // ActivateMenu brought the menu up (the window geom is on the window manager's stack).
    bool m_bMenuUp = false;
    bool m_bPendingOpen = false;
    zstring m_OpenName;
    bool m_bOpenPush = false;
    bool m_bOpenReset = false;
    bool m_bPendingClose = false;
    bool m_bCloseAll = false;
    bool m_bPendingRollBack = false;
    zstring m_RollBackTarget;
    zstring m_RollBackNext;
    bool m_bRollBackReopen = false;
    SMenuLayer m_aLayers[kLayers];
    EMenuLayer m_eLayer = LAYER_Windows;
    bool m_bOpening = false;
    bool m_bReopening = false;
    IWindowInterface* m_apTRCWindows[kMaxTRCWindows] = {};
    int m_iTRCWindows = 0;
    ZCAMERA* m_apCameras[kCameras] = {};
    bool m_b3DBackground = false;
    bool m_bBackgroundClear = false;
    unsigned short m_nCreateViews = 0;
    // The resource and font groups (scene properties).
    ZWINGROUP* m_pResourceGroup = nullptr;
    ZGROUP* m_pFontGroup = nullptr;

public:
    static void GetResourcesProperty(ZXMLGUISystem& o, ZGEOMREF& value);
    static void SetResourcesProperty(ZXMLGUISystem& o, const ZGEOMREF& value);
    static void GetFontProperty(ZXMLGUISystem& o, ZGEOMREF& value);
    static void SetFontProperty(ZXMLGUISystem& o, const ZGEOMREF& value);
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
};
