// ZTK3CameraObservation (modes 4 and 5): the view from a fixed place, a keyhole or a closet,
// that the turn input may look around within limits.
#pragma once

#include "game/player/cameras/tk3camerabase.h"

class ZTK3CameraObservation : public ZTK3CameraBase {
public:
    using ZTK3CameraBase::ZTK3CameraBase;

    void SetYawPitch(float pitchMin, float pitchMax, float yawMin, float yawMax);
    void SetObservationMatPos(const float* mat, const float* pos);
    void Activate() override;
    void Update() override { UpdateInput(); }
    void UpdateInput() override;
    void UpdateCameraPosition(float* mat, float* pos) override;
    void SanitiseLoaded() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    float m_mMat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPos[3] = {};
    float m_afLimits[4] = {};
};
