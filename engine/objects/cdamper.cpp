/*
 * Moves one wheel and the body above it up and down as two particles with a spring between them.
 * InitAtGround settles both; after that SetHorizontalPos moves the probe point,
 * SetGroundAndHorSpeed refreshes the wheel's floor from the scene and DynamicsTimeStep advances
 * the heights. The spring points at members of the same object, so copying and loading must rejoin
 * it.
 */
#include "engine/objects/cdamper.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/ztreegroup.h"

#include <algorithm>
#include <cmath>

namespace {

// The probe starts this far above the given height, so ground somewhat higher than the body is
// still found: from h = 50 it runs from 150 down to -4850.
constexpr float kProbeLift = 100.0f;
constexpr float kProbeDepth = 5000.0f;

}  // namespace

CDamper::CDamper(uint8_t bone, uint8_t end, uint8_t side, float rest)
    : m_iBoneWheelID(bone), m_eCarEnd(end), m_eCarSide(side)
{
    m_Wheel.SetMass(20.0f);
    m_Body.SetMass(200.0f);
    SetParamsHeavyCar(rest);
    Rejoin();
}

CDamper::CDamper(const CDamper& other)
{
    *this = other;
}

CDamper& CDamper::operator=(const CDamper& other)
{
    std::copy(other.m_vPos, other.m_vPos + 3, m_vPos);
    m_fGravityFactor = other.m_fGravityFactor;
    m_bDamperAtMinLen = other.m_bDamperAtMinLen;
    m_fGravity = other.m_fGravity;
    m_fMinLen = other.m_fMinLen;
    m_fMaxLen = other.m_fMaxLen;
    m_fMinLenForSound = other.m_fMinLenForSound;
    m_Spring = other.m_Spring;
    m_Wheel = other.m_Wheel;
    m_Body = other.m_Body;
    m_Coli = other.m_Coli;
    m_iBoneWheelID = other.m_iBoneWheelID;
    m_eCarEnd = other.m_eCarEnd;
    m_eCarSide = other.m_eCarSide;
    // The spring joins this damper's own particles, never the source's.
    Rejoin();
    m_Spring.m_fCurLen = other.m_Spring.m_fCurLen;
    m_Spring.m_fPreLen = other.m_Spring.m_fPreLen;
    m_Spring.m_fCurSpd = other.m_Spring.m_fCurSpd;
    return *this;
}

// Sets the pointers directly, because SetParticles would reset the lengths and speed that a load
// has just restored.
void CDamper::Rejoin()
{
    m_Spring.m_pFirst = &m_Wheel;
    m_Spring.m_pSecond = &m_Body;
}

void CDamper::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_vPos", m_vPos);
    stream.Exchange("m_fGravityFactor", m_fGravityFactor);
    stream.Exchange("m_bDamperAtMinLen", m_bDamperAtMinLen);
    stream.Exchange("m_fGravity", m_fGravity);
    stream.Exchange("m_fMinLen", m_fMinLen);
    stream.Exchange("m_fMaxLen", m_fMaxLen);
    stream.Exchange("m_fMinLenForSound", m_fMinLenForSound);
    m_Spring.LoadSave(stream);
    m_Wheel.LoadSave(stream);
    m_Body.LoadSave(stream);
    stream.Exchange("m_iBoneWheelID", m_iBoneWheelID);
    stream.Exchange("m_eCarEnd", m_eCarEnd);
    stream.Exchange("m_eCarSide", m_eCarSide);
    Rejoin();
}

void CDamper::SetParamsHeavyCar(float rest)
{
    m_fMinLen = 0.5f * rest;
    m_fMaxLen = 1.5f * rest;
    m_fMinLenForSound = 0.5f * rest;
    m_Spring.SetParams(25000.0f, 2000.0f, rest == 0.0f ? 80.0f : rest);
}

bool CDamper::Probe(float h, float& ground)
{
    m_Coli = COLI();
    m_Coli.m_vStart[0] = m_vPos[0];
    m_Coli.m_vStart[1] = h + kProbeLift;
    m_Coli.m_vStart[2] = m_vPos[2];
    m_Coli.m_vSegment[0] = 0.0f;
    m_Coli.m_vSegment[1] = -kProbeDepth;
    m_Coli.m_vSegment[2] = 0.0f;
    m_Coli.m_fFraction = 1.0f;
    ZGEOM* root = SceneRoot();
    if (!root || !root->IsA<ZTreeGroup>())
        return false;
    if (!static_cast<ZTreeGroup*>(root)->ChkLineColi(&m_Coli, 0, 32, 0x200000, true, false))
        return false;
    ground = m_Coli.m_vHit[1];
    return true;
}

float CDamper::FindGround(float h)
{
    float ground = m_Wheel.GetGroundPos();
    Probe(h, ground);
    return ground;
}

void CDamper::InitAtGround(const float* p)
{
    std::copy(p, p + 3, m_vPos);
    // A probe that misses returns the current floor, so height 0 is set first as the fallback.
    m_Wheel.InitPos(0.0f);
    m_Wheel.InitGroundPos(0.0f);
    const float g = FindGround(p[1]);
    m_Wheel.InitPos(g);
    m_Wheel.InitGroundPos(g);
    const float rest = m_Spring.m_fRestLen;
    const float k = m_Spring.m_fK;
    // At rest the spring carries the body's weight, so it starts shortened by mass * gravity / k.
    // With 200, 1000 and 25000 that is 8, and a rest length of 80 puts the body 72 above the
    // ground. A k of 0 puts it on the ground.
    float c = k != 0.0f ? m_Body.GetMass() * std::fabs(m_fGravity) / k : rest;
    c = std::clamp(c, 0.0f, std::max(rest, 0.0f));
    const float b = g + rest - c;
    m_vPos[1] = b;
    m_Body.InitPos(b);
    m_Spring.SetParticles(&m_Wheel, &m_Body);
}

void CDamper::SetHorizontalPos(const float* p)
{
    m_vPos[0] = p[0];
    m_vPos[2] = p[2];
}

void CDamper::SetGroundAndHorSpeed(float speed, bool probe)
{
    if (!probe)
        return;
    m_Wheel.SetGroundAndHorSpeed(FindGround(m_Body.m_fPos), speed);
}

void CDamper::DoBump(float f)
{
    // Only the current positions move, so the next Verlet step also reads the shift as speed.
    m_Wheel.m_fPos += 10.0f * f;
    m_Body.m_fPos += 5.0f * f;
}

void CDamper::DynamicsTimeStep(float dt)
{
    const float g = m_fGravity * m_fGravityFactor;
    // Assigned, not added, to drop the last step's forces before ApplyForce adds the spring's
    // share.
    m_Wheel.m_fForce = g * m_Wheel.GetMass();
    m_Body.m_fForce = g * m_Body.GetMass();
    m_Spring.ApplyForce(dt);
    m_Wheel.VerletG(dt);
    // The wheel has already moved; its new height plus 1 becomes the body's floor, so the body
    // cannot sink through it.
    m_Body.InitGroundPos(m_Wheel.m_fPos + 1.0f);
    m_Body.VerletG(dt);
    SatisfyConstraints();
}

void CDamper::SatisfyConstraints()
{
    m_bDamperAtMinLen = m_Body.m_fPos - m_Wheel.m_fPos <= m_fMinLenForSound;
}
