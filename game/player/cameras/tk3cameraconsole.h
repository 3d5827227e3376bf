// ZTK3CameraConsole: the third-person follow camera of the console mode. It orbits a focal point
// near the player's head by a yaw and a pitch that the turn input changes, keeps a distance that
// other code pushes and pops, lifts the focal point for climbing, damps its height with a spring
// and stops in front of walls by its collision probe. ZTK3LevelCamAngles gives each mission's
// start angles.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/scene/baseconrout.h"
#include "game/player/cameras/tk3camerabase.h"
#include "game/player/cameras/tk3cameracoli.h"
#include "game/player/cameras/tk3cameraspring.h"

extern float g_fDistFromFocalV;
extern float g_fDistFromFocalH;
extern float g_fDistFromFocalVArmed;
extern float g_fDistFromFocalHArmed;

// Per-mission start angles (degrees) of the follow camera, on the main camera object.
class ZTK3LevelCamAngles : public ZBaseConRout {
public:
    static constexpr int kLevels = 13;
    static const char* const s_apLevels[kLevels];
    struct SAngles : ZSerializableBase {
        bool m_bEnabled = false;
        float m_fPitch = 0.0f;
        float m_fYaw = 0.0f;
        static const RTP::ZPropertyInfo Info;
    };
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    SAngles m_aAngles[kLevels];
};

class ZTK3CameraConsole : public ZTK3CameraBase {
public:
    explicit ZTK3CameraConsole(ZTK3Camera* owner);

    void Update() override {}
    void UpdateCameraPosition(float* mat, float* pos) override;
    void Activate() override;
    void Deactivate() override { m_bActive = false; }
    void UpdateInput() override;
    void GetCameraFocalPoint(float* out, bool) override;
    void SanitiseLoaded() override;

    void PushDesiredCameraDist(float d);
    void PopDesiredCameraDist();
    void PushDesiredFocalDistPrc(float f);
    void PopDesiredFocalDistPrc();

    void UpdateFocalPoint();
    // The camera point C and the spring-filtered focal point F.
    void CalculateCameraPosition(float* camera, float* focal);
    void SetInitialAnglesFromTesker();
    void SetInitialLevelCameraAngles();
    void SetupAnglesFromConsoleCamera();
    void SampleViewPosition();
    bool ReadLevelCameraAngles(const char* levelName);
    // The frame's game-time step in seconds.
    static float FrameStep();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    ZTK3CameraColi m_Coli;
    ZTK3CameraSpring m_VerticalSpring;
    float m_vFocalPoint[3] = {};
    float m_vMovementFocalOffset[3] = {};
    float m_fFocalDistV = 17.0f;
    float m_fFocalDistH = 7.0f;
    float m_fFocalDistPrc = 1.0f;
    float m_fCameraDist = 250.0f;
    float m_fMovementBlend = 0.0f;
    bool m_bVerticalSpringActive = false;
    bool m_bActive = false;
    ZStackArray<5, float> m_DesiredFocalDistPrc;
    ZStackArray<5, float> m_DesiredCameraDist;
};
