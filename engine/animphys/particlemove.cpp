// The moves of the constrained particle system: the sub-stepped ragdoll move with water, the
// world-triangle cache around the particles and the swept collision.
#include "engine/actors/lnkobj.h"
#include "engine/animphys/particlesystem.h"
#include "engine/animphys/physgeom.h"
#include "engine/animphys/physicstrace.h"
#include "engine/foundation/boxfaces.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"

#include <cmath>
#include <cstring>

namespace {

// A water box's world centre and half size (its rotation is not used).
void WaterBounds(ZWaterBox* box, float* centre, float* size)
{
    // GetRootPoint rewrites the centre in place from the box's own frame to world coordinates, so
    // it has to run before the copy to `centre`.
    float local[3];
    box->GetCen(local);
    box->m_pBaseGeom->GetRootPoint(local);
    std::memcpy(centre, local, sizeof(local));
    box->GetSize(size);
}

int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

// Between calls v is a displacement per 1/50 second. It is turned into oldx, stepped n times by dt
// / n (constraints, integration, collision), then scaled back. The result is the length of the
// summed v over dt, so opposite motions cancel.
float ConstrainedParticleSystem::MoveRagdoll(SRagdollCollisionInfo* info, float dt, bool flag)
{
    const int n = !PcPhysics() ? 2 : (flag ? 3 : 4);
    const float h = dt / static_cast<float>(n);
    m_fLastTimeStep = dt;
    // With dt 0.04 and n 2, history is 1 and oldx lies exactly one v behind x.
    const float history = 50.0f * dt / static_cast<float>(n);
    for (int i = 0; i < m_iNumParticles; ++i)
        for (int k = 0; k < 3; ++k)
            particles[i].oldx[k] = particles[i].x[k] - particles[i].v[k] * history;
    // m_fDamping is the loss per 1/50 second; the power fits it to the sub-step's length, so the
    // loss over a given time does not depend on n.
    const float e = std::pow(1.0f - m_fDamping, history);
    const float g = (2.0f * dt * dt / static_cast<float>(n * n)) * static_cast<float>(g_lGravity) * 0.666667f;

    for (int step = 0; step < n; ++step) {
        // Constraints move x but leave oldx, so their corrections become part of the displacement
        // integrated next.
        ZeroOut(3);
        // The flag comes from the FindFaces call of the preceding sub-step, or of the preceding
        // move when this is the first sub-step.
        if (m_bNearWater) {
            m_bInWater = 0;
            for (int i = 0; i < m_iNumParticles; ++i)
                WaterIntegrate(particles[i], info, e, g, h);
        } else {
            for (int i = 0; i < m_iNumParticles; ++i) {
                Particle& p = particles[i];
                float d[3];
                for (int k = 0; k < 3; ++k) {
                    d[k] = p.x[k] - p.oldx[k];
                    p.oldx[k] = p.x[k];
                }
                // oldx already equals x here, so a pinned particle carries no displacement into v.
                if (p.mass >= kPinnedMass)
                    continue;
                for (int k = 0; k < 3; ++k)
                    p.x[k] += d[k] * e;
                p.x[1] -= g;
            }
        }
        // Inside the loop v is the displacement of one sub-step. It is taken before the collision,
        // which may change x and v separately.
        for (int i = 0; i < m_iNumParticles; ++i)
            for (int k = 0; k < 3; ++k)
                particles[i].v[k] = particles[i].x[k] - particles[i].oldx[k];
        FindFaces();
        HandleCollision(info);
        // Rebuilding oldx from the collided v keeps a push out of a wall from counting as speed.
        // ok_x becomes the start of the next sweep.
        for (int i = 0; i < m_iNumParticles; ++i) {
            Particle& p = particles[i];
            for (int k = 0; k < 3; ++k) {
                p.oldx[k] = p.x[k] - p.v[k];
                p.ok_x[k] = p.x[k];
            }
        }
    }

    float sum[3] = {0.0f, 0.0f, 0.0f};
    // The inverse of `history`; a dt of zero gives 0 instead of a division by zero.
    const float scale = dt > 0.0f ? static_cast<float>(n) / (50.0f * dt) : 0.0f;
    for (int i = 0; i < m_iNumParticles; ++i) {
        Particle& p = particles[i];
        for (int k = 0; k < 3; ++k) {
            p.v[k] = (p.x[k] - p.oldx[k]) * scale;
            sum[k] += p.v[k];
        }
    }
    if (dt <= 0.0f)
        return 0.0f;
    return std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / dt;
}

// Moves one particle by a sub-step of h seconds. The first water box that holds it decides the
// motion; outside them all it moves as on dry land. MoveRagdoll recomputes v from x - oldx
// afterwards, so the v written here is only an intermediate value.
void ConstrainedParticleSystem::WaterIntegrate(Particle& p, SRagdollCollisionInfo* info, float e, float g, float h)
{
    if (p.mass >= kPinnedMass) {
        std::memcpy(p.oldx, p.x, sizeof(p.x));
        return;
    }
    float before[3];
    std::memcpy(before, p.x, sizeof(before));
    const int count = m_pWaterBoxManager ? m_pWaterBoxManager->Count() : 0;
    for (int b = 0; b < count; ++b) {
        ZWaterBox* box = m_pWaterBoxManager->Find(static_cast<unsigned>(b));
        if (!box)
            continue;  // a stale entry holds no water
        float c[3];
        float s[3];
        WaterBounds(box, c, s);
        // The wave phase in 1/1024 steps: 50 world units along x + z shift it as much as 1024
        // ticks do.
        const int32_t lattice = static_cast<int32_t>((p.x[0] + p.x[2]) * 0.02f * 1024.0f);
        const float w = fast_sin(static_cast<float>(lattice + GameTicks()) / 1024.0f);
        // With a sine from -1 to 1 the surface runs from 10 units below the box top to 4 above it.
        const float surface = c[1] + s[1] - (7.0f * w + 3.0f);
        if (!(c[0] - s[0] <= p.x[0] && p.x[0] <= c[0] + s[0] && c[1] - s[1] <= p.x[1] && p.x[1] <= surface + 25.0f &&
              c[2] - s[2] <= p.x[2] && p.x[2] <= c[2] + s[2]))
            continue;
        m_bInWater = 1;
        if (info) {
            info->m_bInWater = 1;
            info->m_rWaterBox = box->GetRef();
        }
        for (int k = 0; k < 3; ++k) {
            const float d = p.x[k] - p.oldx[k];
            p.v[k] = 0.9f * d;
            p.x[k] += p.v[k];
        }
        // u is the height above the surface in units of 25, held to -0.5..1. At 12.5 above, half
        // of gravity acts; at 12.5 or more below, still water lifts the particle by half of g. A
        // current replaces that lift.
        float u = (p.x[1] - surface) / 25.0f;
        u = u < -0.5f ? -0.5f : (u > 1.0f ? 1.0f : u);
        const float* current = box->m_vCurrent;
        if (u > 0.0f) {
            p.x[1] -= g * u;
        } else if (current[0] != 0.0f || current[1] != 0.0f || current[2] != 0.0f) {
            float world[3] = {current[0], current[1], current[2]};
            box->GetRootVect(world);
            for (int k = 0; k < 3; ++k)
                p.x[k] += world[k] * h;
        } else {
            p.x[1] -= g * u;
        }
        std::memcpy(p.oldx, before, sizeof(before));
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const float d = p.x[k] - p.oldx[k];
        p.v[k] = d * e;
        p.x[k] += p.v[k];
    }
    p.x[1] -= g;
    std::memcpy(p.oldx, before, sizeof(before));
}

// Fetches the world triangles around the particles and finds out whether a water box is near. It
// runs after integration, so the box spans both ends of each particle's path, ok_x and x.
void ConstrainedParticleSystem::FindFaces()
{
    float lo[3] = {10000000.0f, 10000000.0f, 10000000.0f};
    float hi[3] = {-10000000.0f, -10000000.0f, -10000000.0f};
    for (int i = 0; i < m_iNumParticles; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float a = particles[i].x[k];
            const float b = particles[i].ok_x[k];
            lo[k] = std::fmin(lo[k], std::fmin(a, b));
            hi[k] = std::fmax(hi[k], std::fmax(a, b));
        }
    }
    float centre[3];
    float half[3];
    for (int k = 0; k < 3; ++k) {
        // The margin equals the radius of 15 used by SweepParticle5, so triangles that the sphere
        // could touch are included.
        lo[k] -= 15.0f;
        hi[k] += 15.0f;
        centre[k] = (lo[k] + hi[k]) * 0.5f;
        half[k] = (hi[k] - lo[k]) * 0.5f;
    }
    float identity[9];
    mreset(identity);
    const float(&c)[3] = centre;
    const float(&m)[9] = identity;
    const float(&s)[3] = half;
    // With no particles lo and hi are still inverted, which makes the half sizes negative.
    if (m_iNumParticles > 0) {
        if (!m_pBoxColi) {
            m_pBoxColi = new ZFastBoxColi(10.0f, 32);
            m_pBoxColi->m_bEdgeData = 1;
            m_pBoxColi->SetBox(c, m, s, true);
        } else {
            // An owner riding a moving elevator takes the world with it: the cached
            // triangles are fetched again even while the box stays inside their region.
            const bool riding =
                m_pOwner && m_pOwner->IsInElevator() && std::fabs(m_pOwner->GetElevatorDeltaY()) > 0.05f;
            m_pBoxColi->SetBox(c, m, s, riding);
        }
    }

    if (!m_pWaterBoxManager)
        return;
    // The result of the integration just done is kept in m_bPrevInWater before the flag is
    // cleared.
    m_bPrevInWater = m_bInWater;
    m_bNearWater = 0;
    m_bInWater = 0;
    const int count = m_pWaterBoxManager->Count();
    for (int b = 0; b < count; ++b) {
        ZWaterBox* box = m_pWaterBoxManager->Find(static_cast<unsigned>(b));
        if (!box)
            continue;
        float wc[3];
        float ws[3];
        WaterBounds(box, wc, ws);
        bool overlap = true;
        for (int k = 0; k < 3; ++k)
            if (wc[k] + ws[k] < lo[k] || wc[k] - ws[k] > hi[k])
                overlap = false;
        if (overlap) {
            m_bNearWater = 1;
            return;
        }
    }
}

void ConstrainedParticleSystem::SweepParticle5()
{
    // Only the human figure has a sixth particle (the swept one); smaller systems skip this.
    if (!m_pBoxColi || m_iNumParticles <= 5)
        return;
    Particle& p = particles[5];
    const int count = m_pBoxColi->m_iFaceCount;
    for (int i = 0; i < count; ++i) {
        const SFastBoxColiTri* tri = m_pBoxColi->GetFace(i);
        if (!tri)
            break;
        // Taken anew for each triangle, because an earlier hit may have moved p.x; ok_x stays
        // fixed as the start of the path.
        const float dir[3] = {p.x[0] - p.ok_x[0], p.x[1] - p.ok_x[1], p.x[2] - p.ok_x[2]};
        float hit[3];
        float t;
        if (!IntersectTriangleAndLine3(hit, p.ok_x, dir, tri->m_vP0, tri->m_mInverse, &t, false))
            continue;
        ProjectSphereOutFromPlane(p.x, hit, p.v, p.v, tri->m_vNormal, 15.0f);
    }
}

// The sweep runs again after the line collision, which may have moved particle 5 into another
// triangle.
int ConstrainedParticleSystem::HandleCollision(SRagdollCollisionInfo* info)
{
    SweepParticle5();
    if (m_bHuman == 1)
        CollideLineBetweenParticles3(info);
    SweepParticle5();
    return 0;
}
