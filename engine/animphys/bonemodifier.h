// ZBoneModifyBase, the bone modifier of one boned object (made by the render module's
// CreateBoneModifier): it chooses between animation, a ragdoll and a dynamics extension, hides
// bones, carries geoms on bones, scales the skeleton, applies the skeleton's look-at
// constraints, reports bone matrices and moves the physics linkages hung on the body. Its
// ragdolls are borrowed from the render module's ZRagdollContainer (ragdollcontainer.h) and
// always given back.
#pragma once

#include <cstddef>
#include <cstdint>

class CRagdoll2;
class ISerializerStream;
class ZBoneExtend;
class ZGEOM;
class ZLNKOBJ;
class ZRagdollContainer;
struct SBoneDefinition;
struct SRagdollCollisionInfo;
struct ZBone;
namespace Animation {
class Model;
}

class ZBoneModifyBase {
public:
    explicit ZBoneModifyBase(int boneCount);
    virtual ~ZBoneModifyBase();
    ZBoneModifyBase(const ZBoneModifyBase&) = delete;
    ZBoneModifyBase& operator=(const ZBoneModifyBase&) = delete;

    // A geom carried by one bone: its ref, the bone id, and its offset in the bone's frame.
    struct SAttachment {
        unsigned long m_rGeom;
        uint32_t m_lBone;
        float m_Mat[9];
        float m_Pos[3];
    };
    static constexpr int kAttachmentsMax = 12;
    static constexpr int kConnectedMax = 4;       // physics linkages moved by the bones
    static constexpr int kRagdollBonesMax = 256;  // larger skeletons get no ragdoll
    static constexpr uint32_t kHideableBones = 32;
    static constexpr int kAimBoneId = 25;

    // Animation, ragdoll and dynamics extension.
    bool DoAnimations() const;
    bool IsRagdoll() const { return m_pRagdoll != nullptr; }
    bool IsRagdollActive() const;
    bool IsRagdollMoving() const;
    static int NumberOfAvailableRagdolls();
    static bool IsDragdollAvailable();
    // Takes a free normal ragdoll and places it on the body without activating it.
    bool InitRagdoll(ZLNKOBJ* lnk);
    // Switches the ragdoll on (taking one of the kind from the container) or off (returning it).
    virtual bool ActivateRagdoll(ZLNKOBJ* lnk, bool on, bool timeOut, bool drag);
    // Freezes the ragdoll's pose into the body's default bones and returns the ragdoll.
    void ForceRagdollDeactivation(ZLNKOBJ* lnk);
    // Moves the ragdoll or the dynamics extension once per frame; true when it moved.
    bool Update(ZLNKOBJ* lnk, float* matrix, float* position);
    // Handed to the ragdoll; without one they do nothing (the particle queries answer zeros and
    // false, the collision info null).
    virtual void HitRagdoll(const float* point, const float* dir, float force);
    bool FixParticle(int i, const float* position);
    void UnfixParticle(int i);
    bool GetParticlePos(float* out, int i) const;
    bool GetParticleVel(float* out, int i) const;
    const SRagdollCollisionInfo* GetCollisionInfo() const;
    void ReinitializeSpecialConstraint(int index, int a, int b, float dist);
    // The dynamics extension that moves the object's bones, and its body; null clears it.
    void SetDynamicsExtend(ZBoneExtend* extension, uint16_t body);
    // Moves the dynamics body by dt seconds and lets it write the bones (object space).
    void UpdateDynamics(ZGEOM* geom, float dt, ZBone* bones, int boneCount);

    // Hidden bones: sets or clears bone id `boneId`; answers whether it was hidden before. Ids
    // of 32 and more have no bit and are refused (false, nothing changes).
    bool HideBone(ZGEOM* geom, uint32_t boneId, bool hide);
    bool IsBoneHidden(uint32_t boneId) const { return boneId < kHideableBones && (m_lHiddenBoneIds >> boneId) & 1u; }

    // A new skeleton: its bone count becomes the modifier's.
    void PrimChanged(uint32_t prim);
    // Bones. GetDrawBones: the draw's current bones of the body (with `second`, its second bone
    // set: the player's bones before the first-person bend), null when it is not drawn or holds
    // fewer bones than the modifier; GetBones: the current ones, else the skeleton's bind bones.
    const ZBone* GetDrawBones(const ZLNKOBJ* lnk, bool second = false) const;
    const ZBone* GetBones(const ZLNKOBJ* lnk) const;
    // A bone's rotation and position from the given bones, else the draw's, else (a passive
    // body) the object's packed default pose, else the bind bones.
    bool GetBoneMatPos(float* matrix, float* position, int boneId, const ZLNKOBJ* lnk, const ZBone* bones) const;
    bool GetIKBoneMatPos(float* matrix, float* position, int index, const ZLNKOBJ* lnk, const ZBone* bones) const;
    // A bone's rotation and position in the object's space from given arrays: the bone's
    // matrix times its conversion matrix (nine floats a bone) when there is one. Without bones
    // the identity at the origin.
    virtual void GetIKBone(const void* bones, const void* convBones, int boneIndex, float* rotation, float* position);
    // Whether the point (the object's space) lies inside the bone box and then within 5 units
    // of one bone's own box (bones: ZBone records, definitions: SBoneDefinition records).
    virtual bool CheckPointInside(const float* point, const void* bones, const void* boneDefinitions);
    // Centre and half size (model space) of one bone's box, or of the box around bones 1 to
    // n - 1; false (zeros) without bones or definitions.
    bool GetBoneCenSize(float* centre, float* size, const ZLNKOBJ* lnk, int index) const;
    bool GetBonesCenSize(float* centre, float* size, const ZLNKOBJ* lnk) const;
    // Stores the box around all bones' boxes as the bone box.
    void CalcCenSize(const ZBone* bones, const SBoneDefinition* definitions);
    // The plane values of the body's shadow as seen from a light (its matrix and offset): the
    // extent in the light's space of the boxes of ten bones chosen by id (current bones); ids
    // the skeleton lacks are left out. False when the skeleton has no conversion matrices.
    bool CalcShadowProjectPlane(const ZLNKOBJ* lnk, float* plane, const float* matrix, const float* offset) const;

    // After animation: the global scale, then the skeleton's look-at constraints.
    void UpdateGlobalIK(ZBone* bones, uint32_t prim, ZLNKOBJ* lnk);
    // Once a frame after the player's bones are made: the first-person state is -1 (not in
    // first-person view), or 1 after the upper body was bent away (UpdateFirstPersonBones(0)).
    void AnimDone();
    // Bends the player's upper body out of the first-person camera's way (set 0) or puts it back
    // (set 1); nothing while the state is -1 or already `set`.
    void UpdateFirstPersonBones(int set);
    // The bending itself on a model whose bones hold model-space matrices (bone id 0 the root,
    // 1 and 2 the spine bones, 3 the spine base): set 0 saves bones 1 and 2 and the spine base's
    // turn into the shared first-person data, straightens the spine base, moves bone 1 to a fifth
    // of the way from the root to the spine base and bone 2 to the state's spine point (through
    // the root bone), and shifts the bones below the spine base by that point minus the spine
    // base's position; set 1 puts the saved turn and positions back and shifts the bones below
    // the spine base by the root bone's position minus the spine base's. False (nothing changed)
    // when the skeleton lacks bone id 0, 1, 2 or 3, or, for set 0, the model has no state.
    static bool BendFirstPersonBones(Animation::Model& model, int set);
    // Whether the model's finished bones are bent away (the first player's, while set 0 is the
    // last applied).
    static bool IsBentForFirstPerson(const Animation::Model* model);
    void UpdateConstraintBones(ZBone* bones, uint32_t prim, ZLNKOBJ* lnk);
    // The look-at records of a bone constraint list of `size` bytes applied to `count` bones;
    // records that do not fit the list or name bones outside it are passed over.
    static void ApplyBoneConstraints(ZBone* bones, int count, const uint8_t* list, size_t size);

    // Physics linkages hung on the bones (geoms with a "PhysicsLinkage" event), at most 4.
    bool ConnectPhysicsLinkage(ZGEOM* geom);
    bool DisconnectPhysicsLinkage(ZGEOM* geom);
    virtual void UpdateConnectedPhysics(void* bones);

    // Attached geoms, at most 12, each geom once.
    bool AttachBaseGeomToBone(ZGEOM* geom, uint32_t boneId, const float* matrix, const float* vector);
    bool DetachBaseGeomFromBone(ZGEOM* geom, uint32_t boneId);
    uint32_t GetAttachedBaseGeomBoneId(const ZGEOM* geom) const;
    int GetAttachedBaseGeomsNoGroupTraverse(ZGEOM** geoms, ZLNKOBJ* lnk);
    // Where an attached geom is drawn: aimed at the aim point (forward row, elements 0-2) from a
    // point 160 up when the aim factor is set, the geom is on the aim bone and the body does
    // not force its default bones; else its bone (for the player in first-person view the
    // unbent bone of the second set) with the record's offsets. False when it is not attached.
    bool FindAttachedGeomMatPos(float* matrix, float* position, const ZGEOM* geom, const ZLNKOBJ* lnk) const;
    // Adds an attachment; false when the list is full.
    bool AddAttachment(unsigned long geom, uint32_t bone, const float* matrix, const float* position);
    // Takes attachment i out, the last one moving into its place.
    void RemoveAttachment(int i);

    // Saved games. Loading checks every count and returns false (one log line) on a stream it
    // cannot take; what was read up to there stays.
    bool LoadSave(ISerializerStream& stream, bool saving);

    uint8_t m_bMode = 0;       // the first byte: 0 at construction
    // The renderer's bone pass animates the body only while this is not 0.
    uint32_t m_lEnabled = 1;
    // How much of the animation the body takes; below 1 the bone pass never takes its fast path.
    float m_fWeight = 1.0f;
    uint8_t m_bSlot = 0;       // the decal id: indexes per-object tables, handed out in creation order
    uint8_t m_bIndex = 0;
    float m_fCameraDistance = 0.0f;
    // The head's look-at weight and target point (object space) handed over by the body.
    float m_fHeadIKWeight = 0.0f;
    float m_vHeadIKTarget[3] = {};
    int m_iBoneCount;          // the skeleton's bones; 0 = nothing is modified
    int m_iAttachments = 0;
    SAttachment m_aAttachments[kAttachmentsMax] = {};
    int m_iConnected = 0;
    unsigned long m_alConnected[kConnectedMax] = {};
    ZBoneExtend* m_pDynamicsExtend = nullptr;
    uint16_t m_nDynamicsBody = 0;

    bool m_bIsPlayer = false;
    uint32_t m_lHiddenBoneIds = 0;
    int32_t m_tLastUpdate = -1024;     // game time of the last Update (1/1024 s)
    uint32_t m_lLastUpdateFrame = 0;
    bool m_bPassive = false;           // a ragdoll or extension has come to rest: bones stay
    float m_fAimFactor = 0.0f;
    float m_fAimBlendSpeed = 0.05f;
    float m_vAimPoint[3] = {};
    float m_vBoneBoxHalf[3] = {1.0f, 1.0f, 1.0f};
    float m_vBoneBoxCentre[3] = {};
    float m_fGlobalScale = 1.0f;
    CRagdoll2* m_pRagdoll = nullptr;
    bool m_bDragdoll = false;

    // First-person body, shared by all bodies: -1 = not in first-person view, else the set last
    // applied; the saved positions of bones 1 and 2 and the saved rotation of bone 3.
    static int m_FirstPersonBonesSet;
    static float m_FirstPersonSpine[2][3];
    static float m_FirstPersonSpineQuats[4];

private:
    // The render module's ragdoll container, null without one.
    static ZRagdollContainer* Ragdolls();
    // Ends the ragdoll's simulation and gives it back to the container.
    void ReturnRagdoll();
};
