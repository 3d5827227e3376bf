// ZBoneModifyBase, the bone modifier of one boned object (made by the render module's
// CreateBoneModifier). Only its life cycle, the attachment lists and the fields callers read
// exist: no bones are modified and no ragdolls are driven yet. The ragdoll store of a pushed
// scene is ZRagdollContainer (ragdollcontainer.h).
#pragma once

#include <cstdint>

class ZBoneExtend;
class ZGEOM;
struct ZBone;

class ZBoneModifyBase {
public:
    explicit ZBoneModifyBase(int boneCount) : m_iBoneCount(boneCount) {}
    virtual ~ZBoneModifyBase() = default;
    ZBoneModifyBase(const ZBoneModifyBase&) = delete;
    ZBoneModifyBase& operator=(const ZBoneModifyBase&) = delete;

    // A geom carried by one bone: its ref, the bone number, and its offset in the bone's frame.
    struct SAttachment {
        unsigned long m_rGeom;
        uint32_t m_lBone;
        float m_Mat[9];
        float m_Pos[3];
    };
    static constexpr int kAttachmentsMax = 12;
    static constexpr int kConnectedMax = 12;

    // A bone's rotation and position in the object's space. Stand-in: the bone records of the
    // animation are not read yet, every bone answers the identity at the origin.
    virtual void GetIKBone(const void* bones, const void* convBones, int boneIndex, float* rotation, float* position);
    // Whether the point (the object's space) lies inside the body shape the bones give.
    // Stand-in: the body shape is not modelled yet, no point lies inside.
    virtual bool CheckPointInside(const float* /*point*/, const void* /*bones*/, const void* /*boneDefinitions*/)
    {
        return false;
    }
    // Stand-in: no ragdoll is simulated yet, so the switch never succeeds and hits do nothing.
    virtual bool ActivateRagdoll(bool /*on*/, int /*a*/, int /*b*/) { return false; }
    virtual void HitRagdoll(const float* /*point*/, const float* /*dir*/, float /*force*/) {}
    // Stand-in: connected physics bodies do not follow the bones yet.
    virtual void UpdateConnectedPhysics(void* /*bones*/) {}
    // Adds an attachment; false when the list is full.
    bool AddAttachment(unsigned long geom, uint32_t bone, const float* matrix, const float* position);
    // Takes attachment i out, the last one moving into its place.
    void RemoveAttachment(int i);
    // The dynamics extension that moves the object's bones, and its body; null clears it.
    void SetDynamicsExtend(ZBoneExtend* extension, uint16_t body);
    // Moves the dynamics body by dt seconds and lets it write the bones (object space).
    void UpdateDynamics(ZGEOM* geom, float dt, ZBone* bones, int boneCount);

    uint8_t m_bMode = 0;       // the first byte: 0 at construction
    uint8_t m_bSlot = 0;       // indexes per-object tables
    uint8_t m_bIndex = 0;
    float m_fCameraDistance = 0.0f;
    // The head's look-at weight and target point (object space) handed over by the body.
    float m_fHeadIKWeight = 0.0f;
    float m_vHeadIKTarget[3] = {};
    int m_iBoneCount;
    int m_iAttachments = 0;
    SAttachment m_aAttachments[kAttachmentsMax] = {};
    int m_iConnected = 0;
    uint32_t m_alConnected[kConnectedMax] = {};
    ZBoneExtend* m_pDynamicsExtend = nullptr;
    uint16_t m_nDynamicsBody = 0;
};
