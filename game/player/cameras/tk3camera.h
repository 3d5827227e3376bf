// ZTK3Camera ("ZCAMERA_TK3Camera"): the routine on the main camera that drives the game's view.
// It keeps a stack of camera modes; the top mode's behaviour places the camera every frame, and
// entering and leaving a mode does its side effects (first-person mode of the player, hiding the
// player, the letterbox of the dialog mode, the event camera). Each time a mode is left a
// snapshot of the view is kept, which the next mode's behaviour reads to go on without a jump.
#pragma once

#include "engine/events/basecamera.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

class ZTesker3;
class ZTK3CameraBase;
class ZTK3Camera1stPerson;
class ZTK3CameraConsole;
class ZTK3CameraObservation;
class ZTK3CameraScope;
class ZTK3CameraBinocular;
class ZTK3CameraBullet;
class ZBaseGeom;
class ZTK3CameraClassBase;
namespace Animation {
struct Header;
}

class ZTK3Camera : public ZBaseCamera {
public:
    enum ECameraMode : int32_t {
        eKeep = 0,
        eConsole = 1,
        eFirstPerson = 2,
        eScope = 3,
        eKeyhole = 4,
        eCloset = 5,
        eBullet = 6,
        ePositional = 7,
        eDialog = 8,
        eBinocular = 9,
    };
    static constexpr int kModes = 5;
    static constexpr int kFovs = 5;
    static constexpr int kCuts = 5;

    // The view as it was when a mode was left (mode 0: none left yet in this scene).
    struct SOldCameraData {
        float m_vPos[3] = {};
        float m_mMat[9] = {};
        int32_t m_eCameraMode = 0;
        float m_fAngleYaw = 0.0f;
        float m_fAnglePitch = 0.0f;
        float m_fAngleRoll = 0.0f;
        float m_vPoseOffset[3] = {};
        float m_vCurrentLookAtPoint[3] = {};
    };

    ZTK3Camera();
    ~ZTK3Camera() override;

    bool Is1stPerson() override { return false; }
    // The camera object's world position.
    void GetFocalPos(float* out) override;
    // No offset from the focal point.
    void GetFocalOffset(float* out) override;
    void GetCameraPosition(float* out) override;
    float GetQuality() override { return 0.0f; }

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    // The saved game after the property list: the eight behaviours as nested objects, the
    // snapshot's fields by name and the mode stack.
    void LoadSave(ISerializerStream& stream, bool save) override;
    void Init() override;
    void Init2() override;
    void PostInit2() override;
    void FrameUpdate() override;
    void End() override;
    void ActivateCamera() override;
    void DeactivateCamera() override;
    bool IsActive() const { return m_bCamActive; }

    // The mode stack, top first. The scope needs a right-hand weapon with a "ZTK3WeaponScope"
    // routine and the binoculars need binoculars: without, the push is refused with a line.
    void PushCameraMode(int mode);
    // Pops the top when it is `mode` (0 pops whatever is on top); otherwise nothing happens.
    void PopCameraMode(int mode);
    // Replaces the top (refused as a push).
    void SetCurrentCameraMode(int mode);
    bool CanEnterCameraMode(int mode);
    int GetCameraMode() const { return m_eCameraModeStack[0]; }

    // Makes the behaviour of a mode current (any other value keeps the current one).
    void ActivateCamera(int mode);
    void ActivateCurrentCameraMode();
    void DeactivateCurrentCameraMode();

    // The field of view stack (degrees): five values; a sixth push is refused with a line.
    bool PushCameraFov(float fov);
    void PopCameraFov();

    // Cut points of a camera-bone animation, by key in descending order; a sixth is dropped.
    void InitializeCameraCutsFromCameraBoneAnim(const Animation::Header* header);
    bool AddCameraCut(float key, int32_t kind);
    // The positional camera's cut rule at the animation's current frame: when the lowest cut's
    // key is at or below it, that cut is taken off the list and the camera follows the bone
    // from then on for a kind 7, holds its last transform for any other kind. Answers whether
    // it follows the bone now.
    bool StepPositionalCameraCut(float frame);
    bool m_bPositionalFollowBone = false;

    // Forwarded to the console camera.
    void PushDesiredFocalDistPrc(float f);
    void PopDesiredFocalDistPrc();
    void PushDesiredCameraDist(float d);
    void PopDesiredCameraDist();
    void SetVerticalSpringActive(bool on);
    // Forwarded to the scope camera.
    void BumpPerturbationValue(float x);
    // The scene's overlay camera: an overlay of that type in the game's view (with the main
    // camera's viewport), or none; the kick-back on firing; the sniper overlay the scope chose
    // (only while the scope is up).
    void ActivateOverlay(int type);
    void DeactivateOverlay();
    void BumpOverlayFire();
    unsigned long GetCurrentSniperOverlay();
    void SetCurrentSniperOverlay(unsigned long group);
    // Forwarded to the observation camera.
    void SetObservationMatPos(const float* mat, const float* pos);

    // The dialogue camera between a listener and a speaker, and its switch to the other side
    // when the speaker changes; the listener and speaker are kept (their framing is the dialog
    // behaviour's).
    void SetupDialogCam(ZGEOM* listener, ZGEOM* speaker);
    void SwitchDialogCam();
    // The positional camera follows the camera bone of an actor's running animation: its id is
    // kept as the followed animation and the positional mode is pushed.
    void SetAndActivatePositionalCameraFollowCameraBone(ZGEOM* actor, uint32_t animationId);
    uint32_t GetFollowedAnimationId() const { return m_lCameraBoneAnimValue; }
    // The positional camera at a point looking at another (both in the world), pushed as the
    // current mode; the second form moves it while it is current.
    void SetAndActivatePositionalCamera(const float* position, const float* focus);
    void SetPositionalCameraPos(const float* position, const float* focus);
    float m_vPositionalPos[3] = {};
    float m_vPositionalFocus[3] = {};
    ZGEOMREF m_rDialogListener;
    ZGEOMREF m_rDialogSpeaker;
    ZGEOMREF m_rCameraBoneActor;
    // A second game camera geom the centred scope renders through, in the game's layer-50
    // view; only a game camera geom is taken (anything else clears it).
    void SetScopeCameraClassGeom(ZGEOM* geom);
    ZTK3CameraClassBase* ScopeCameraClassGeom() const;
    ZGEOMREF m_rScopeCameraClassGeom;

    ZGEOM* FollowGeom();
    void GetFocalPoint(float* out, bool flag);
    void GetCameraFocalPoint(float* out);
    // The current behaviour's matrix and position (when active), then the actors inside the
    // camera are marked. The player calls it when it is moved as a group.
    void UpdateCameraPosition(float* mat, float* pos);
    ZTesker3* Tesker() const;
    // The line from the camera along its view to the first thing it meets (10000 at most).
    void CalcCameraCurrentLookAtPoint(float* out);
    // Marks the scene's game actors the camera stands inside (height within 0..200 of their
    // root, less than 30 away on the ground).
    void HandleRemoveActorsFromCameraView(const float* cameraPos);
    static bool IsInsideActor(const float* actorRoot, const float* cameraPos);
    // The letterbox bar height of the dialog mode.
    static float LetterboxBar();

    // Game time in seconds (1/1024-s ticks).
    static float NowSeconds();
    static int32_t NowTicks();
    // Resets the class-wide camera state at every engine restart.
    static void StaticReset();

    // Members, in order.
    SOldCameraData m_OldCameraData;
    ZTK3CameraBase* m_pCurrentCamera = nullptr;
    ZTK3CameraScope* m_pCameraScope = nullptr;
    ZTK3Camera1stPerson* m_pCamera1stPerson = nullptr;
    ZTK3CameraConsole* m_pCameraConsole = nullptr;
    ZTK3CameraObservation* m_pCameraObservation = nullptr;
    ZTK3CameraBullet* m_pCameraBullet = nullptr;
    ZTK3CameraBase* m_pCameraPositional = nullptr;
    ZTK3CameraBase* m_pCameraDialog = nullptr;
    ZTK3CameraBinocular* m_pCameraBinocular = nullptr;
    bool m_bCamActive = false;
    bool m_bReserved = false;
    uint32_t m_lCameraBoneAnimValue = 0;
    ZGEOMREF m_rHiddenLHandItem;
    int32_t m_eCameraModeStack[kModes] = {1, 0, 0, 0, 0};
    int m_nFovs = 0;
    float m_afFovs[kFovs] = {};
    int m_nCuts = 0;
    int32_t m_aCutKinds[kCuts] = {};
    float m_afCutKeys[kCuts] = {};
    uint16_t m_msgCameraModeExit = 0;
    ZGEOM* m_pModeExitListener = nullptr;
    ZBaseGeom* m_pAlwaysDrawn = nullptr;
    float m_fScopeLeftTime = -1.0f;
    uint32_t m_lTracedFrames = 0;

    // One line of the frame trace, when it is on (tk3cameratrace.cpp).
    void TraceFrame();

    // The eight behaviours (each only when missing), and their end.
    void CreateCameras();
    void DeleteCameras();

private:
    ZTK3CameraBase* BehaviourOf(int mode);
    // The camera object's root transform: the behaviour's place, or identity at the origin.
    void PlaceAfterPop(bool wasActive);
    void ExchangeNamed(ISerializerStream& stream);
};
