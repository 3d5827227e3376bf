// Cover corners: a wall corner with two faces, covering against threats in front of exactly one
// face (or, with a low obstacle along a face, behind the other face's line).
#include "engine/scene/geom.h"
#include "game/actors/tk3covermath.h"
#include "game/actors/tk3tkas.h"

namespace {

// The part of the side perpendicular to the horizontal direction v: v x (side x v), normalised.
void CornerPerpendicular(float* out, const float* v, const float* side)
{
    // For a v of length one this is side minus its part along v: v (0, 0, 1) and side (0.6, 0,
    // 0.8) give (0.6, 0, 0), normalised to (1, 0, 0).
    float s[3];
    CoverMath::Cross(s, side, v);
    CoverMath::Cross(out, v, s);
    CoverMath::Normalise(out);
}

}  // namespace

void ZTK3CoverCorner::Init(const float* pos, const float* sideA, const float* sideB, eCornerType type)
{
    ZTK3CoverPoint::Init(pos, sideA, sideB);
    m_eCornerType = type;
}

// The low types look at one face only, so a threat behind both faces counts as covered there,
// while the default type refuses it just as it refuses one in front of both.
bool ZTK3CoverCorner::IsCover(float* threat)
{
    const bool a = InFront(m_vSideA, threat), b = InFront(m_vSideB, threat);
    switch (m_eCornerType) {
    case eLowSecond:
        return !a;
    case eLowFirst:
        return !b;
    default:
        return a != b;
    }
}

// One minus the cosine between the threat's direction and the face normal: straight ahead gives 0,
// 60 degrees off 0.5, along the wall 1. The height divisor then scales this. A threat that is not
// in front of side A is measured against side B.
float ZTK3CoverCorner::GetQuality(float* threat)
{
    const float* n = InFront(m_vSideA, threat) ? m_vSideA : m_vSideB;
    float d[3];
    CoverMath::Sub(d, threat, m_vPos);
    CoverMath::Normalise(d);
    return (1.0f - CoverMath::Dot(n, d)) / HeightDivisor(threat);
}

void ZTK3CoverCorner::CheckCover()
{
    ZGEOM* threat = Threat();
    if (!threat)
        return;
    float at[3];
    threat->GetWorldPosition(at);
    const float quality = GetQuality(at);
    // Bad cover is tested before flanking, so one check sends one message at most. With a height
    // divisor of 1 the limit rejects threats whose cosine to the normal is above 0.9.
    if (quality < 0.1f || !IsCover(at)) {
        TellOwner(kMsgCoverBad, nullptr);
        return;
    }
    if (quality > kFlanking) {
        TellOwner(kMsgCoverFlanking, nullptr);
        return;
    }
    _sCover hide = {};
    GetCoverPosDir(hide, at);
    TellOwnerToMove(hide);
}

void ZTK3CoverCorner::GetCoverPosDir(_sCover& cover, const float* threat)
{
    float at[3], v[3];
    const bool known = ThreatDirection(threat, at, v);
    const bool frontA = known && InFront(m_vSideA, at);
    // The exposed face is the used one and the actor hides before the other. With no known threat
    // side B counts as exposed.
    const float* used = frontA ? m_vSideA : m_vSideB;
    const float* other = frontA ? m_vSideB : m_vSideA;
    float t[3], away[3];
    CornerPerpendicular(t, v, used);
    // With side A (1, 0, 0), side B (0, 0, 1) and the threat towards (0.7, 0, -0.7), t is (0.7, 0,
    // 0.7) and away about (-0.92, 0, 0.38): back along the hidden face and a little out from it.
    CoverMath::Sub(away, other, t);
    CoverMath::Normalise(away);
    float p[3];
    CoverMath::AddScaled(p, m_vPos, away, kStandOff);
    float off[3];
    CoverMath::Sub(off, p, m_vPos);
    const float out = CoverMath::Dot(off, other);
    // Keeps the place at least 30 in front of the hidden face: at 12 it is pushed out by 18 more.
    if (out < 30.0f)
        CoverMath::AddScaled(p, p, other, 30.0f - out);
    float dir[3];
    CoverMath::Sub(dir, m_vPos, p);
    CoverMath::Horizontal(dir);
    CoverMath::Copy(cover.m_vPos, p);
    CoverMath::Copy(cover.m_vDir, dir);
    float stands[3], rel[3];
    OwnerPosition(p, stands);
    CoverMath::Sub(rel, p, stands);
    cover.m_fDistance = CoverMath::Length(rel);
    cover.m_iCode = CoverMath::CrossY(rel, dir) < 0 ? 1 : 0;
}

void ZTK3CoverCorner::GetShootPosDir(_sCover& cover, const float* threat, bool flag)
{
    float at[3], v[3];
    const bool known = ThreatDirection(threat, at, v);
    if (!known)
        CoverMath::AddScaled(at, m_vPos, v, 1000.0f);
    const float* face = known && !InFront(m_vSideA, at) ? m_vSideB : m_vSideA;
    float t[3];
    CornerPerpendicular(t, v, face);
    float p[3];
    CoverMath::AddScaled(p, m_vPos, v, -kStandOff);
    CoverMath::AddScaled(p, p, t, 10.0f);
    float dir[3];
    CoverMath::Sub(dir, at, p);
    if (CoverMath::Horizontal(dir) == 0.0f)
        dir[0] = v[0], dir[1] = 0, dir[2] = v[2];
    float stands[3], rel[3];
    OwnerPosition(p, stands);
    CoverMath::Sub(rel, p, stands);
    cover.m_fDistance = CoverMath::Length(rel);
    // Side, distance and direction come from the place 10 along t, before the last shift. The
    // final offset along t is 10 for code 1, 0 with the flag set, and 50 for code 0.
    if (CoverMath::CrossY(rel, dir) < 0) {
        cover.m_iCode = 1;
        if (flag)
            CoverMath::AddScaled(p, p, t, -10.0f);
    } else {
        cover.m_iCode = 0;
        CoverMath::AddScaled(p, p, t, 40.0f);
    }
    CoverMath::Copy(cover.m_vPos, p);
    CoverMath::Copy(cover.m_vDir, dir);
}

void ZTK3CoverCorner::GetPissPosDir(unsigned long, _sCover& cover)
{
    float n[3];
    n[0] = m_vSideA[0] + m_vSideB[0];
    n[1] = m_vSideA[1] + m_vSideB[1];
    n[2] = m_vSideA[2] + m_vSideB[2];
    CoverMath::Normalise(n);
    CoverMath::AddScaled(cover.m_vPos, m_vPos, n, 35.0f);
    CoverMath::UpCross(cover.m_vDir, n);
}

void ZTK3CoverCorner::GetIntermediatePos(float* from, float* to, float step, float* out)
{
    float distance = CoverMath::Distance(to, from);
    if (step > distance) {
        CoverMath::Copy(out, to);
        return;
    }
    if (!(distance > step + 1.0f))
        return;
    // Each pass pulls the point onto the circle of kStandOff round the corner, so the walk bends
    // round the edge. After five passes the last point stands, even when it is further than step +
    // 1.
    for (int i = 0; i < 5; ++i) {
        float line[3];
        CoverMath::Sub(line, to, from);
        CoverMath::AddScaled(out, from, line, step / distance);
        float r[3];
        CoverMath::Sub(r, out, m_vPos);
        CoverMath::Normalise(r);
        CoverMath::AddScaled(out, m_vPos, r, kStandOff);
        distance = CoverMath::Distance(out, from);
        if (distance <= step + 1.0f)
            break;
    }
}
