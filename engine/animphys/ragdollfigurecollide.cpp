// The human figure's world collision: a head capsule and fifteen limb capsules tested against
// every triangle cached around the figure; some of them report their hits in contact slots.
#include "engine/animphys/particlesystem.h"
#include "engine/animphys/physgeom.h"

#include "engine/foundation/boxfaces.h"

namespace {

struct SLimb {
    uint8_t m_nA;
    uint8_t m_nB;
    float m_fRadius;
    int8_t m_iSlot;  // contact slot, or −1
};

const SLimb s_aLimbs[15] = {
    {5, 6, 13, 0},  {5, 8, 13, -1}, {5, 2, 10, -1},  {6, 9, 13, -1}, {6, 3, 10, -1},
    {8, 12, 10, -1}, {9, 13, 10, -1}, {12, 14, 10, 5}, {13, 15, 10, 4}, {2, 4, 5, -1},
    {3, 7, 5, -1},  {4, 10, 4, 3},  {7, 11, 4, 2},   {2, 1, 10, -1}, {3, 1, 10, -1},
};

bool Hits(const float* a, const float* b, float radius, const SFastBoxColiTri* tri, SCapsuleColiInfo* info)
{
    return CollideCapsuleAndTriangle(a, b, radius, tri, info) && info->m_fDepth * info->m_fDepth > 0.000001f;
}

void Record(SRagdollCollisionInfo* info, int slot, const SFastBoxColiTri* tri)
{
    if (!info || slot < 0)
        return;
    info->m_aContacts[slot].m_bHit = 1;
    info->m_aContacts[slot].m_rGeom = tri->m_Ref;
}

}  // namespace

void ConstrainedParticleSystem::CollideLineBetweenParticles3(SRagdollCollisionInfo* info)
{
    if (!m_pBoxColi || m_iNumParticles < 16)
        return;
    Particle* p = particles;
    const int count = m_pBoxColi->m_iFaceCount;
    for (int f = 0; f < count; ++f) {
        const SFastBoxColiTri* tri = m_pBoxColi->GetFace(f);
        if (!tri)
            break;
        // The head: from the chest to a point beyond the neck; only a contact at the head end
        // moves it, and the neck follows the moved head end.
        for (int pass = 0; pass < 2; ++pass) {
            float h[3];
            float vh[3];
            for (int k = 0; k < 3; ++k) {
                h[k] = p[1].x[k] + 0.5f * (p[1].x[k] - p[5].x[k]);
                vh[k] = p[1].v[k] + 0.5f * (p[1].v[k] - p[5].v[k]);
            }
            SCapsuleColiInfo hit;
            if (!Hits(p[5].x, h, 6.0f, tri, &hit) || hit.m_fParam != 1.0f)
                continue;
            PullTriangleCyl2(p[5].x, h, p[5].v, vh, hit);
            for (int k = 0; k < 3; ++k) {
                p[1].x[k] = (p[5].x[k] + 2.0f * h[k]) / 3.0f;
                p[1].v[k] = (p[5].v[k] + 2.0f * vh[k]) / 3.0f;
            }
            Record(info, 1, tri);
        }
        for (const SLimb& limb : s_aLimbs) {
            Particle& a = p[limb.m_nA];
            Particle& b = p[limb.m_nB];
            SCapsuleColiInfo hit;
            if (!Hits(a.x, b.x, limb.m_fRadius, tri, &hit))
                continue;
            PullTriangleCyl2(a.x, b.x, a.v, b.v, hit);
            if (Hits(a.x, b.x, limb.m_fRadius, tri, &hit))
                PullTriangleCyl2(a.x, b.x, a.v, b.v, hit);
            Record(info, limb.m_iSlot, tri);
        }
    }
}
