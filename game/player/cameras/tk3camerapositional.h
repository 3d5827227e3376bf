// ZTK3CameraPositional (mode 7): a camera placed by a script or an animation. It stands at a
// point of its position geom looking at a point of its focus geom (kept off walls between them),
// at a point looking at a point, where its position geom puts it, or on the camera bone of its
// position geom's running animation: followed from a kind-7 cut, held from any other cut.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/player/cameras/tk3camerabase.h"
#include "game/player/cameras/tk3cameracoli.h"
#include "game/player/cameras/tk3cameraspring.h"

#include <cstdint>

class ZTK3CameraPositional : public ZTK3CameraBase {
public:
    static constexpr int32_t kNoBone = 1023;
    static constexpr int32_t kCameraBone = 57;

    using ZTK3CameraBase::ZTK3CameraBase;

    void UpdateCameraPosition(float* mat, float* pos) override;
    // Lets go of its geoms and points.
    void Deactivate() override;
    void SanitiseLoaded() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // Members, in order; the geoms are held by ref, so a geom deleted under the shot is no
    // longer asked.
    ZGEOMREF m_rPositionGeom;
    ZGEOMREF m_rFocusGeom;
    int32_t m_iBoneIndex = kNoBone;
    float m_vPositionPoint[3] = {};
    float m_vFocusPoint[3] = {};
    float m_mHeld[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vHeld[3] = {};
    ZTK3CameraSpring m_Spring;
    ZTK3CameraColi m_Coli;
    bool m_bFollowBone = false;
    bool m_bCollision = true;
    // Not saved: the sequence id of the followed animation (0: none).
    int32_t m_iAnimationId = 0;

private:
    // The bone's camera, or the held one; false without the bone's animation.
    void FollowBone(ZGEOM* geom, float* mat, float* pos);
};
