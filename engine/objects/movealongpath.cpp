/*
 * Measures how sharply a shape bends ahead of a follower and steps a turn state from the answers.
 * CalcTurnAngle compares two directions from GetDir; Turning and TurnAhead test its size over a
 * fixed and a speed-dependent distance, and UpdateTurnState acts on both. Nothing here advances
 * m_fTime, so it must be set from outside before asking.
 */
#include "engine/objects/movealongpath.h"

#include "engine/foundation/zmathvector.h"
#include "engine/objects/zshape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTurnAngle = 0.01745329f;   // 1 degree
constexpr float kTurnAheadAngle = 0.78539807f;
constexpr float kTurnLookAhead = 50.0f;

}  // namespace

void CMoveAlongPath::SetShape(ZSHAPE* shape)
{
    m_pShape = shape;
    m_fLength = shape ? shape->m_Shape.GetLen() : 0.0f;
}

void CMoveAlongPath::GetDir(float* out, float t) const
{
    out[0] = out[1] = out[2] = 0.0f;
    if (!m_pShape)
        return;
    m_pShape->GetSplineVelocityRoot(out, std::clamp(t, 0.0f, 1.0f));
    const float l = vlen(out);
    const float scale = l > 0.0f ? m_fDirFactor / l : 0.0f;
    for (int i = 0; i < 3; ++i)
        out[i] *= scale;
}

float CMoveAlongPath::CalcTurnAngle(float t, float d) const
{
    if (!m_pShape || !(m_fLength > 0.0f))
        return 0.0f;
    float a[3], b[3];
    GetDir(a, t);
    // Distance becomes curve time through the length: d = 50 on a length of 200 looks 0.25 ahead,
    // or 0.25 back with a factor of -1. GetDir clamps the time, so at the end being approached
    // both directions agree and the angle is 0.
    GetDir(b, t + d / m_fLength * m_fDirFactor);
    const float l = vlen(a) * vlen(b);
    if (!(l > 0.0f))
        return 0.0f;
    // Rounding can push the cosine just past 1, where acos would give NaN.
    const float angle = std::acos(std::clamp((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / l, -1.0f, 1.0f));
    const float crossY = a[2] * b[0] - a[0] * b[2];
    return crossY < 0.0f ? -angle : angle;
}

bool CMoveAlongPath::Turning() const
{
    return std::fabs(CalcTurnAngle(m_fTime, kTurnLookAhead)) > kTurnAngle;
}

bool CMoveAlongPath::TurnAhead() const
{
    return std::fabs(CalcTurnAngle(m_fTime, m_fSpeed * m_fLookAheadTime)) > kTurnAheadAngle;
}

// Makes at most one change per call, so eBendAhead and eBendDone each last until the next call.
void CMoveAlongPath::UpdateTurnState()
{
    switch (m_eTurnState) {
    case eLookAhead:
        if (TurnAhead())
            m_eTurnState = eBendAhead;
        break;
    case eBendAhead:
        m_eTurnState = eWaitForBend;
        break;
    case eWaitForBend:
        if (Turning())
            m_eTurnState = eInBend;
        break;
    case eInBend:
        if (!Turning())
            m_eTurnState = eBendDone;
        break;
    default:
        m_eTurnState = eLookAhead;
        break;
    }
}
