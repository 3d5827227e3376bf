// The cameras seen from the player's eyes: ZTK3Camera1stPerson (mode 2) and the two that derive
// from it, the weapon scope ZTK3CameraScope (mode 3) with its zoom levels and hand sway, and the
// binoculars ZTK3CameraBinocular (mode 9) with a smooth zoom. Until a scope camera geom of its
// own is given, both change the main camera's field of view.
#pragma once

#include "engine/foundation/timetype.h"
#include "game/player/cameras/tk3camerabase.h"

#include <cstdint>

class ZItem;
class ZTK3OverlayCameraClass;

class ZTK3Camera1stPerson : public ZTK3CameraBase {
public:
    using ZTK3CameraBase::ZTK3CameraBase;

    void GetCameraRotVector(float* out) override;
    void Update() override { UpdateInput(); }
    void UpdateCameraPosition(float* mat, float* pos) override;
    void Activate() override;
    void Deactivate() override;
    void UpdateInput() override;
    void AddPoseOffset(float* point) override;
    float GetZoomFactor() override { return 0.0f; }
    // Takes the left mode's snapshot: the player turns to face its look-at point and the angles
    // point there from the new eye position.
    void SampleViewPosition();
    // The eye position and view of the rule every first-person camera shares.
    void FirstPersonPose(float* mat, float* pos, int mode);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    bool m_bActive = false;
    bool m_bFovPushed = false;  // this activation's view is on the controller's stack; not saved
};

class ZTK3CameraScope : public ZTK3Camera1stPerson {
public:
    using ZTK3Camera1stPerson::ZTK3Camera1stPerson;

    void CameraCalcRotVector(float* out, float yaw, float pitch, float roll) override;
    void GetCameraRotVector(float* out) override;
    void Update() override;
    void UpdateCameraPosition(float* mat, float* pos) override;
    void Activate() override;
    void Deactivate() override;
    void UpdateInput() override;
    void SanitiseLoaded() override;

    // The right-hand weapon's scope overlay and descriptor; false when it has none (entering
    // the scope is then refused).
    bool SelectScope(ZItem* item);
    void SetViewport(const float* viewport);
    void ResetScopeVariables();
    void InitializeWeaponParameters();
    void SetFOV(int level);
    void UpdateActions();
    // With the overlay's zoom shutter: a step starts the shutter, and the new field of view
    // comes in behind it (at its count of 1).
    void UpdateZoom(ZTK3OverlayCameraClass* overlay);
    void UpdateZoomNoShutter();
    void UpdatePerturbation(const float* turn);
    void BumpPerturbationValue(float x);
    void ClampSway();
    // The sway's yaw and pitch offsets at a game time (1/1024-s ticks).
    void BopOffsets(int32_t ticks, float* yaw, float* pitch) const;
    void AddPerturbation(float& yaw, float& pitch) const;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The game's interface sound played while the scope is up, and the sounds of the weapon's
    // set for a step in and out.
    static constexpr int kActivationSound = 16;
    static constexpr int kZoomInSound = 14;
    static constexpr int kZoomOutSound = 15;

    float m_afZoomFov[4] = {};
    int32_t m_iZoomLevel = 0;
    bool m_bFlag = false;
    bool m_bUseCenter = false;
    float m_afViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float m_fUnused = 0.0f;
    float m_fSavedNear = 5.0f;
    int32_t m_iUnused = 0;
    float m_fSway = 1.0f;
    float m_fSwaySpeed = 1.0f;
    float m_fSwayDecay = 0.995f;
    float m_fSwayScale = 1.0f;
    int32_t m_iMaxZoomLevel = 0;
    float m_fTurnFactor = 1.0f;
    float m_fLastZoomTime = -0.2f;
    uint32_t m_rActivationSound = 0;
    float m_fActivationTime = 0.0f;
};

class ZTK3CameraBinocular : public ZTK3Camera1stPerson {
public:
    using ZTK3Camera1stPerson::ZTK3Camera1stPerson;

    void CameraCalcRotVector(float* out, float yaw, float pitch, float roll) override;
    void GetCameraRotVector(float* out) override;
    void Update() override;
    void UpdateCameraPosition(float* mat, float* pos) override;
    void Activate() override;
    void Deactivate() override;
    void UpdateInput() override;
    float GetZoomFactor() override;
    void SanitiseLoaded() override;

    void UpdateActions();
    void UpdateZoom();
    // The zoom sound that goes with the zoom velocity: none at rest, else the one of its way.
    void UpdateZoomSound();
    void ApplyZoom();
    void UpdatePerturbation(const float* turn);
    void AddPerturbation(float& yaw, float& pitch) const;
    // Whether the campaign's suitcase record of the binoculars carries the zoom upgrade (bit 1):
    // the zoom and the overlay's zoom digits need it.
    static bool ZoomUpgraded();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The game's interface sounds of the binoculars.
    static constexpr int kActivationSound = 16;
    static constexpr int kZoomInSound = 20;
    static constexpr int kZoomOutSound = 21;

    // Whether the binoculars disabled the GUI (reset at every restart).
    static bool s_bGuiDisabledByBinoculars;

    bool m_bUseCenter = false;
    float m_afViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float m_fSavedNear = 0.0f;
    int32_t m_iUnused = 0;
    float m_fSway = 1.0f;
    float m_fSwaySpeed = 1.0f;
    float m_fSwayDecay = 0.995f;
    float m_fSwayScale = 1.0f;
    int32_t m_iZoomEnable = 0;
    float m_fBaseFov = 0.0f;
    float m_fCurrentFov = 0.0f;
    float m_fZoomVelocity = 0.0f;
    float m_fNarrowestFov = 0.0f;
    float m_fWidestFov = 0.0f;
    uint32_t m_rActivationSound = 0;
    uint32_t m_rZoomInSound = 0;
    uint32_t m_rZoomOutSound = 0;
    float m_fActivationTime = 0.0f;
};
