// ZWINDOWS: the window manager, root group of a scene's GUI. It keeps the stack of open windows,
// the focused control with its pulsing alpha, the routing of window messages up the group
// parents and to subscribers, a five-entry queue of user events delivered to the focused
// control once a frame, the mouse position with its pointer and hit test over its cameras, and
// the main 2-D camera's settings. It registers itself under the scene value "rWindows".
#pragma once

#include "engine/foundation/linkreftab.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"

#include <cstdint>

class ZCAMERA;
class ZWINDOW;

// Window messages (one bit each).
enum ZWM_MESSAGE : uint32_t {
    ZWM_COMMAND = 0x1,
    ZWM_MOUSEMOVE = 0x2,
    ZWM_KEYDOWN = 0x4,
    ZWM_REPEAT = 0x8,
    ZWM_KEYUP = 0x10,
    ZWM_FOCUSRECEIVED = 0x20,
    ZWM_FOCUSLOST = 0x40,
    ZWM_CLICK = 0x80,
    ZWM_WINDOWOPEN = 0x100,
    ZWM_WINDOWCLOSE = 0x200,
    ZWM_SLIDERCHANGE = 0x10000,
    ZWM_SCROLLBARCHANGE = 0x80000,
    ZWM_FOCUSCHANGED = 0x100000,
    ZWM_STATECHANGED = 0x200000,
};

// The scene's 2-D display command: -1 none, else shown (non-zero) or not; taken by the window
// manager's next frame update.
extern int g_lShow2D;

class ZWINDOWS : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x100030;
    static constexpr int kInputQueue = 5;
    static constexpr int kMaxMatchingSubscribers = 64;
    static constexpr int kMaxAlphaBackup = 8;
    // A queued value with this bit is a press.
    static constexpr int kPressed = 0x200;

    ZWINDOWS(const char* name, ZBaseGeom* record);
    ~ZWINDOWS() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassFrameUpdate() override;
    ZWINDOWS* GetSystem() override { return this; }

    // Queues code + (value << 16) on the manager; 0 when five are queued. Usable as an input
    // handler (windows is the manager).
    static int OnInput(int code, int value, void* windows);
    // The manager the scene value "rWindows" names, or null.
    static ZWINDOWS* SceneWindows();

    virtual uint8_t Notify(ZWMEVENT* event, ZWINGROUP* target);
    virtual bool NotifySubscribers(ZWMEVENT* event);
    virtual void CheckCommands();
    virtual void SetFocusedControl(ZWINGROUP* control);
    virtual ZWINGROUP* GetFocusedControl() const { return m_pFocused; }
    virtual void ReleaseFocusedControl(ZWINGROUP* control, bool moveToNext);
    virtual void PushWindow(ZWINDOW* window);
    virtual void PushWindow(unsigned long ref);
    virtual void PopWindow();
    // The ref under the mouse (0 none, and always 0 without a pointer geom).
    virtual unsigned long SetMousePos(const float* position);
    virtual void GetMousePos(float* out) const;
    virtual void SetShowMouse(bool show);
    virtual unsigned long UpdateMouse();
    virtual void SetMouseSpeed(float speed) { m_fMouseSpeed = speed; }
    virtual unsigned long SetMousePosition(const float* position) { return SetMousePos(position); }
    virtual void SetMouseDeltaPos(const float* delta);
    virtual unsigned long GetMouseGeom() const { return m_rPointer; }
    virtual void ForceUpdateMouse() { m_bForceMouseUpdate = true; }
    virtual void AddCamera(ZCAMERA* camera);
    virtual void RemoveCamera(ZCAMERA* camera);
    virtual void SetUseZBuffer(bool on);
    virtual bool SetClearScreen(bool on);
    virtual void SetBackColor(int r, int g, int b);
    virtual void SetBackColor(uint32_t colour);
    // Deletes the previous handler geom.
    virtual void SetGfxHandler(ZWINGROUP* handler);
    virtual ZWINGROUP* GetGfxHandler() const { return m_pGfxHandler; }
    virtual bool Notify(uint32_t message, uint32_t data1, uint32_t data2, ZWINGROUP* target);
    virtual void AddSubscriber(uint32_t mask, uint32_t data, ZWINGROUP* group, float priority, bool filterByData);
    virtual void RemoveSubscriber(uint32_t mask, uint32_t data, ZWINGROUP* group);

    // The ref under a point of the 2-D screen through the cameras (the pointer is not needed).
    unsigned long MouseHitAt(const float* position);
    void FadeGroup(uint8_t alpha, ZWINGROUP* group);
    void EnableFade(bool on);
    // One step of the focus pulse; the alpha it gave (-1 when the frame was skipped).
    int UpdateAlpha();
    void BackupAlpha(ZWINGROUP* group);
    void RestoreAlpha(ZWINGROUP* group);
    void InvalidateView() { InvalidatePlacements(); }
    int GetActivateBy(int code) { return m_Input.GetActivatedBy(code); }
    // The resets of a loaded manager without the camera and mouse set-up.
    void LoadInit();
    int QueuedInputs() const { return m_iQueued; }
    int SubscriberCount() const { return m_Subscribers.Count(); }

    // Property accessors.
    static void GetMainCamera(ZWINDOWS& o, ZGEOMREF& value);
    static void SetMainCamera(ZWINDOWS& o, const ZGEOMREF& value);
    static void GetGfxHandlerRef(ZWINDOWS& o, ZGEOMREF& value);
    static void SetGfxHandlerRef(ZWINDOWS& o, const ZGEOMREF& value);

    ZWINGROUP* m_pFocused = nullptr;
    ZCAMERA* m_pMainCamera = nullptr;
    ZGEOMREF m_rPointer = 0;
    float m_vMousePos[2] = {};
    float m_vMouseDelta[2] = {};
    float m_vLastPointerPos[2] = {};
    float m_fMouseSpeed = 1.0f;
    float m_fUIScale = 1.0f;
    LINKSORTREFTAB m_Subscribers{32, 4};
    LINKREFTAB m_WindowStack{8, 0};
    LINKSORTREFTAB m_Cameras{4, 0};
    ZWINGROUP* m_pGfxHandler = nullptr;
    uint32_t m_alQueue[kInputQueue] = {};
    int32_t m_iQueued = 0;
    bool m_bMouseButtonHeld = false;
    bool m_bPointerShown = true;
    bool m_bUseZBuffer = false;
    bool m_bClearScreen = false;
    bool m_bForceMouseUpdate = false;
    ZWINGROUP* m_pMouseCapture = nullptr;
    bool m_b2DShown = true;
    bool m_bFadeOn = true;
    float m_fFadePhase = 0.0f;
    ZWinInput m_Input;
    uint8_t m_anAlphaBackup[kMaxAlphaBackup] = {};
    uint8_t m_nAlphaBackupCount = 0;
    unsigned long m_rLastHit = 0;

    static const RTP::ZPropertyInfo Info;

private:
    // The live top entry of the stack (stale ones removed on the way), or null.
    REF* LiveEntryBefore(REF* entry);
};
