/*
 * Integrates heights under forces that the caller sets afresh for each step. ApplyForce adds equal
 * and opposite spring forces to two particles, then VerletG turns each particle's force into a
 * move and holds it at its floor. Speed is not stored on a particle: it is the difference between
 * m_fPos and m_fPrePos.
 */
#include "engine/objects/cparticle1d.h"

#include "engine/foundation/serializer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNone = 1e38f;
constexpr float kMaxVerletMove = 1.5f;
constexpr float kBounceEpsilon = 1.0f / 8192.0f;

}  // namespace

void CParticle1D::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_fPos", m_fPos);
    stream.Exchange("m_fPrePos", m_fPrePos);
    stream.Exchange("m_fForce", m_fForce);
    stream.Exchange("m_fMinPos", m_fMinPos);
    stream.Exchange("m_fInvMass", m_fInvMass);
}

void CParticle1D::InitPos(float p)
{
    m_fPos = m_fPrePos = p;
    m_fForce = 0.0f;
}

void CParticle1D::SetGroundAndHorSpeed(float g, float)
{
    if (g != -kNone)
        m_fMinPos = g;
}

void CParticle1D::VerletG(float dt)
{
    const float old = m_fPos;
    float move = (m_fPos - m_fPrePos) + dt * dt * m_fForce * m_fInvMass;
    // An immovable particle (inverse mass 0) keeps its course; a massless one (1e38) is moved
    // the most a step allows. NaN forces move nothing.
    if (std::isnan(move))
        move = 0.0f;
    move = std::clamp(move, -kMaxVerletMove, kMaxVerletMove);
    const float next = old + move;
    m_fPrePos = old;
    m_fPos = next;
    if (m_fMinPos - next >= kBounceEpsilon) {
        m_fPos = m_fMinPos;
        // The speed left after a hit is halfway between the free move and the shortened one. From
        // old = 0.5 with a move of -1 and a floor of 0, the particle stops at 0 and m_fPrePos
        // becomes 0.75, so it carries -0.75 into the next step.
        m_fPrePos = old + (m_fMinPos - next) * 0.5f;
    }
}

void CParticle1D::SetMass(float m)
{
    if (m == kNone)
        m_fInvMass = 0.0f;
    else if (m == 0.0f)
        m_fInvMass = kNone;
    else
        m_fInvMass = 1.0f / m;
}

float CParticle1D::GetMass() const
{
    return m_fInvMass > 0.0f ? 1.0f / m_fInvMass : kNone;
}

void CSpring1D::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_fCurLen", m_fCurLen);
    stream.Exchange("m_fPreLen", m_fPreLen);
    stream.Exchange("m_fCurSpd", m_fCurSpd);
    stream.Exchange("m_fK", m_fK);
    stream.Exchange("m_fD", m_fD);
    stream.Exchange("m_fRestLen", m_fRestLen);
}

void CSpring1D::SetParticles(CParticle1D* a, CParticle1D* b)
{
    m_pFirst = a;
    m_pSecond = b;
    Reset();
}

float CSpring1D::GetLen() const
{
    return m_pFirst && m_pSecond ? std::fabs(m_pFirst->m_fPos - m_pSecond->m_fPos) : 0.0f;
}

void CSpring1D::Reset()
{
    m_fCurLen = m_fPreLen = GetLen();
    m_fCurSpd = 0.0f;
}

void CSpring1D::SetParams(float k, float d, float rest)
{
    m_fK = k;
    m_fD = d;
    SetRestLen(rest);
}

void CSpring1D::ApplyForce(float dt)
{
    if (!m_pFirst || !m_pSecond)
        return;
    const float diff = m_pFirst->m_fPos - m_pSecond->m_fPos;
    const float length = std::fabs(diff);
    m_fCurLen = length;
    if (diff == 0.0f)
        return;
    // Damping uses the speed measured in the previous call, since m_fCurSpd is updated further
    // down. With the wheel at 0, the body at 72, a rest length of 80 and no speed, f is 200000;
    // the sign flip then pushes the wheel down and the body up.
    float f = -m_fK * (length - m_fRestLen) - m_fD * m_fCurSpd;
    if (diff < 0.0f)
        f = -f;
    m_pFirst->m_fForce += f;
    m_pSecond->m_fForce -= f;
    if (dt > 0.0f)
        m_fCurSpd = (length - m_fPreLen) / dt;
    m_fPreLen = length;
}
