/*
 * Advances a cloth by position-based steps on the buffers inside its record. SetRecord must
 * succeed first; Initialize then sets masses, anchors and shares, and Prepare settles an instance
 * from rest. Frame turns elapsed time and the movement of the root into calls of Step, which
 * applies gravity and wind, runs the constraint iterations, and finishes with obstacles, planes
 * and welds. All of them work on the buffer at m_pCurrent, with the previous positions directly
 * behind the current ones.
 */
#include "engine/animphys/clothsim.h"

#include "engine/animphys/clothnoise.h"
#include "engine/animphys/physicstrace.h"
#include "engine/foundation/clothkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathrand.h"
#include "engine/foundation/zmathvector.h"
#include "host/frametiming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float Rand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(nullptr, 0) : 0.0f;
}

void Sub3(float* out, const float* a, const float* b)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

bool ZClothSimulation::SetRecord(uint8_t* data, size_t size, uint32_t instances)
{
    // Cleared before the check, so a refused record also drops the one held before.
    m_bData = false;
    m_pCurrent = nullptr;
    if (!ClothRecordCheck(data, size, instances < 1 ? 1 : instances, &m_View))
        return false;
    m_bData = true;
    m_pCurrent = ClothInstanceBuffer(m_View, 0);
    return true;
}

void ZClothSimulation::Initialize(bool (*inside)(const float*, void*), void* user)
{
    if (!m_bData)
        return;
    m_bLastWorldSet = false;
    m_fAccumulator = 0.0f;
    const uint32_t n = m_View.m_lParticles;
    // State 2 makes later calls leave the masses, rest positions and shares alone; after state 1
    // they are set up again.
    if (*m_View.m_pState == 1 || *m_View.m_pState == 0) {
        bool anchored = false;
        for (uint32_t i = 0; i < n; ++i) {
            m_View.m_pMasses[i] = 1.0f;
            m_View.m_pFree[i] = 1.0f;
            if (inside && inside(m_View.m_pRest + 3 * i, user)) {
                // The huge mass makes the share computed below come out as practically 0 or 1, so
                // the free end of a constraint takes the whole correction.
                m_View.m_pMasses[i] = 1e31f;
                m_View.m_pFree[i] = 0.0f;
                anchored = true;
            }
        }
        // The anchors were tested in the loop above, against the positions before this jitter. The
        // record's own rest table is changed, so later resets return to the jittered shape.
        for (uint32_t i = 0; i < n; ++i) {
            float r[3];
            vrand(r);
            vaddscalar(m_View.m_pRest + 3 * i, r, 0.1f);
        }
        for (uint32_t c = 0; c < m_View.m_lConstraints; ++c) {
            ClothConstraint& k = m_View.m_pConstraints[c];
            const float ma = m_View.m_pMasses[k.a];
            const float mb = m_View.m_pMasses[k.b];
            // Two free ends give 1 / 2 = 0.5; a free with b anchored gives about 1, and a anchored
            // with b free about 0.
            k.share = mb / (ma + mb);
        }
        *m_View.m_pState = anchored ? 2 : 1;
    }
}

void ZClothSimulation::Prepare(uint32_t instance, const float* gravity)
{
    if (!m_bData)
        return;
    float* buffer = ClothInstanceBuffer(m_View, instance);
    if (!buffer)
        return;
    // The prepared instance stays the current one afterwards.
    m_pCurrent = buffer;
    const uint32_t n = m_View.m_lParticles;
    std::memcpy(Current(), m_View.m_pRest, 12 * static_cast<size_t>(n));
    // Equal current and previous positions mean that the cloth starts without velocity.
    std::memcpy(Previous(), m_View.m_pRest, 12 * static_cast<size_t>(n));
    const float down[3] = {0.0f, -1.0f, 0.0f};
    const float none[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 20; ++i)
        Step(0.016666668f, gravity ? gravity : down, none);
}

void ZClothSimulation::Iterate()
{
    float* x = Current();
    for (uint32_t c = 0; c < m_View.m_lConstraints; ++c) {
        const ClothConstraint& k = m_View.m_pConstraints[c];
        float* a = x + 3 * k.a;
        float* b = x + 3 * k.b;
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        // The correction vanishes where squared distance plus u equals v. With u 1, v 2, share 0.5
        // and stiffness 1, that is at distance 1; for d (2, 0, 0) the denominator is 5 and g is
        // 0.6, so each end moves 0.6 and the gap shrinks from 2 to 0.8.
        const float denominator = k.u + d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // Coincident particles with u at zero would divide by zero.
        if (denominator == 0.0f)
            continue;
        const float g = m_fStiffness * (1.0f - k.v / denominator);
        for (int i = 0; i < 3; ++i) {
            a[i] += d[i] * k.share * g;
            // share - 1 is the negative of b's part, so the ends move towards each other by d * g
            // in total, however it is split. Positions change in place, so later constraints see
            // the result of earlier ones.
            b[i] += d[i] * (k.share - 1.0f) * g;
        }
    }
    // Runs before the anchors are restored, so whatever it does to an anchored particle is undone.
    if (m_pfnTensions)
        m_pfnTensions(x, m_pTensionsUser);
    // Anchored particles end every iteration at rest.
    for (uint32_t i = 0; i < m_View.m_lParticles; ++i)
        if (m_View.m_pFree[i] == 0.0f)
            std::memcpy(x + 3 * i, m_View.m_pRest + 3 * i, 12);
    // Runs after the anchors are restored, so an obstacle can leave an anchored particle
    // displaced.
    if (m_bObstaclesInIterations)
        for (int o = 0; o < m_iObstacles; ++o)
            PushOut(m_aObstacles[o]);
}

void ZClothSimulation::PushOut(const SClothObstacle& obstacle)
{
    float* x = Current();
    const float r = obstacle.m_fRadius;
    float axis[3];
    Sub3(axis, obstacle.m_vTo, obstacle.m_vFrom);
    const float length2 = vlen2(axis);
    for (uint32_t i = 0; i < m_View.m_lParticles; ++i) {
        float* p = x + 3 * i;
        float t = 0.0f;
        // A segment without length keeps t at 0, and the capsule becomes a sphere around m_vFrom.
        if (length2 > 0.0f) {
            float rel[3];
            Sub3(rel, p, obstacle.m_vFrom);
            t = std::clamp(Dot3(rel, axis) / length2, 0.0f, 1.0f);
        }
        float nearest[3];
        vaddscalar(nearest, obstacle.m_vFrom, axis, t);
        float out[3];
        Sub3(out, p, nearest);
        const float distance2 = vlen2(out);
        if (distance2 > r * r)
            continue;
        const float distance = std::sqrt(distance2);
        // A particle practically on the axis has no outward direction to scale, so a random one is
        // taken instead of dividing by almost zero.
        if (distance < 1e-6f) {
            vrand(out);
        } else {
            vscalar(out, 1.0f / distance);
        }
        vaddscalar(p, nearest, out, r);
    }
}

void ZClothSimulation::ApplyPlanes()
{
    float* x = Current();
    float* old = Previous();
    for (uint32_t i = 0; i < m_View.m_lParticles; ++i) {
        if (m_View.m_pFree[i] == 0.0f)
            continue;
        int best = -1;
        float bestDepth = 0.0f;
        for (int p = 0; p < m_iPlanes; ++p) {
            const SClothPlane& plane = m_aPlanes[p];
            const float d[3] = {x[3 * i] - plane.m_vPosition[0], x[3 * i + 1] - plane.m_vPosition[1],
                                x[3 * i + 2] - plane.m_vPosition[2]};
            float local[3];
            vmtmul(local, d, plane.m_mMatrix);
            // Only particles behind the plane by less than 500 units count; deeper ones are taken
            // to be outside its reach.
            if (!(local[1] < 0.0f && local[1] > -500.0f))
                continue;
            if (!(std::fabs(local[0]) < plane.m_vHalf[0] && std::fabs(local[2]) < plane.m_vHalf[2]))
                continue;
            // Of several planes the one with the shallowest depth wins, as the shortest way out:
            // depths of 8 and 3 give a push of 3.
            if (best < 0 || -local[1] < bestDepth) {
                best = p;
                bestDepth = -local[1];
            }
        }
        if (best < 0)
            continue;
        const float* normal = m_aPlanes[best].m_mMatrix + 3;  // the y row
        for (int k = 0; k < 3; ++k) {
            x[3 * i + k] += normal[k] * bestDepth;
            // Uses the position just corrected, and halves the distance between previous and
            // current, which damps the velocity. With normal (0, 1, 0), y at -4 is raised to 0 and
            // a previous y of 2 becomes 1.
            old[3 * i + k] = (x[3 * i + k] + old[3 * i + k]) * 0.5f;
        }
    }
}

void ZClothSimulation::ApplyWelds()
{
    float* x = Current();
    // The bound skips a last index without a partner. Pairs are copied in order, so a destination
    // can be the source of a later pair.
    for (uint32_t w = 0; w + 1 < m_View.m_lWelded; w += 2) {
        const uint16_t source = m_View.m_pWelded[w];
        const uint16_t destination = m_View.m_pWelded[w + 1];
        std::memcpy(x + 3 * destination, x + 3 * source, 12);
    }
}

void ZClothSimulation::Step(float h, const float* gravity, const float* offset)
{
    const uint32_t n = m_View.m_lParticles;
    // A displacement per step, not an acceleration: gravity is multiplied by h squared, and the
    // root's movement is subtracted so that the particles lag behind it. With h 0.02, scale 1000
    // and gravity y -1, y is -0.4 before the offset.
    float accel[3];
    for (int k = 0; k < 3; ++k)
        accel[k] = gravity[k] * m_fGravityScale * h * h - offset[k];
    // The packed argument holds the particle count in the low 16 bits and the float offset of the
    // previous positions in the high 16: 100 particles give 100 and 300. The particle limit keeps
    // 3 * n at 65535 or less.
    Cloth_ApplyGravity(Current(), m_View.m_pFree, accel, n | (3 * n) << 16, 1.0f - m_fDamping);
    if (m_eWindType != eWindNo) {
        const float r = Rand();
        float wind[3] = {m_vWind[0], m_vWind[1], m_vWind[2]};
        if (m_eWindType == eWindPerlin) {
            // A horizontal wind of the vector's second component as strength, turned about the
            // vertical axis by the noise at the cloth's place.
            const float at[3] = {m_vRootPosition[0] * 1e-4f, m_vRootPosition[1] * 1e-4f,
                                 m_vRootPosition[2] * 1e-4f};
            // Noise between -1 and 1 gives angles from 0 to two full turns.
            const float angle = 4.0f * 3.14159265f * std::fabs(noise3d(at));
            const float strength = m_vWind[1] * 0.25f;
            wind[0] = std::cos(angle) * strength;
            wind[1] = 0.0f;
            wind[2] = std::sin(angle) * strength;
        }
        float world[3];
        // One random draw per step makes the wind gust. At h 0.02 the factor 50 * h is 1, so an r
        // of 0.5 leaves 0.75 of the wind.
        vscalar(world, wind, 50.0f * h * (1.0f - r * r));
        float w[3];
        vmtmul(w, world, m_mFrame);
        const SClothArrays arrays = {m_View.m_pTriangles, Current(), m_View.m_pFree, n};
        Cloth_ApplyWind(&arrays, static_cast<int>(m_View.m_lTriangles), w);
    }
    for (uint32_t i = 0; i < m_lIterations; ++i)
        Iterate();
    if (!m_bObstaclesInIterations)
        for (int o = 0; o < m_iObstacles; ++o)
            PushOut(m_aObstacles[o]);
    // Planes come before welds, so a plane's push on a source particle also reaches its welded
    // partner.
    ApplyPlanes();
    ApplyWelds();
}

int ZClothSimulation::Frame(float dt, const float* matrix, const float* position, const float* centre)
{
    if (!m_bData || dt <= 0.0f)
        return 0;
    m_fAccumulator += dt;
    const bool pc = PcPhysics();
    const float step = pc ? 0.02f : 0.025f;
    const float cap = pc ? 0.099999994f : 0.12499999f;
    if (m_fAccumulator < step)
        return 0;
    // Time beyond the cap is dropped, so a long frame does not build up a backlog: with pc physics
    // a dt of 0.5 leaves about 0.1.
    if (m_fAccumulator > cap)
        m_fAccumulator = cap;
    int steps = 0;
    // The cap holds just under five steps; single-precision subtraction can leave exactly one
    // step after the fourth, so the count is bounded as well.
    while (m_fAccumulator >= step && steps < 4) {
        m_fAccumulator -= step;
        const uint64_t trace = PhysicsTraceBegin();
        // Gravity (0, −1, 0) in the cloth's local space.
        const float down[3] = {0.0f, -1.0f, 0.0f};
        float gravity[3];
        vmtmul(gravity, down, m_pGravityFrame ? m_pGravityFrame : matrix);
        std::memcpy(m_vGravity, gravity, sizeof m_vGravity);
        // The step's time is already taken from the accumulator and m_vGravity is already updated
        // when this returns.
        if (!m_pCurrent) {
            PhysicsTraceEnd(ePhysicsTraceClothStep, trace);
            return kNoInstance;
        }
        // The movement of the cloth's world centre since the last step, in local space.
        float world[3];
        vmmul(world, centre, matrix);
        for (int k = 0; k < 3; ++k)
            world[k] += position[k];
        // Without a previous centre the movement counts as zero, so the first step does not see a
        // jump from the origin.
        if (!m_bLastWorldSet) {
            std::memcpy(m_vLastWorld, world, 12);
            m_bLastWorldSet = true;
        }
        const float moved[3] = {world[0] - m_vLastWorld[0], world[1] - m_vLastWorld[1], world[2] - m_vLastWorld[2]};
        // Further steps in the same frame find the same centre, so the whole movement falls on the
        // first of them.
        std::memcpy(m_vLastWorld, world, 12);
        float offset[3];
        vmtmul(offset, moved, matrix);
        const float length2 = vlen2(offset);
        // Past 100 units the move counts as a jump: its offset is dropped, and unless m_bTie is
        // set both position sets return to rest, which also clears the velocity.
        if (length2 > 10000.0f) {
            if (!m_bTie) {
                const size_t bytes = 12 * static_cast<size_t>(m_View.m_lParticles);
                std::memcpy(Current(), m_View.m_pRest, bytes);
                std::memcpy(Previous(), m_View.m_pRest, bytes);
            }
            offset[0] = offset[1] = offset[2] = 0.0f;
        } else if (length2 > 225.0f) {
            vnorm(offset);
        } else {
            // Divides by 15, so the offset reaches length 1 at the threshold where normalising
            // takes over: a move of 7.5 gives 0.5, one of 30 gives 1.
            vscalar(offset, 0.06666667f);
        }
        // The movement acts as wind here, so the offset is cleared to keep it from being applied
        // twice.
        if (m_eWindType == eWindMovement) {
            vscalar(m_vWind, offset, 0.125f);
            offset[0] = offset[1] = offset[2] = 0.0f;
        }
        // Stored before Step, which reads the matrix to turn the wind and the position to sample
        // the noise.
        std::memcpy(m_mFrame, matrix, sizeof(m_mFrame));
        std::memcpy(m_vRootPosition, position, sizeof(m_vRootPosition));
        Step(step, gravity, offset);
        PhysicsTraceEnd(ePhysicsTraceClothStep, trace);
        ++steps;
    }
    return steps;
}
