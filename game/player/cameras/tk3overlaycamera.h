// ZTK3OverlayCameraClass: the camera that draws the scope, binocular, keyhole, closet and
// event-camera borders in front of the picture. For now its distances: the overlay stands
// 495 in front of its camera on activation, the scope's eases in from 0 to 25 units (unless the
// scene centres it, "USECENTER"), and firing kicks it back, after which it returns at 1600 units
// a second. Its groups, shutter and digits are not drawn yet.
#pragma once

#include <cstdint>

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
