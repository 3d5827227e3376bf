// Cover points and low covers: a wedge in front of a box between two sides, and what every cover
// shape shares (threat sides, heights, owner and threat).
#include "game/actors/tk3tkas.h"

#include "engine/scene/geom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3covermath.h"

#include <cmath>

// The side vectors are stored exactly as given, and InFront compares their dot product with a
// cosine, so they must arrive with unit length. Both refs are cleared, so an owner or threat has
// to be set after this call.
void ZTK3CoverPoint::Init(const float* pos, const float* sideA, const float* sideB)
{
    CoverMath::Copy(m_vPos, pos);
    CoverMath::Copy(m_vSideA, sideA);
    CoverMath::Copy(m_vSideB, sideB);
    m_rOwner = 0;
    m_rThreat = 0;
}

bool ZTK3CoverPoint::InFront(const float* side, const float* threat) const
{
    float d[3];
    CoverMath::Sub(d, threat, m_vPos);
    CoverMath::Normalise(d);
    return CoverMath::Dot(side, d) >= kFrontCos;
}

float ZTK3CoverPoint::HeightDivisor(const float* threat) const
{
    const float h = std::fabs(m_vPos[1] - threat[1]);
    return h < kHeightScale ? 1.0f : h;
}

ZGEOM* ZTK3CoverPoint::Owner() const
{
    return m_rOwner ? ZGEOM::RefToPtr(m_rOwner) : nullptr;
}

ZGEOM* ZTK3CoverPoint::Threat() const
{
    return m_rThreat ? ZGEOM::RefToPtr(m_rThreat) : nullptr;
}

// A resolved threat geom wins over the given position. When the result is false, out has not been
// written.
bool ZTK3CoverPoint::ThreatPosition(const float* given, float* out) const
{
    if (ZGEOM* threat = Threat()) {
        threat->GetWorldPosition(out);
        return true;
    }
    if (!given)
        return false;
    CoverMath::Copy(out, given);
    return true;
}

void ZTK3CoverPoint::TellOwner(unsigned short id, void* data) const
{
    if (ZGEOM* owner = Owner())
        ScriptSendCommand(owner, id, data);
}

void ZTK3CoverPoint::OwnerPosition(const float* fallback, float* out) const
{
    if (ZGEOM* owner = Owner())
        owner->GetWorldPosition(out);
    else
        CoverMath::Copy(out, fallback);
}

void ZTK3CoverPoint::TellOwnerToMove(const _sCover& hide) const
{
    ZGEOM* owner = Owner();
    if (!owner)
        return;
    float stands[3];
    owner->GetWorldPosition(stands);
    // An owner standing exactly 10 away is still left alone.
    if (CoverMath::Distance(stands, hide.m_vPos) > 10.0f) {
        SCoverUpdatePos update = {{hide.m_vPos[0], hide.m_vPos[1], hide.m_vPos[2]},
                                  {hide.m_vDir[0], hide.m_vDir[1], hide.m_vDir[2]},
                                  hide.m_iCode,
                                  hide.m_fDistance};
        TellOwner(kMsgCoverUpdatePos, &update);
    }
}

bool ZTK3CoverPoint::ThreatDirection(const float* given, float* at, float* v) const
{
    // The default goes in first, so a caller that ignores the result still gets a unit direction.
    v[0] = 0, v[1] = 0, v[2] = 1;
    if (!ThreatPosition(given, at))
        return false;
    CoverMath::Sub(v, at, m_vPos);
    if (CoverMath::Horizontal(v) == 0.0f)
        v[0] = 0, v[2] = 1;
    return true;
}

// The wedge is where both half-spaces overlap: with sides +x and +z, direction (0.71, 0, 0.71)
// passes, but (0.71, 0, -0.71) fails on the second side.
bool ZTK3CoverPoint::IsCover(float* threat)
{
    return InFront(m_vSideA, threat) && InFront(m_vSideB, threat);
}

float ZTK3CoverPoint::GetQuality(float* threat)
{
    if (!IsCover(threat))
        return -1.0f;
    float t[3];
    CoverMath::Sub(t, threat, m_vPos);
    const float a = CoverMath::Dot(t, m_vSideA), b = CoverMath::Dot(t, m_vSideB);
    // The quality measures how evenly the threat sits between the sides: a = 30 and b = 10 at
    // similar height give 1 - 20/40 = 0.5. With a height difference of 400 the divisor becomes
    // 16000, and the same threat scores about 0.999.
    const float divisor = (a + b) * HeightDivisor(threat);
    // A threat standing on the point itself has no sides to weigh: no quality.
    if (divisor == 0.0f)
        return 0.0f;
    return 1.0f - std::fabs(a - b) / divisor;
}

void ZTK3CoverPoint::CheckCover()
{
    ZGEOM* threat = Threat();
    if (!threat)
        return;
    float at[3];
    threat->GetWorldPosition(at);
    // A threat outside the wedge scores -1, and a lopsided one can also fall below 0.1: a = 100, b
    // = 2 gives about 0.04. Nothing records that the owner was told, so the message goes out on
    // each check while this holds.
    if (GetQuality(at) < 0.1f || !IsCover(at))
        TellOwner(kMsgCoverBad, nullptr);
}

// The record is left untouched, so a caller must not expect it to be filled for this shape.
void ZTK3CoverPoint::GetPissPosDir(unsigned long, _sCover&) {}

void ZTK3CoverPoint::GetIntermediatePos(float*, float*, float, float*) {}

void ZTK3CoverPoint::FacingPosDir(_sCover& cover, const float* threat, int32_t code)
{
    CoverMath::Copy(cover.m_vPos, m_vPos);
    float at[3], dir[3];
    // The result can be ignored because dir is set either way; at may stay unset without a threat
    // and must not be read here. The cover's m_iIndex is not written either.
    ThreatDirection(threat, at, dir);
    CoverMath::Copy(cover.m_vDir, dir);
    cover.m_iCode = code;
    cover.m_fDistance = 0;
}

void ZTK3CoverPoint::GetCoverPosDir(_sCover& cover, const float* threat)
{
    FacingPosDir(cover, threat, kCodeHide);
}

void ZTK3CoverPoint::GetShootPosDir(_sCover& cover, const float* threat, bool)
{
    FacingPosDir(cover, threat, kCodeShoot);
}

// Shooting from low cover reports the hide code, so its hide and shoot records match in position,
// direction and code.
void ZTK3LowCover::GetShootPosDir(_sCover& cover, const float* threat, bool)
{
    FacingPosDir(cover, threat, kCodeHide);
}

bool ZTK3CoverPoint::InPositiveHalfPlane(const float* p, const float* origin, const float* n) const
{
    float d[3];
    CoverMath::Sub(d, p, origin);
    CoverMath::Normalise(d);
    return CoverMath::Dot(n, d) >= kFrontCos;
}

bool ZTK3CoverPoint::IsCoverBetween(const float* actorPos, const float* threatPos) const
{
    float a[3], t[3], c[3];
    CoverMath::Sub(a, m_vPos, actorPos);
    CoverMath::Sub(t, threatPos, actorPos);
    // This must come before the vectors are normalised in place, since the lengths are lost
    // afterwards.
    if (CoverMath::Length(t) < CoverMath::Length(a))
        return false;
    CoverMath::Normalise(a);
    CoverMath::Normalise(t);
    if (CoverMath::Dot(t, a) <= 0.2f)
        return false;
    CoverMath::Sub(c, m_vPos, threatPos);
    CoverMath::Normalise(c);
    // Here t runs from actor to threat and c from threat to cover, so a negative dot puts the
    // cover on the actor's side. With the actor at the origin, the threat at z = 1000 and the
    // cover at (100, 0, 500), the dots are 0.98 and -0.98, and the cover counts as between.
    return CoverMath::Dot(t, c) <= -0.1f;
}

bool ZTK3CoverPoint::IsCoverAwayFromThreat(const float* actorPos, const float* threatPos) const
{
    float a[3], t[3];
    CoverMath::Sub(a, m_vPos, actorPos);
    CoverMath::Sub(t, threatPos, actorPos);
    // Only the sign matters, so nothing is normalised; a cover exactly sideways gives 0 and counts
    // as away.
    return CoverMath::Dot(a, t) <= 0.0f;
}

bool ZTK3CoverPoint::IsCoverFlankingThreat(const float* actorPos, const float* threatPos, ZGEOM* threat) const
{
    float f[3];
    if (threat) {
        float m[9], p[3];
        threat->GetRootTM(m, p);
        CoverMath::Copy(f, m);  // the z row
    } else {
        // Without a geom there is no facing to read, so the threat is taken to face the actor.
        CoverMath::Sub(f, actorPos, threatPos);
        CoverMath::Normalise(f);
    }
    float c[3];
    CoverMath::Sub(c, m_vPos, threatPos);
    CoverMath::Normalise(c);
    // The absolute value accepts either flank: the cover must lie roughly 66 to 114 degrees off
    // the facing direction.
    return std::fabs(CoverMath::Dot(f, c)) < 0.4f;
}
