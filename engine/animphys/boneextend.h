// ZBoneExtend: a dynamics extension whose particles draw the bones of a boned object (a cable,
// chain or lamp swings physically). It keeps a collision region per body for the world
// triangles around it, collides with obstacles (the player, as a capsule), and offers hits,
// pushes, grabs and releases. ZBoneExtendPool is the runtime component holding all extensions of
// a scene, filled from the scene's dynamics data. Main thread only.
#pragma once

#include "engine/animphys/dynamicsextend.h"
#include "engine/foundation/component.h"

#include <cstdint>

class ZLNKOBJ;

// The data of the "Fracture" message.
struct SBodyFracture {
    uint64_t m_rGeom;
    uint16_t m_nBone;
    float m_vDisplacement[3];
};

// One output of LinkDeformations: negative when the chain bends by more than a right angle.
struct SLinkDeformation {
    float m_fValue;
    uint16_t m_nBone;
};

class ZBoneExtend : public ZDynamicsExtend {
public:
    static constexpr uint16_t kNoBody = 65535;

    struct SRegion {
        float m_vCentre[3];
        float m_vHalfSize[3];
        uint8_t m_bDirty;
        uint8_t m_bEnabled;
    };
    struct SCollisionData {
        SRegion* m_pRegions = nullptr;  // owned, one per body
        ZFastBoxColi* m_pCollider = nullptr;  // owned, made on first need
        uint16_t m_nCurrentBody = kNoBody;
    };

    ZBoneExtend() = default;
    ~ZBoneExtend() override;

    bool Create(const Fysix::PP_& pp, const SBoneMapper* mapper, uint16_t count) override;
    void Update(uint16_t body, ZGEOM* geom, ZBone* bones = nullptr, int boneCount = 0) override;
    bool CreateMapper(const SBoneMapper* mapper, uint16_t count) override;
    void DestroyMapper() override;
    const ZFastBoxColi* GetCollisionFaces(uint16_t body, ZGEOM* geom) override;
    void Collision(uint16_t body, ZGEOM* geom) override;
    void Fracture(uint16_t body, ZGEOM* geom) override;

    // Bones (object space) take the particles' positions and turn towards their first child.
    // Entries whose bone or parent bone is not below boneCount are skipped.
    void UpdateBones(uint16_t body, const ZGEOM* lnk, ZBone* bones, int boneCount);
    uint16_t GetLinks() const;
    // Writes GetLinks() outputs.
    void LinkDeformations(uint16_t body, SLinkDeformation* out);

    void Hit(uint16_t body, const float* point, const float* impulse);
    uint16_t FindNearestParticle(uint16_t body, const float* point, float radius);
    void Push(uint16_t body, const float* delta);
    bool Grab(uint16_t body, uint16_t& particle, const float* point, float radius);
    bool Grab(uint16_t body, const float* point, uint16_t particle);
    bool Release(uint16_t body, const float* point, float radius);
    bool Release(uint16_t body, uint16_t particle);
    void ReleaseSystem(uint16_t body);
    float Strain(uint16_t body, uint16_t* bone);
    uint16_t FindBone(uint16_t particle) const;
    uint16_t FindPar(uint16_t bone) const;
    void Linkage(uint16_t body, uint16_t bone, ZBoneExtend* other, uint16_t otherBody, uint16_t otherBone);

    // Pushes the body's particles out of the obstacle geom (size: its three half extents).
    bool ObstacleCollision(uint16_t body, ZGEOM* geom, const float* size);
    // The same against an obstacle centred at a world point.
    bool ObstacleCollisionAt(uint16_t body, const float* centre, const float* size);
    // The capsule that stands for an obstacle: ends a and b, radius r.
    static void ObstacleCapsule(const float* centre, const float* size, float* a, float* b, float& radius);
    bool FindCollisionRegion(uint16_t body);
    void SetCollisionRegion(uint16_t body, const float* centre, const float* halfSize);
    void RemoveCollisionRegion(uint16_t body);
    SRegion* Region(uint16_t body);

    SCollisionData* m_pCollision = nullptr;

private:
    void MakeCollider();
    // Enables the body's region again and wakes it.
    void Reenable(uint16_t body);
    // A mapper entry's particle, when it names one of the body's slots in use.
    Fysix::SParticleState* EntryParticle(Fysix::ZConstraintBody& body, int entry);
};

class ZBoneExtendPool : public ZComponent<ZRuntimeComponentBase, ZRuntimeComponentDescription> {
public:
    ~ZBoneExtendPool() override;

    // The previous extensions are destroyed and count default ones made.
    bool Create(uint16_t count);
    // Extension i, or null when i is not below the count.
    ZBoneExtend* Get(uint32_t i) { return i < m_nCount ? &m_pExtensions[i] : nullptr; }
    static ZBoneExtendPool* Instance();

    ZBoneExtend* m_pExtensions = nullptr;
    uint16_t m_nCount = 0;
};

using ZBoneExtendPoolSingleton = ZComponentSingleton<ZBoneExtendPool, ZRuntimeComponentBase>;
