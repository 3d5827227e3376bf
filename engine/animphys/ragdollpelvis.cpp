// Where the ragdoll's owner puts the character's root: the pelvis point and facing in the
// character's space, eased in over the first second after activation.
#include "engine/animphys/ragdoll.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathinterp.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cstring>

// Rebuilds a pelvis point and a facing from four ragdoll particles and turns both into the root's
// own frame. GetLocalPelvis takes the midpoints of particles 8 and 9 and of 14 and 15, and falls
// back to a zero point facing +z when there are no particles or no character. CalcGroundOffset
// starts from that result, blends it in by the time since m_ActivationTime, then limits how far
// the root may go in a frame.
void CRagdoll2::GetLocalPelvis(float* dir, float* pos) const
{
    if (!m_pParticles || !m_pLnkObj) {
        dir[0] = dir[1] = 0.0f;
        dir[2] = 1.0f;
        pos[0] = pos[1] = pos[2] = 0.0f;
        return;
    }
    const Particle* p = m_pParticles->particles;
    float hips[3];
    float across[3];
    float feet[3];
    float down[3];
    for (int k = 0; k < 3; ++k) {
        hips[k] = 0.5f * (p[8].x[k] + p[9].x[k]);
        across[k] = p[9].x[k] - p[8].x[k];
        feet[k] = 0.5f * (p[14].x[k] + p[15].x[k]);
        down[k] = feet[k] - hips[k];
    }
    float n[3];
    vcross(n, across, down);
    float world[3];
    float facing[3];
    for (int k = 0; k < 3; ++k) {
        world[k] = hips[k] + down[k] * 0.1f;
        facing[k] = world[k] - feet[k];
    }
    facing[1] = 0.0f;
    if (n[1] < 0.0f)
        vneg(facing);
    const float len = vlen(facing);
    // A short horizontal facing says little about direction, so +z replaces it gradually: length
    // 20 gives w = 1, 30 gives 0.5, 40 gives 0.
    const float w = len <= 20.0f ? 1.0f : (len >= 40.0f ? 0.0f : 1.0f - (len - 20.0f) / 20.0f);
    float rootMat[9];
    float rootPos[3];
    RagdollRootMatPos(m_pLnkObj, rootMat, rootPos);
    float rel[3];
    for (int k = 0; k < 3; ++k)
        rel[k] = world[k] - rootPos[k];
    vmtmul(pos, rel, rootMat);
    vmtmul(dir, facing, rootMat);
    const float ahead[3] = {0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k)
        dir[k] += (ahead[k] - dir[k]) * w;
}

void CRagdoll2::CalcGroundOffset(float* rootMatrix, float* rootOffset) const
{
    float dir[3];
    GetLocalPelvis(dir, rootOffset);
    const float ahead[3] = {0.0f, 0.0f, 1.0f};
    if (g_pSysInterface) {
        const float t = static_cast<float>(g_pSysInterface->m_FrameTime.secs - m_ActivationTime.secs) / 1024.0f;
        if (t < 1.0f) {
            // At 256 ticks t is 0.25 and u is 0.75, so three quarters of m_vGroundToPelvis is
            // still taken off.
            const float u = 1.0f - (t < 0.0f ? 0.0f : t);
            for (int k = 0; k < 3; ++k) {
                dir[k] += (ahead[k] - dir[k]) * u;
                rootOffset[k] -= m_vGroundToPelvis[k] * u;
            }
        }
    }
    const float ft = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    float axis[3];
    vangpul(axis, ahead, dir, ft * 0.3490658f);
    createmat(rootMatrix, axis, nullptr);
    // At 0.02 s the shift is cut to 40 units. Without a system interface ft is 0 and so is the
    // limit.
    const float limit = ft * 2000.0f;
    if (vlen(rootOffset) > limit)
        vsetlen(rootOffset, limit);
}
