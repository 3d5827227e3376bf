// Saving and loading a constrained particle system. A stream is loaded only into a system built
// the same way as the one that saved it; counts above the allocation and particle indices
// outside it are refused with one log line.
#include "engine/animphys/particlesystem.h"
#include "engine/foundation/serializer.h"

#include <SDL3/SDL_log.h>

namespace {

// The saved index of a constraint's particle: its position in the array, −1 for none.
int IndexOf(const Particle* base, const Particle* p)
{
    return p ? static_cast<int>(p - base) : -1;
}

// Exchanges a count; on loading, false (with a log line) when it lies outside [0, capacity].
bool ExchangeCount(ISerializerStream& stream, const char* name, int32_t* count, int capacity)
{
    int value = *count;
    stream.Exchange(name, value);
    if (stream.IsSaving())
        return true;
    if (value < 0 || value > capacity) {
        SDL_Log("physics: saved %s %d does not fit the system's %d", name, value, capacity);
        return false;
    }
    *count = value;
    return true;
}

bool ExchangeConstraints(ISerializerStream& stream, const char* name, Particle* particles, int particleCapacity,
                         ParticleConstraint* table, int32_t* count, int capacity)
{
    if (!ExchangeCount(stream, name, count, capacity))
        return false;
    for (int i = 0; i < *count; ++i) {
        ParticleConstraint& c = table[i];
        int a = IndexOf(particles, c.m_pA);
        int b = IndexOf(particles, c.m_pB);
        stream.Exchange("ix1", a);
        stream.Exchange("ix2", b);
        stream.Exchange("m_fDist", c.m_fDist);
        if (stream.IsSaving())
            continue;
        const bool aOk = a >= 0 && a < particleCapacity;
        const bool bOk = b >= 0 && b < particleCapacity;
        if (aOk && bOk) {
            c.m_pA = &particles[a];
            c.m_pB = &particles[b];
        } else {
            if (a != -1 || b != -1)
                SDL_Log("physics: saved constraint %d names particles %d and %d of %d; left empty", i, a, b,
                        particleCapacity);
            c.m_pA = nullptr;
            c.m_pB = nullptr;
        }
    }
    return true;
}

bool ExchangeParticles(ISerializerStream& stream, ConstrainedParticleSystem& system)
{
    if (!ExchangeCount(stream, "m_iNumParticles", &system.m_iNumParticles, system.ParticleCapacity()))
        return false;
    for (int i = 0; i < system.m_iNumParticles; ++i) {
        Particle& p = system.particles[i];
        stream.Exchange("x", p.x);
        stream.Exchange("ok_x", p.ok_x);
        stream.Exchange("oldx", p.oldx);
        stream.Exchange("v", p.v);
    }
    return true;
}

}  // namespace

void ConstrainedParticleSystem::LoadSaveParticles(ISerializerStream& stream, bool)
{
    ExchangeParticles(stream, *this);
}

void ConstrainedParticleSystem::LoadSaveConstraints(ISerializerStream& stream, bool)
{
    if (!ExchangeConstraints(stream, "m_iNumConstraints", particles, m_iParticleCapacity, constraints,
                             &m_iNumConstraints, m_iConstraintCapacity))
        return;
    ExchangeConstraints(stream, "m_iNumSpecialConstraints", particles, m_iParticleCapacity, specialConstraints,
                        &m_iNumSpecialConstraints, m_iSpecialCapacity);
}

void ConstrainedParticleSystem::LoadSave(ISerializerStream& stream, bool flag)
{
    (void)flag;
    if (!ExchangeParticles(stream, *this))
        return;
    if (!ExchangeConstraints(stream, "m_iNumConstraints", particles, m_iParticleCapacity, constraints,
                             &m_iNumConstraints, m_iConstraintCapacity))
        return;
    if (!ExchangeConstraints(stream, "m_iNumSpecialConstraints", particles, m_iParticleCapacity, specialConstraints,
                             &m_iNumSpecialConstraints, m_iSpecialCapacity))
        return;
    stream.Exchange("m_fDamping", m_fDamping);
}
