// CMoveAlongPath: an older follower of a shape, kept beside the vehicles' path finders. It holds
// a current curve time on a shape, a direction factor and the shape's length, answers directions
// and turn angles along the shape and steps a turn state as the spline finder's users do.
#pragma once

#include <cstdint>

class ZSHAPE;

class CMoveAlongPath {
public:
    enum : uint32_t { eLookAhead = 0, eBendAhead = 1, eWaitForBend = 2, eInBend = 3, eBendDone = 4 };

    // Follows the shape (its length taken now); null leaves it without one.
    void SetShape(ZSHAPE* shape);
    // Unit world velocity at t (clamped to 0..1) times the direction factor; zero without a
    // shape or where the shape stands still.
    void GetDir(float* out, float t) const;
    // Signed angle between the directions at t and d further along the path; positive when the
    // path turns with a positive y of their cross product. 0 without a shape or length.
    float CalcTurnAngle(float t, float d) const;
    bool Turning() const;
    // Whether the path turns more than 45 degrees within the look-ahead distance (speed times
    // look-ahead time).
    bool TurnAhead() const;
    void UpdateTurnState();

    ZSHAPE* m_pShape = nullptr;
    float m_fTime = 0.0f;
    float m_fDirFactor = 1.0f;
    float m_fLength = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fLookAheadTime = 0.0f;
    uint32_t m_eTurnState = eLookAhead;
};
