// ZTK3CameraBullet (mode 6): follows a moving geom in slow motion, rolling slowly, and pops its
// mode once the geom stops.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "game/player/cameras/tk3camerabase.h"

class ZTK3CameraBullet : public ZTK3CameraBase {
public:
    using ZTK3CameraBase::ZTK3CameraBase;

    void Update() override {}
    void UpdateCameraPosition(float* mat, float* pos) override;
    void Activate() override;
    void Deactivate() override;
    void SanitiseLoaded() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    ZGEOMREF m_rFollowed;
    float m_vLastPosition[3] = {};
    float m_fSavedTimeMultiplier = 1.0f;
    TIMETYPE m_tStart;
    bool m_bPopping = false;  // inside its own pop; not saved
};
