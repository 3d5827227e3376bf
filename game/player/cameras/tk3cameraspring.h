// ZTK3CameraSpring: a damped spring that pulls its position towards a target point; the follow
// camera damps the height of its focal point with it.
#pragma once

#include "engine/foundation/rtp.h"
#include "engine/foundation/timetype.h"

struct ZTK3CameraSpring : ZSerializableBase {
    // Starts the clock now.
    void Activate();
    // One step towards the point (dt from the last update; under 2^-13 s nothing moves); the
    // point becomes the spring's position.
    void Update(float* point);
    void ApplyForce(const float* target, float* position, float dt);

    float m_fLength = 0.0f;
    float m_fRestLength = 0.0f;
    float m_fPrevLength = 0.0f;
    float m_fVelocity = 0.0f;
    float m_fStiffness = 0.01f;
    float m_fDamping = 0.0f;
    TIMETYPE m_tLastUpdate;
    float m_vPosition[3] = {};

    static const RTP::ZPropertyInfo Info;
};
