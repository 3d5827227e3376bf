// ZLinkBase: the link object of machines whose bones code drives (vehicles steer and roll their
// wheels, carry actors on seat bones and react to hits). The renderer's bone passes hand it the
// bone arrays of the pass through its PPart views; subclasses fill in the hooks.
#pragma once

#include "engine/actors/lnkobj.h"

#include <cstdint>

struct ZBoneQuat;
struct ZBone;
struct SBoneDefinition;

// Bone views of a machine: each a pointer with a 16-bit count. The bones view is set only while
// a bone pass runs (local quaternions or global matrices), null otherwise.
class PPart {
public:
    virtual ~PPart() = default;
    virtual void SetBonePtr(ZBoneQuat* bones)
    {
        m_pLocalBones = bones;
        m_pGlobalBones = nullptr;
    }
    virtual void SetBonePtr(ZBone* bones)
    {
        m_pGlobalBones = bones;
        m_pLocalBones = nullptr;
    }
    virtual void SetBoneDefsPtr(const SBoneDefinition* definitions) { m_pBoneDefs = definitions; }
    virtual void SetOriginalBonePtr(const ZBone* bones) { m_pOriginalBones = bones; }
    void SetNumberOfBones(int n)
    {
        const uint16_t count = n > 0 ? static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n) : 0;
        m_nBones = m_nBoneDefs = m_nOriginalBones = count;
    }

    ZBoneQuat* m_pLocalBones = nullptr;
    ZBone* m_pGlobalBones = nullptr;
    uint16_t m_nBones = 0;
    const SBoneDefinition* m_pBoneDefs = nullptr;
    uint16_t m_nBoneDefs = 0;
    const ZBone* m_pOriginalBones = nullptr;
    uint16_t m_nOriginalBones = 0;
};

class ZLinkBase : public ZLNKOBJ, public PPart {
public:
    using ZLNKOBJ::ZLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override { ZLNKOBJ::CopyData(source); }
    void OnCameraEnter() override {}
    bool IsLinkBaseObj() override { return true; }

    virtual void InitBoneIndexes() {}
    virtual void OnCameraLeave() {}
    virtual void OnDamage() {}
    virtual void LocalBoneUpdate() {}
    virtual void GlobalBoneUpdate() {}

    // The renderer's bone passes: the views are set for the hook's call only.
    void RunLocalBonePass(ZBoneQuat* bones);
    void RunGlobalBonePass(ZBone* bones);

    // Attaches a geom (a link object by its parent group's record) to the bone at boneIndex with
    // an offset; false for a bone index outside the skeleton.
    bool AttachGeomToBone(ZGEOM* geom, int boneIndex, const float* matrix, const float* position);
    bool AttachGeomToBone(ZGEOM* geom, int boneIndex);
    // Puts the record back under the dynamic tree group with automatic room assignment.
    bool DetachGeomFromBone(ZGEOM* geom, int boneIndex);
    // The id byte of the bone definition at boneIndex; -1 outside the skeleton.
    int BoneIdOf(int boneIndex) const;

private:
    static ZBaseGeom* RecordToAttach(ZGEOM* geom);
};
