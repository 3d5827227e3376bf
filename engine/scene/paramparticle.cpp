/*
 * Init folds the starting state into coefficients and GetPosVel evaluates them for a given time.
 * Both pick the formula by comparing the stored drag with kMinDrag, so the coefficients only make
 * sense together with the m_fDrag they were made with.
 */
#include "engine/scene/paramparticle.h"

#include "engine/foundation/serializer.h"

#include <cmath>

namespace {
// Init divides by the drag twice, so values near zero have to take the drag-free formula.
constexpr float kMinDrag = 0.001f;
}

void ZParamParticle::Init(const float* position, const float* velocity, const float* gravity, float drag, float startTime)
{
    m_fDrag = drag < 0.0f ? 0.0f : drag;
    m_fTime0 = startTime;
    for (int i = 0; i < 3; ++i) {
        if (m_fDrag >= kMinDrag) {
            // With position 5, velocity 0, gravity -10 and drag 2 this gives G = -5, C2 = -2.5 and
            // C1 = 7.5. At t = 0 the position is 7.5 - 2.5 = 5 and the velocity -5 + 5 = 0, as
            // given.
            m_vScaledGrav[i] = gravity[i] / m_fDrag;
            m_vC2[i] = (m_vScaledGrav[i] - velocity[i]) / m_fDrag;
            m_vC1[i] = position[i] - m_vC2[i];
        } else {
            m_vC1[i] = position[i];
            m_vC2[i] = velocity[i];
            m_vScaledGrav[i] = gravity[i] * 0.5f;
        }
    }
}

void ZParamParticle::GetPosVel(float* position, float* velocity, float time) const
{
    const float t = time - m_fTime0;
    if (m_fDrag >= kMinDrag) {
        const float e = std::exp(-m_fDrag * t);
        for (int i = 0; i < 3; ++i) {
            // Either output may be null; GetPos and GetVel rely on that.
            if (position)
                position[i] = m_vC1[i] + m_vC2[i] * e + m_vScaledGrav[i] * t;
            if (velocity)
                velocity[i] = m_vScaledGrav[i] - m_vC2[i] * m_fDrag * e;
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            if (position)
                position[i] = m_vC1[i] + m_vC2[i] * t + m_vScaledGrav[i] * t * t;
            if (velocity)
                velocity[i] = m_vC2[i] + m_vScaledGrav[i] * 2.0f * t;
        }
    }
}

void ZParamParticle::GetPos(float* out, float time) const
{
    GetPosVel(out, nullptr, time);
}

void ZParamParticle::GetVel(float* out, float time) const
{
    GetPosVel(nullptr, out, time);
}

void ZParamParticle::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_vScaledGrav", m_vScaledGrav);
    stream.Exchange("m_fDrag", m_fDrag);
    stream.Exchange("m_vC1", m_vC1);
    stream.Exchange("m_vC2", m_vC2);
    stream.Exchange("m_fTime0", m_fTime0);
}
