// ZTK3OverlayCameraClass: the camera that draws the scope, binocular, keyhole, closet and
// event-camera borders in front of the picture. For now its distances: the overlay stands
// 495 in front of its camera on activation, the scope's eases in from 0 to 25 units (unless the
// scene centres it, "USECENTER"), and firing kicks it back, after which it returns at 1600 units
// a second. Its groups, shutter and digits are not drawn yet.
#pragma once

#include <cstdint>

// The highlight group's turn for the overlay: c is the camera's matrix taken into world space
// through the controller's camera geom and the highlight's parent group (the engine's rows z,
// y, x). With x
// and y its axes, out := createmat((-x.x * y.y, x.z / y.y, 0), (0, 0, 1)). A camera looking
// straight up or down has y.y = 0: false, and out keeps the last matrix.
bool OverlayRotateMatrix(const float* c, float* out);

class ZTK3OverlayCameraClass {
public:
    enum EOverlayType : int32_t {
        eNone = 0,
        eSniper = 1,
        eBinoculars = 2,
        eKeyhole = 3,
        eCloset = 4,
        eEventCameraOverlay = 5,
    };
    static constexpr float kEaseInEnd = 25.0f;
    static constexpr float kEaseInRate = 100.0f;
    static constexpr float kKickBackRate = 1600.0f;

    // The distances of an overlay of that type; a centred scope starts at its full offset.
    void ActivateOverlay(int type, bool useCenter);
    // Kick-back on firing: x, or 200 for none.
    void BumpDistanceToOverlay(float x);
    // One frame of `step` game seconds.
    void StepOffsets(float step);
    // The camera's distance in front of the overlay this frame.
    float CameraDistance() const { return m_fDistance + m_fKickBack + m_fEaseIn; }

    int32_t m_eCurrentType = eNone;
    bool m_bEaseInRunning = false;
    float m_fDistance = 0.0f;
    float m_fEaseIn = 0.0f;
    float m_fKickBack = 0.0f;
};
