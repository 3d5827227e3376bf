// The camera behaviours' common base: ZTK3CameraBaseFunc holds the three angles and the camera
// maths, ZTK3CameraBase adds the pose offset and the way to the controller that owns every
// behaviour. Each camera mode of the controller is served by one behaviour derived from it.
#pragma once

#include "engine/foundation/rtp.h"

#include <cstdint>

class ZCAMERA;
class ZGEOM;
class ZTesker3;
class ZTK3Camera;

// Tunables of the first-person family (degrees for the field of view, units otherwise).
extern int g_i1stPersonFOV;
extern float g_CamFrontBack;
extern float g_CamHeight;
// The look input's scale while zoomed (1 when not), read by the desktop look input (kept with
// the movement control).
extern float g_fZoomInputScale;
extern int g_lDisableSniperBop;
// The scope view's offsets (kept with the desktop renderer).
extern float g_CamPosOffsetY;
extern float g_CamSizeOffsetY;
// 1 while the scope is up (the material-break code reads it).
extern int g_CancelMaterialBreak;

class ZTK3CameraBaseFunc : public RTP::cBase {
public:
    ~ZTK3CameraBaseFunc() override = default;

    // The controller's camera object (null without one).
    virtual ZCAMERA* CameraGeom();
    // (0, 0, 1) turned by -pitch about x, -yaw about y and roll about z.
    virtual void CameraCalcRotVector(float* out, float yaw, float pitch, float roll);
    virtual void GetCameraRotVector(float* out) { CameraCalcRotVector(out, m_fAngleYaw, m_fAnglePitch, m_fAngleRoll); }

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    float m_fAngleYaw = 0.0f;
    float m_fAnglePitch = 0.0f;
    float m_fAngleRoll = 0.0f;
};

class ZTK3CameraBase : public ZTK3CameraBaseFunc {
public:
    // Every behaviour is made by its controller, which becomes the class-wide controller.
    explicit ZTK3CameraBase(ZTK3Camera* owner);
    ~ZTK3CameraBase() override = default;

    // Saved games: the three angles by name, then the property list.
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    // A loaded angle or offset that is not a number reads as 0 (one line).
    virtual void SanitiseLoaded();

    virtual void Update() {}
    // The camera's matrix and position this frame; a behaviour that has none leaves them.
    virtual void UpdateCameraPosition(float* /*mat*/, float* /*pos*/) {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void UpdateInput() {}
    // Moves the pose offset towards the stance's and adds it to the point.
    virtual void AddPoseOffset(float* point);
    // The first-person family's zoom (0 for the others).
    virtual float GetZoomFactor() { return 0.0f; }
    // The point the camera looks at: the follow geom's focal point (lowered by 15 in the
    // console mode) with the pose offset, or its root position; zero without either.
    virtual void GetCameraFocalPoint(float* out, bool flag);

    // Camera object placement (matrices from createmat with no up vector).
    void GetCameraPos(float* out);
    void SetCameraMatPos(const float* mat, const float* pos);
    void SetCameraPosDir(const float* pos, const float* dir);
    void SetCameraPosLookPos(const float* pos, const float* look);
    static void CalcCameraMatFromDir(float* mat, const float* dir);
    static void CalcCameraMatFromPosPos(float* mat, const float* from, const float* to);

    ZGEOM* FollowGeom();
    ZCAMERA* BaseCamera() { return CameraGeom(); }
    ZTK3Camera* MainCamera() { return m_pMainCamera; }
    ZTesker3* Tesker();
    // The game's interface sound `value` played at the player (tk3camerasounds.cpp): its ref, 0
    // when none plays.
    uint32_t PlayInterfaceSound(int value);
    // Whether the sound `ref` names still plays.
    static bool SoundPlaying(uint32_t ref);
    // The sound `ref` names fades out over 0.2 s; the ref is forgotten.
    static void FadeOutSound(uint32_t& ref);
    // The player's two turn values this frame and 0 (zeros without a controller).
    void ReadTurnInput(float* out);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The controller of the scene's behaviours (reset at every restart).
    static ZTK3Camera* m_pMainCamera;
    // Pose-offset targets.
    static const float s_BaseSneakOffset[3];
    static const float s_BaseCrouchOffset[3];
    static const float s_FirstPersonCrouchOffset[3];
    static const float s_FirstPersonSneakOffset[3];

    float m_vPoseOffset[3] = {};
};
