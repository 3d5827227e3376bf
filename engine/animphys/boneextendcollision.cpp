// ZBoneExtend: the per-body collision region, the world triangles around it and obstacle
// contacts.
#include "engine/animphys/boneextend.h"

#include "engine/animphys/fysixvec.h"
#include "engine/animphys/physgeom.h"
#include "engine/foundation/boxfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps one axis-aligned box per body around its mapped particles and uses it in two ways: to
// collect world faces near the body, and to turn away distant obstacles before each particle is
// tested. Both queries need an enabled region, and both refit the box through FindCollisionRegion,
// which stores it with SetCollisionRegion. The bodies share one collider, so m_nCurrentBody
// records whose box it was last given. A null region stands for missing collision data or an
// unknown body, and the methods then do nothing or answer with failure.
ZBoneExtend::SRegion* ZBoneExtend::Region(uint16_t body)
{
    return (m_pCollision && m_pCollision->m_pRegions && ValidBody(body)) ? &m_pCollision->m_pRegions[body] : nullptr;
}

void ZBoneExtend::MakeCollider()
{
    // Made once, at the first region set. Starting from kNoBody makes the first face query count
    // as a change of body.
    if (!m_pCollision || m_pCollision->m_pCollider)
        return;
    m_pCollision->m_pCollider = new ZFastBoxColi(10.0f, 32);
    m_pCollision->m_pCollider->m_bEdgeData = 1;
    m_pCollision->m_pCollider->m_bSkipMoving = 1;
    m_pCollision->m_nCurrentBody = kNoBody;
}

// Fits the box to the spheres of unlocked particles whose entry names a bone. Spheres of radius 2
// at x = 0 and x = 10 give lo -2 and hi 12, so centre 5 and half size 7. Success also enables the
// region, through SetCollisionRegion.
bool ZBoneExtend::FindCollisionRegion(uint16_t body)
{
    SRegion* region = Region(body);
    Fysix::ZConstraintBody* b = Body(body);
    if (!region || !b)
        return false;
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < m_nMapper; ++i) {
        if (m_pMapper[i].m_nBone == 0)
            continue;
        const Fysix::SParticleState* p = EntryParticle(*b, i);
        if (!p || p->mass >= Fysix::kLockMass || p->radius < 0.0f)
            continue;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p->x[k] - p->radius);
            hi[k] = std::max(hi[k], p->x[k] + p->radius);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // If no particle counted, lo is still 1e30 and hi -1e30, so the region is switched off. A
        // box with no thickness on an axis ends the same way. The queries then stop at their
        // enabled test, until Reenable or a new fit turns the region on.
        if (!(lo[k] < hi[k])) {
            region->m_bEnabled = 0;
            return false;
        }
    }
    float centre[3];
    float half[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5f * (lo[k] + hi[k]);
        half[k] = 0.5f * (hi[k] - lo[k]);
    }
    SetCollisionRegion(body, centre, half);
    return true;
}

void ZBoneExtend::SetCollisionRegion(uint16_t body, const float* centre, const float* halfSize)
{
    SRegion* region = Region(body);
    if (!region)
        return;
    MakeCollider();
    std::memcpy(region->m_vCentre, centre, sizeof(region->m_vCentre));
    std::memcpy(region->m_vHalfSize, halfSize, sizeof(region->m_vHalfSize));
    region->m_bDirty = 1;
    region->m_bEnabled = 1;
}

void ZBoneExtend::RemoveCollisionRegion(uint16_t body)
{
    // Only the flag is cleared; the box and the shared collider stay.
    if (SRegion* region = Region(body))
        region->m_bEnabled = 0;
}

const ZFastBoxColi* ZBoneExtend::GetCollisionFaces(uint16_t body, ZGEOM*)
{
    SRegion* region = Region(body);
    // The enabled test must come before the refit: FindCollisionRegion enables the region again,
    // so the other order would undo RemoveCollisionRegion.
    if (!region || !region->m_bEnabled || !FindCollisionRegion(body))
        return nullptr;
    ZFastBoxColi* collider = m_pCollision->m_pCollider;
    if (!collider)
        return nullptr;
    const bool another = m_pCollision->m_nCurrentBody != body;
    if (region->m_bDirty || another) {
        static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // storage order
        float centre[3];
        float matrix[9];
        float half[3];
        std::memcpy(centre, region->m_vCentre, sizeof(centre));
        std::memcpy(matrix, kIdentity, sizeof(matrix));
        std::memcpy(half, region->m_vHalfSize, sizeof(half));
        collider->SetBox(centre, matrix, half, another);
        m_pCollision->m_nCurrentBody = body;
        region->m_bDirty = 0;
    }
    // The caller gets the shared collider itself, so its contents hold only until a later query
    // sets another box.
    return collider->m_iFaceCount > 0 ? collider : nullptr;
}

// Replaces a box, given by half sizes, with a capsule along its longest axis. The radius is the
// mean of the other two: size {10, 20, 60} gives radius 15 and reach 45, so the ends lie 45 either
// side of the centre on axis 2 and the caps still end at 60. Three equal sizes give reach 0, a
// sphere.
void ZBoneExtend::ObstacleCapsule(const float* centre, const float* size, float* a, float* b, float& radius)
{
    int k = 2;
    if (size[0] > size[1] && size[0] > size[2])
        k = 0;
    else if (size[1] > size[2])
        k = 1;
    radius = 0.5f * (size[(k + 1) % 3] + size[(k + 2) % 3]);
    const float reach = size[k] - radius;
    std::memcpy(a, centre, 3 * sizeof(float));
    std::memcpy(b, centre, 3 * sizeof(float));
    a[k] += reach;
    b[k] -= reach;
}

bool ZBoneExtend::ObstacleCollision(uint16_t body, ZGEOM* geom, const float* size)
{
    if (!geom)
        return false;
    float centre[3];
    GetRootCenter(centre, geom);
    return ObstacleCollisionAt(body, centre, size);
}

bool ZBoneExtend::ObstacleCollisionAt(uint16_t body, const float* centre, const float* size)
{
    SRegion* region = Region(body);
    Fysix::ZConstraintBody* b = Body(body);
    if (!region || !b || !region->m_bEnabled || !FindCollisionRegion(body))
        return false;
    float d[3];
    Fysix::VSub(d, region->m_vCentre, centre);
    const float reach = std::max({region->m_vHalfSize[0], region->m_vHalfSize[1], region->m_vHalfSize[2]}) +
                        std::max({size[0], size[1], size[2]});
    if (std::sqrt(Fysix::VDot(d, d)) > reach)
        return false;
    float a[3];
    float e[3];
    float radius = 0.0f;
    ObstacleCapsule(centre, size, a, e, radius);
    bool pushed = false;
    for (int i = 0; i < m_nMapper; ++i) {
        const uint16_t index = m_pMapper[i].m_nParticle;
        const Fysix::SParticleState* p = b->Particle(index);
        // Entries for bone 0 are not passed over here as they are in the fit, so a particle that
        // did not shape the box can still be pushed.
        if (!p || p->mass >= Fysix::kLockMass || p->radius < 0.0f)
            continue;
        float push[3];
        if (CapsuleSphereCollision(push, a, e, radius, p->x, p->radius)) {
            b->MoveParticle(index, push, false, false);
            pushed = true;
        }
    }
    return pushed;
}
