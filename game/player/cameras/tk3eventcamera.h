// ZTK3CameraEventCameraClass: the player's picture-in-picture event camera. Gameplay events (a
// body found, a sniper shot, a bomb, a fall, a security camera, scripted shots) push short shots
// onto its stack; the newest shot is the one shown and slides into an inset view, and the shot
// below it comes back when it is popped. The stack, the hide count and the shown shot's camera
// are class-wide: a scene has one event camera, and the pushing code reaches it without a geom.
// The scene's event camera geom ("TK3EventCamera") is the camera the inset is drawn through: it
// takes the shown shot's transform and field of view each frame, its view the inset rectangle,
// and its saved game carries the stack.
// The shots' placement is in tk3eventcamerashots.cpp, the saved game in tk3eventcamerasave.cpp.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/player/cameras/tk3cameraclass.h"

#include <cstdint>

class ISerializerStream;

namespace Animation {
class ActiveAnimation;
}

namespace EventCamera {

// One pushed shot; fields in their saved order.
struct SCameraEvent {
    int32_t m_iId = 0;
    ZGEOMREF m_rGeom;   // the subject, held by ref: a subject deleted while shown pops its shot
    ZGEOMREF m_rGeom2;  // the second geom (the body of a dead-body shot, a look-at geom)
    float m_vPosition[3] = {};
    int32_t m_iBoneId = 1023;
    int32_t m_eViewPosition = 0;  // 1 right, 2 bottom
    int32_t m_eType = 0;
    float m_fActivateTime = 0.0f;    // "EventActivateTime", game seconds
    float m_fDeactivateTime = 0.0f;  // "EventDeactivateTime"; 0: none
    float m_fCurDist = 0.0f;
    float m_fAnglePitch = 0.0f;
    float m_fAngleYaw = 0.0f;
    float m_fFov = 0.0f;  // degrees
    bool m_bSecOverlay = false;
    float m_mCamera[9] = {};  // the dead-body shot's held transform
    float m_vCamera[3] = {};
};

}  // namespace EventCamera

// Shown instead of the inset while the game disables it (a debug switch).
extern int g_lDisableEventCamera;
extern float g_fPIPViewSlideInTime;
extern float g_fPIPCameraSlideInTime;
extern float g_fPIPBorderPrcSize;

class ZTK3CameraEventCameraClass : public ZTK3CameraClass {
public:
    static constexpr unsigned kClass = CameraClassIds::kEventCamera;
    static constexpr const char* kGeomName = "TK3EventCamera";

    // The newest event camera geom becomes the scene's; it leaves that place when destroyed.
    ZTK3CameraEventCameraClass(const char* name, ZBaseGeom* record);
    ~ZTK3CameraEventCameraClass() override;

    KVN_GEOM_CLASS_IDENTITY()
    // Clears the view, deactivates the camera, far plane 30000.
    void ClassInit2() override;
    // After a load: the running shot's view comes back.
    void PostClassInit2() override;
    // The camera's own data, then the stack.
    void LoadSave(ISerializerStream& stream, bool save) override;
    // Also kept as the camera's always-drawn geom of its shots.
    void AddAlwaysDrawGeom(ZGEOM* geom) override;
    // The event camera's view is made by the main camera (InitializeViewPostNormalInit).
    void InitializeView() override {}
    // Puts this camera into the game's view (once), after its main camera, deactivated.
    virtual void InitializeViewPostNormalInit();
    // Stores the inset's rectangle in pixels and makes it the camera's share of the view.
    void SetViewPort(int x, int y, int w, int h) override;
    // The camera's place in the view's camera list: after the main camera's.
    static constexpr int32_t kInsetCameraPrio = 100;

    // The scene's event camera geom, null when it has none.
    static ZTK3CameraEventCameraClass* Instance();
    // Puts the shown shot into the geom: transform, field of view, the view's rectangle, and
    // the camera active while a shot shows and the camera is not hidden.
    static void ApplyView();
    static ZGEOMREF m_rInstance;

    // Event kinds (_eEventCameraType).
    enum : int {
        kEventDeadBody = 1,
        kEventSniper = 2,
        kEventTopView = 3,
        kEventFrontView = 4,
        kEventCameraBone = 5,
        kEventAttached = 6,
        kEventAttachedLookAt = 7,
        kEventBomb = 8,
        kEventActorFall = 9,
        kEventSecurityCamera = 10,
        kEventSideView = 11,
    };
    enum : int { kViewRight = 1, kViewBottom = 2 };
    // The camera's flag while a security-camera shot shows.
    static constexpr uint32_t kSecurityCameraFlag = 0x8000000;
    static constexpr int kMaxEvents = 10;

    // A shot for the subject (a geom ref); its id, 0 when refused. geom2 is the second geom,
    // position a point of the shot (null: none), viewPosition 0 for the kind's side.
    static int PushEvent(unsigned long geom, int type, unsigned long geom2 = 0, const float* position = nullptr,
                         int viewPosition = 0)
    {
        return PushEvent(geom, type, nullptr, geom2, position, viewPosition);
    }
    // The same with the animation the shot follows: one whose entry carries the camera bone
    // (kCameraBone) makes the shot ride that bone and end at the animation's last frame.
    static int PushEvent(unsigned long geom, int type, Animation::ActiveAnimation* animation, unsigned long geom2 = 0,
                         const float* position = nullptr, int viewPosition = 0);
    static constexpr int kCameraBone = 57;
    static constexpr int kNoBone = 1023;
    // The animation's end: pops the shot of the id it carries.
    bool CallBackPopEvent(Animation::ActiveAnimation* animation, float frame, float now, unsigned long id);
    static constexpr int kPopEventCallBackId = 11801;
    int AnimCallBackToId(ZAnimCallBack callback) override;
    ZAnimCallBack AnimCallBackFromId(int id) override;
    static int PushEvent(unsigned long geom) { return PushEvent(geom, kEventDeadBody); }
    // Removes the shot of that id (0 and unknown ids do nothing); the next newest shows.
    static void PopEvent(int id);
    static void RemoveAllEvents();
    static void Remove_Existing_EventCam() { RemoveAllEvents(); }
    // The shot of that id shows from another subject from now on.
    static void ModifyCameraPosAttachGeom(int id, unsigned long geom);

    // Nestable hide: hidden while more hides than shows stand.
    static void HideEventCamera();
    static void ShowEventCamera();
    static bool IsHidden() { return m_bHidden; }
    // Whether a shot is shown; a shot whose time is up or whose subject is gone ends here.
    static bool IsEventCameraRunning();
    // True while a shot shows and the camera is not hidden.
    static bool IsShowing() { return m_bRunning && !m_bHidden; }
    // The geom's camera is drawn while it shows a shot.
    bool IsActive() const override { return (m_lFlags & kActive) != 0 && IsShowing(); }
    static int GetCurrentEventCameraType() { return m_nEvents ? m_aEvents[0].m_eType : 0; }
    static int GetEventType(unsigned long) { return 1; }
    // The picture-in-picture switch, stored as the option "PipCamEnabled".
    static void Enable(bool on);
    static bool IsEnabled() { return m_bEnabled; }
    static void SetViewPosition(int position);

    // One frame: the top shot's end rules, its camera and the inset's slide.
    static void FrameUpdate();
    // The top shot's camera (valid while running) and the inset rectangle in pixels.
    static const float* CameraMatrix() { return m_mCamera; }
    static const float* CameraPosition() { return m_vCamera; }
    static const float* ViewRect() { return m_afViewRect; }
    static float Fov() { return m_fFov; }
    // The field of view shots start from and pops restore, in degrees: the scene's event camera
    // geom's own, 67 while the scene has none.
    static float BaseFov();
    static constexpr float kDefaultFov = 67.0f;
    static int Count() { return m_nEvents; }
    static const EventCamera::SCameraEvent* Top() { return m_nEvents ? &m_aEvents[0] : nullptr; }
    static EventCamera::SCameraEvent* Find(int id);
    static int TopId() { return m_nEvents ? m_aEvents[0].m_iId : 0; }
    static unsigned long TopGeom() { return m_nEvents ? m_aEvents[0].m_rGeom.m_rRef : 0; }

    // The saved game: view position, hide count, hidden flag, "StackSize" and the records. A
    // stored size above the stack's is refused with one line and the stack starts empty.
    static void LoadSaveStack(ISerializerStream& stream, bool save);

    // Clears everything (every engine start; "PipCamEnabled" is read again from the option
    // store, where the start-up options put KELVANE_PIP).
    static void StaticReset();

    // The game time in seconds and the frame-rate estimate the refusals use.
    static float Now();
    static int FrameRateEstimate();

    // Class-wide state.
    static EventCamera::SCameraEvent m_aEvents[kMaxEvents];  // newest first
    static int m_nEvents;
    static int m_iNextId;
    static bool m_bRunning;
    static bool m_bEnabled;
    static bool m_bHidden;
    static int m_lHiddenCounter;
    static int m_eViewPosition;
    static float m_fStartTime;
    static float m_fSlideProgress;
    static bool m_bSecOverlay;
    static float m_fFov;
    static float m_afViewRect[4];
    // The subject of a camera-bone shot, drawn whatever the inset's view leaves out
    // ("m_pCameraAddAlwaysDrawGeom").
    static ZGEOMREF m_rAlwaysDrawGeom;
    static float m_mCamera[9];
    static float m_vCamera[3];

private:
    static bool Refused(unsigned long geom, int type);
    static void OnPushEvent(EventCamera::SCameraEvent& event);
    static void ActivateEvent(EventCamera::SCameraEvent& event);
    static void ActivateCamera();
    static void DeactivateCamera();
    static void UpdateCameraPosition(EventCamera::SCameraEvent& event);
    static void UpdateViewportSize();
    // Whether the top shot ends this frame (its time, its subject).
    static bool TopEnds();
};
