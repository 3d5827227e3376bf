// ZLNKOBJ: the link object, the boned and animated scene object under every body, animal,
// vehicle and machine. Its skeleton belongs to its prim and is read from the prim control each
// time; the object keeps only a packed default pose (four signed bytes per bone: the local
// quaternion times 112). It plays four animation layers of its animation model, picks
// animations from its variation table, moves its parent group along the root motion of a
// ground animation, tests lines, boxes and points against its bone boxes, plays speech-driven
// pose animations and two animation sounds, and saves all of it.
// Drawn bones, inverse kinematics, hands and ragdolls do not exist yet: the bones in use are
// the prim's global bones, and the bone modifier set keeps only the active bone count.
#pragma once

#include "engine/animphys/animmodel.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

struct CHUNKFILE;
struct SExtendedImpactInfo;
struct SBoneDefinition;
struct ZBone;
class ZBoneModifyBase;
class ZPoseAnim;
class ZPrimControlBase;
namespace Animation {
struct ZMetaKey;
}

// A transform as rotation (x, y, z, w) and translation.
struct ZDeltaBone {
    float m_OffsetQuat[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_OffsetPos[3] = {0.0f, 0.0f, 0.0f};

    void SetIdentity();
    // Saves or loads the offset ("m_OffsetQuat", then "m_OffsetPos"); the stream knows which.
    void LoadSave(ISerializerStream& stream, bool saving);
};

class ZLNKOBJ : public ZSTDOBJ {
public:
    // Layer mode bits.
    enum : int32_t {
        kModeLoop = 1,
        kModeFrameSet = 2,
        kModeOnce = 3,
        kModeDualFirst = 0x8,
        kModeMirrored = 0x100,
        kModeDestBlend = 0x200,
        kModeGroundBone = 0x400,
        kModeMoveControl = 0x1000,
        kModeHeaderBlend = 0x2000,
        kModeFullBody = 0x8000,
        kModeFlag100 = 0x20000,
        kModeFlag1000 = 0x8000000,
        kModeFrozen = 0x100000,
    };
    // Start flags.
    enum : unsigned {
        kStartReplace = 0x1,
        kStartNoBlend = 0x2,
        kStartLoop = 0x4,
        kStartMoveControl = 0x20,
        kStartHeaderBlend = 0x80,
        kStartFlag100 = 0x100,
        kStartFlag1000 = 0x1000,
        kStartOwnBlend = 0x4000,
        kStartMirrored = 0x8000,
    };
    // Header flag byte bits.
    enum : uint8_t { kHeaderFirstSoundSlot = 0x08, kHeaderUpperBody = 0x10, kHeaderGroundTrack = 0x40 };
    enum : unsigned short { kMsgAnimFinished = 2051 };
    enum : int { kGroundBoneId = 56, kLayers = 4 };

    struct SAnimSound {
        uint32_t m_rSound;
        int32_t m_iAnimId;
    };

    ZLNKOBJ(const char* name, ZBaseGeom* record);
    ~ZLNKOBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    void CalcCenSize() override;
    int AnimCallBackToId(ZAnimCallBack callback) override;
    ZAnimCallBack AnimCallBackFromId(int id) override;
    bool WantViewPrimHideUnhideRequest() override;
    bool WantViewPrimHide(int view, bool flag) override;
    bool WantViewPrimHideMirrors(int) override { return false; }
    unsigned GetLODMaskOverride() override { return m_bUseLODMASK ? m_LODMask : 0u; }
    void ClassInit() override;
    void PostClassInit() override { ZGEOM::PostClassInit(); }
    void ClassFrameUpdate() override;
    void PushState() override;
    void PopState() override;
    void CopyData(const ZGEOM* source) override;
    bool IsAttached() override { return m_pAttachedTo != nullptr; }
    void SetAttachedTo(ZGEOM* geom) override;
    ZGEOM* GetAttachedTo() override;

    // Skeleton.
    virtual void InitObjMatBone();
    virtual void CloseObjMatBone();
    virtual bool Use2Skeletons() { return false; }
    virtual void LocalStateIK();
    // Model-space bones from the packed pose (bone 0 the identity when `first` is 0).
    virtual void GetDefaultBones(ZBone* out, int first);
    // Packs bones 1 .. active count - 1 of `bones` (model space) into the packed pose.
    virtual void SetDefaultBones(const ZBone* bones, const SBoneDefinition* definitions);
    // Called when a ragdoll lets go of the body; bodies that keep bones out of animation
    // put them back here.
    virtual void ResetInactiveBones() {}
    // Puts bones kept out of animation back around cut sequences; the link object keeps none.
    virtual void ResetAllAnimBones() {}

    // Animation layers.
    virtual void* GetAnim(const char*) { return nullptr; }
    virtual void StopAllAnims(bool fullBodyOnly);
    virtual void StopUBAnims();
    virtual void StopAnim(Animation::ActiveAnimation* layer);
    virtual Animation::ActiveAnimation* ActivateAnimSegment(Animation::Header* header, unsigned flags, float start,
                                                            float end, float speed);
    virtual Animation::ActiveAnimation* ActivateAnimSegment(ZAnimVariationHandle handle, unsigned flags, float start,
                                                            float end, float speed);
    virtual Animation::ActiveAnimation* ActivateAnim(Animation::Header* header, unsigned flags);
    virtual bool SetActiveAnimDestination(const float* matrix, const float* position, float frames);
    virtual bool CheckActiveAnim(const Animation::Header* header, int);
    virtual Animation::ActiveAnimation* SetBoneFrameBlend(Animation::Header* header, float frame, float blend,
                                                          bool absolute, unsigned flags);
    virtual void SetDualFrame(Animation::Header* h1, float f1, Animation::Header* h2, float f2, float blend2,
                              float blend1);
    virtual bool GroundAnimated();
    virtual void OnMetaKey(Animation::ActiveAnimation*, const Animation::ZMetaKey*, const char*) {}

    // Pose animations and sounds.
    virtual ZPoseAnim* ActivatePoseAnim(const uint8_t* data, float duration, uint32_t sound, float timeScale);
    virtual bool StopPoseAnim(uint32_t sound, bool force);
    virtual void StopAudio() { StopAllAnimSounds(); }
    virtual void StopAnimSound(int slot, int animId, bool force);
    virtual void StopAllAnimSounds();

    // Bone tests (object space).
    virtual int CheckLineCollision(float& t, const float* from, const float* dir) const;
    virtual int CheckLineCollision(float& t, const float* from, const float* dir, const float* extent) const;
    virtual int CheckBoxCollision(const float* matrix, const float* position, const float* size) const;
    // The collision module's form: a hit nearer than the impact's fraction lowers it and gives
    // the bone id.
    int CheckLineCollision(SExtendedImpactInfo& impact, const float* start, const float* delta);

    // Bones.
    virtual bool GetBoneMatPos(float* matrix, float* position, int bone);
    // Scene records carried by bones (by bone id), kept by the bone modifier: an offset matrix
    // and position in the bone's frame (identity and zero when null). False without a modifier,
    // for a bare record, when the modifier is full or already carries the record, and, for a
    // detach, when the pair is not attached.
    virtual bool AttachBaseGeomToBone(ZBaseGeom* record, int bone, const float* matrix, const float* position);
    virtual bool DetachBaseGeomFromBone(ZBaseGeom* record, int bone);
    // The bone id carrying the record, 0 when none.
    virtual uint32_t GetAttachedBaseGeomBoneId(ZBaseGeom* record);
    virtual void GetGroundBoneAnimMatPos(float* matrix, float* position, const Animation::Header* header, float frame,
                                         bool mirrored);
    virtual void GetGroundBoneDeltaMatPos(float* matrix, float* position, const Animation::Header* header,
                                          float frameA, float frameB);
    // Where a carried record is drawn, in this object's space; false when it is not carried.
    virtual bool GetAttachedGeomMatPos(ZBaseGeom* record, float* matrix, float* position);
    virtual void GetFocusMatPos(float* matrix, float* position);
    virtual void GetRootFocusMatPos(float* matrix, float* position);
    virtual int GetBoneNrFromId(int id) const;
    virtual int GetBoneFromPoint(const float* point) const;
    virtual int GetBoneNrFromName(const char* name) const;
    virtual const char* GetBoneName(int bone) const;
    // The one-byte id of a bone in its definition; 0 for a bone the body does not have.
    uint8_t GetBoneId(int bone) const;
    virtual const float* GetOrigLocalBones() const;
    virtual const SBoneDefinition* GetBoneDefinitions() const;
    virtual void CopyGeometryFrom(const ZGEOM* geom);
    virtual void CopyGeometryFrom(uint32_t prim);
    virtual void CopyPoseFrom(const ZGEOM*) {}
    virtual bool ChangeMesh(ZGEOM* group);
    virtual void SetCutSequence(bool on);
    virtual void MoveToMatPos(const float* matrix, const float* position);
    virtual void SetRootTMParent(const float* matrix, const float* position);
    virtual bool EventCallBack(Animation::ActiveAnimation* layer, float frame, float, unsigned long chunk);
    virtual void CalcTightCenSize(float* centre, float* size);
    // The extent (min x, max x, min y, max y) of the body's bones projected by a light's matrix
    // and offset; the link object has none: all four 1e38, false.
    virtual bool CalcShadowProjectPlane(float* plane, const float* lightMatrix, const float* lightOffset);
    virtual int GetBoneControl(int);
    virtual float GetBoneVolume(int bone) const;
    virtual const float* GetBoneSize(int bone) const;
    virtual const float* GetBoneCenter(int bone) const;
    virtual void AnimEnd(Animation::ActiveAnimation*, uint32_t) {}
    virtual bool UpdateAnimationsAndGroundLink(float dt);
    virtual bool UpdatePoseAnimation();
    virtual int StartAnim() { return 0; }
    virtual bool IsInElevator() { return false; }
    virtual float GetElevatorDeltaY() { return 0.0f; }
    virtual bool WantBloodOnHit() { return true; }
    virtual void LoadSaveAnimations(ISerializerStream& stream, bool save);

    // Non-virtual operations.
    int NumActiveBones() const;
    const ZBone* GetGlobalPrimBones() const;
    // Centre and half size of the box around bones 1 to n − 1 in model space, from the bone
    // modifier; the object's own centre and size when it has fewer than two bones.
    void GetBonesCenSize(float* centre, float* size) const;
    // Centre and half size of bone n's box in model space, from the bone modifier; false (zeros)
    // without one or for a bone it does not know.
    bool GetBoneCenSize(float* centre, float* size, int bone) const;
    // Hides or shows bone id `boneId` through the bone modifier (the draw collects the object
    // again); answers whether it was hidden before, false without a modifier.
    bool HideBone(uint32_t boneId, bool hide);
    void SetAnimCollectionProperty(const ZRTString& name);
    uint32_t PlayAnimSegment(int index, unsigned flags, float start, float end, float speed);
    uint32_t PlayAnimSegment(Animation::Header* header, unsigned flags, float start, float end, float speed);
    bool IsAnimationRunning(int32_t id) const;
    Animation::ActiveAnimation* GetActiveAnimation(int32_t id);
    Animation::ActiveAnimation* GetActiveAnimation(const Animation::Header* header);
    bool HasRunningAnim() const;
    bool HasRunningUBAnim() const;
    Animation::ActiveAnimation* GetGroundAnimation();
    bool GetActiveAnimDestination(float* matrix, float* position);
    ZAnimVariationHandle GetAnimVariationHandle(const char* name) const;
    bool GetAnimVariationHandle(ZAnimVariationHandle& handle, const char* name) const;
    Animation::Header* GetAnimHeaderFromVariation(ZAnimVariationHandle handle) const;
    Animation::Header* GetAnimHeaderFromVariation(ZAnimVariationHandle handle, uint32_t flags, float value) const;
    Animation::Header* GetAnimHeaderFromHandleName(const char* name) const;
    void ResetFrameAnims();
    void AddMetaKeyCallBacks(Animation::ActiveAnimation* layer);
    void StartAnimSound(uint32_t soundId, int slot, Animation::ActiveAnimation* layer, float startFrame, bool flag,
                        int32_t animId);
    void InitAnimSound();
    // Moves the parent group by this frame's ground delta.
    void ApplyGroundDelta();

    // Callbacks kept by saved games under ids 3 and 4.
    bool AnimSoundCallback(Animation::ActiveAnimation* layer, float frame, float current, unsigned long sound);
    bool MetaKeyCallBack(Animation::ActiveAnimation* layer, float frame, float current, unsigned long offset);

    // Variation data of a collection name in the scene's animation chunk file (null when none).
    static const unsigned char* LoadAnimVariationsBuffer(const char* name, uint32_t* size);
    // The same search in a given chunk file, for a name already expanded.
    static const unsigned char* FindAnimVariations(const CHUNKFILE* file, const char* expandedName, uint32_t* size);
    // The slot of an animation's sound: 0 for headers with flag byte 0x08, else 1.
    static int SoundSlotOf(const Animation::Header* header);
    static bool IsUpperBody(const Animation::Header* header);

    ZPoseAnim* m_pPoseAnim = nullptr;
    uint8_t* m_pPackedBones = nullptr;
    int32_t m_lNumDefaultBones = 0;
    float m_mGroundDelta[9];
    float m_vGroundDelta[3] = {};
    int32_t m_MeshVariant = 0;
    SAnimSound m_aAnimSounds[2] = {};
    uint32_t m_AudioRef = 0;
    uint8_t m_nSeeableId = 255;
    Animation::Model m_AnimModel;
    ZRTString m_AnimCollection;
    ZAnimVariationBuffer m_AnimVariations;
    ZAnimTemplatesNames m_AnimTemplateNames;
    uint8_t m_iAnimVariationFlags = 0;
    ZBoneModifyBase* m_pBoneModify = nullptr;
    bool m_bCutSequence = false;
    bool m_bReserved = false;
    ZDeltaBone m_DestAppliedOffset;
    ZDeltaBone m_DestOffset;
    ZDeltaBone m_GroundReference;
    float m_GroundAnimDestStartFrame = -1.0f;
    float m_GroundAnimDestEndFrame = -1.0f;
    float m_fPelvisBoneOffset = 0.0f;
    ZLNKOBJ* m_pAttachedTo = nullptr;
    uint8_t m_LODMask = 0;
    bool m_bUseLODMASK = false;
    bool m_FramesReset = false;
    bool m_bMetaKeyCallBacks = false;

    static const RTP::ZPropertyInfo Info;

protected:
    // The ground part of the frame step; `finished` is a once-layer with the ground bone that
    // ended in this step (or null).
    bool UpdateGroundLink(const Animation::ActiveAnimation* finished);
    // Ends a layer the way the frame step and the stops do.
    void EndLayer(Animation::ActiveAnimation& layer, bool message, bool callAnimEnd, bool fire);
    // The bones in use, model space (null without a skeleton).
    const ZBone* CurrentBones() const;
    ZPrimControlBase* PrimControl() const;
    uint32_t Prim() const;
};
