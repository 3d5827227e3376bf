// Cylindrical covers: a column, covering in every direction; the actor hides on the far side
// from the threat and shoots past one of the two tangent planes.
#include "engine/scene/geom.h"
#include "game/actors/tk3coverline.h"
#include "game/actors/tk3covermath.h"
#include "game/actors/tk3tkas.h"

#include <cmath>

// A column has no faces, so both side normals are zero and the methods here work from the centre
// and the radius.
void ZTK3CylindricalCover::Init(const float* pos, float radius)
{
    const float none[3] = {0, 0, 0};
    ZTK3CoverPoint::Init(pos, none, none);
    m_fRadius = radius;
}

bool ZTK3CylindricalCover::IsCover(float*)
{
    return true;
}

// The direction of the threat does not count, as a column covers equally all round; only the
// height divisor lowers the quality.
float ZTK3CylindricalCover::GetQuality(float* threat)
{
    return 1.0f / HeightDivisor(threat);
}

// Probes from 100 above p to 200 below it and puts p on what is hit. Without a hit p keeps its
// height.
void ZTK3CylindricalCover::ShootIntoGround(float* p)
{
    const float start[3] = {p[0], p[1] + 100.0f, p[2]};
    const float down[3] = {0, -300.0f, 0};
    float hit[3];
    if (CoverLineHit(start, down, 2, hit))
        CoverMath::Copy(p, hit);
}

// IsCover holds for every threat, so unlike a corner this sends no bad or flanking message; the
// owner is just told the place opposite the threat's present position.
void ZTK3CylindricalCover::CheckCover()
{
    ZGEOM* threat = Threat();
    if (!threat || !Owner())
        return;
    float at[3];
    threat->GetWorldPosition(at);
    _sCover hide = {};
    GetCoverPosDir(hide, at);
    TellOwnerToMove(hide);
}

void ZTK3CylindricalCover::GetCoverPosDir(_sCover& cover, const float* threat)
{
    // The default direction serves when there is no threat, and again below when the threat is
    // straight above or below the centre and gives no horizontal direction.
    float at[3], u[3] = {0, 0, -1};
    if (ThreatPosition(threat, at)) {
        CoverMath::Sub(u, m_vPos, at);
        if (CoverMath::Horizontal(u) == 0.0f)
            u[0] = 0, u[2] = -1;
    }
    float p[3];
    // With the threat at +x from the centre, u is (-1, 0, 0) and the place lies at -x, kStandOff
    // clear of the surface. The direction -u then looks back at the column and the threat.
    CoverMath::AddScaled(p, m_vPos, u, m_fRadius + kStandOff);
    ShootIntoGround(p);
    CoverMath::Copy(cover.m_vPos, p);
    cover.m_vDir[0] = -u[0], cover.m_vDir[1] = 0, cover.m_vDir[2] = -u[2];
    float stands[3], rel[3];
    OwnerPosition(p, stands);
    CoverMath::Sub(rel, p, stands);
    cover.m_fDistance = CoverMath::Length(rel);
    cover.m_iCode = CoverMath::CrossY(rel, cover.m_vDir) < 0 ? 1 : 0;
}

// Finds the two vertical planes through the threat that touch the column, each as a point and a
// horizontal normal. Fails when the threat is not outside the radius, where no tangent exists and
// the root below would have no valid value.
bool ZTK3CylindricalCover::GetCoverPlanes(const float* threat, float (&points)[2][3], float (&normals)[2][3]) const
{
    float u[3];
    CoverMath::Sub(u, m_vPos, threat);
    u[1] = 0;
    const float d = CoverMath::Length(u);
    const float r = m_fRadius;
    if (!(d > r))
        return false;
    float t[3];
    CoverMath::UpCross(t, u);
    CoverMath::Normalise(t);
    // How far from the centre, square to the line of sight, the tangents pass. With d 50 and r 30
    // the root is 40 and s is 37.5, more than the radius because the tangent touches the column
    // nearer the threat.
    const float s = d * r / std::sqrt(d * d - r * r);
    for (int i = 0; i < 3; ++i) {
        points[0][i] = m_vPos[i] + t[i] * s;
        points[1][i] = m_vPos[i] - t[i] * s;
    }
    points[0][1] = points[1][1] = 0;
    const float up[3] = {0, 1, 0};
    float l0[3], l1[3];
    CoverMath::Sub(l0, points[0], threat);
    CoverMath::Sub(l1, points[1], threat);
    // The order of the factors is swapped for the second plane so that the two normals mirror each
    // other. The cross with up drops any height difference, so the zeroed heights of the points do
    // no harm.
    CoverMath::Cross(normals[0], l0, up);
    CoverMath::Cross(normals[1], up, l1);
    CoverMath::Normalise(normals[0]);
    CoverMath::Normalise(normals[1]);
    return true;
}

void ZTK3CylindricalCover::GetShootPosDir(_sCover& cover, const float* threat, bool flag)
{
    float at[3];
    if (!ThreatPosition(threat, at)) {
        GetCoverPosDir(cover, threat);
        return;
    }
    float points[2][3], normals[2][3];
    if (!GetCoverPlanes(at, points, normals)) {
        // A threat within the column's radius has no tangent planes to shoot past.
        GetCoverPosDir(cover, at);
        return;
    }
    float hide[3];
    float u[3];
    CoverMath::Sub(u, m_vPos, at);
    CoverMath::Horizontal(u);
    CoverMath::AddScaled(hide, m_vPos, u, m_fRadius + kStandOff);
    float stands[3];
    OwnerPosition(hide, stands);
    float r0[3], r1[3];
    CoverMath::Sub(r0, stands, points[0]);
    CoverMath::Sub(r1, stands, points[1]);
    // Signed distances of the owner from the two planes; the smaller one marks the side where he
    // has less far to go to see past the column.
    const float e = CoverMath::Dot(r0, normals[0]), a = CoverMath::Dot(r1, normals[1]);
    float p[3];
    if (e < a) {
        // Goes through the plane to 50 beyond it: with e at 20 he moves 70 against the normal. The
        // other side ends 30 beyond its plane, or right on it with the flag set.
        CoverMath::AddScaled(p, stands, normals[0], -(e + 50.0f));
        cover.m_iCode = 0;
    } else {
        CoverMath::AddScaled(p, stands, normals[1], -(flag ? a : a + 30.0f));
        cover.m_iCode = 1;
    }
    float w[3];
    CoverMath::Sub(w, m_vPos, p);
    const float l = CoverMath::Horizontal(w);
    // Moves the place along the radius until it is kStandOff from the surface again, inwards when
    // l is too large and outwards when too small. Distance and direction are taken after this,
    // from the final place.
    CoverMath::AddScaled(p, p, w, l - (m_fRadius + kStandOff));
    CoverMath::Copy(cover.m_vPos, p);
    cover.m_fDistance = CoverMath::Distance(stands, p);
    float dir[3];
    CoverMath::Sub(dir, at, p);
    CoverMath::Horizontal(dir);
    CoverMath::Copy(cover.m_vDir, dir);
}

void ZTK3CylindricalCover::GetPissPosDir(unsigned long actor, _sCover& cover)
{
    ZGEOM* geom = actor ? ZGEOM::RefToPtr(actor) : nullptr;
    float n[3] = {0, 0, 1};
    if (geom) {
        float at[3];
        geom->GetWorldPosition(at);
        // The place is on the side where the actor already is; +z stands in without an actor or
        // when he is exactly at the centre.
        CoverMath::Sub(n, at, m_vPos);
        if (CoverMath::Normalise(n) == 0.0f)
            n[0] = 0, n[1] = 0, n[2] = 1;
    }
    CoverMath::AddScaled(cover.m_vPos, m_vPos, n, 35.0f);
    CoverMath::UpCross(cover.m_vDir, n);
}

void ZTK3CylindricalCover::GetIntermediatePos(float* from, float* to, float step, float* out)
{
    CoverMath::Copy(out, to);
    const float distance = CoverMath::Distance(to, from);
    if (!(distance >= step && distance > step + 5.0f))
        return;
    const float keep = m_fRadius + kStandOff;
    // The axis point takes the height of the start, so the push outwards is measured level with
    // the walker rather than from the column's own height.
    const float axis[3] = {m_vPos[0], from[1], m_vPos[2]};
    // Each pass cuts the line to the last point down to one step, then pushes a point inside the
    // keep radius back out: 40 from the axis with keep 80 doubles its offset. The push can
    // lengthen the step again, hence the repeats, up to ten.
    for (int i = 0; i < 10; ++i) {
        float line[3];
        CoverMath::Sub(line, out, from);
        const float l = CoverMath::Length(line);
        if (l > 0)
            CoverMath::AddScaled(out, from, line, step / l);
        float r[3];
        CoverMath::Sub(r, out, axis);
        const float rl = CoverMath::Length(r);
        if (rl < keep && rl > 0)
            CoverMath::AddScaled(out, axis, r, keep / rl);
        if (CoverMath::Distance(out, from) <= step + 5.0f)
            break;
    }
}
