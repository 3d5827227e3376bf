// ZIKLNKOBJ: the link object that targets steer, base of every body. It turns toward a facing
// target with turn animations, looks at a head target, knows the named bones of a human
// skeleton, raises foot dust, switches to ragdoll, tests whether an animation that moves the
// body fits the collision around it, joins the scene's tracking list and runs one link action
// at a time through its dispatcher.
#pragma once

#include "engine/actors/lnkaction.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/ztarget.h"

#include <cstdint>

class ZIKLNKOBJ : public ZLNKOBJ {
public:
    enum : uint32_t { kActiveIK = 0x20000, kActiveFacing = 0x200000 };
    // Bone ids of a human skeleton.
    enum : int {
        kPelvisId = 2,
        kNeckId = 6,
        kHeadId = 7,
        kLToeId = 12,
        kRToeId = 16,
        kLHandId = 20,
        kRHandId = 25,
    };
    static constexpr int kLinkActionBoneCallBackId = 1;
    static constexpr int kLinkActionTargetCallBackId = 1;

    ZIKLNKOBJ(const char* name, ZBaseGeom* record);
    ~ZIKLNKOBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    void LoadSave(ISerializerStream& stream, bool save) override;
    int AnimCallBackToId(ZAnimCallBack callback) override;
    ZAnimCallBack AnimCallBackFromId(int id) override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    void PushState() override;
    void PopState() override;
    void MoveToMatPos(const float* matrix, const float* position) override;
    void AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags) override;
    // The packed pose keeps half the pelvis's model-space position in the root's entry.
    void SetDefaultBones(const ZBone* bones, const SBoneDefinition* definitions) override;
    void GetDefaultBones(ZBone* out, int first) override;
    // The bone modifier set's plane when it has one, else the link object's answer.
    bool CalcShadowProjectPlane(float* plane, const float* lightMatrix, const float* lightOffset) override;
    using ZLNKOBJ::CopyGeometryFrom;
    void CopyGeometryFrom(const ZGEOM* geom) override;

    // Hooks of the link object that do nothing here.
    virtual void UpdateGeometry(bool) {}
    virtual void DisplayBone(int, bool) {}

    virtual bool ActivateRagdoll(bool on, int a, int b);
    virtual void CalcAnimRemapNames() {}
    virtual void EnableIK() { m_Active |= kActiveIK; }
    virtual void DisableIK() { m_Active &= ~uint32_t(kActiveIK); }
    virtual void DisableControls() {}
    virtual void EnableControls() {}
    virtual void ForceFacing(const float* point);
    virtual void GetFocalPoint(float* out);
    virtual void Reset();
    virtual void GetRootCenter(float* matrix, float* position);
    virtual int GetBoneCollision(const float* point, const float* dir);
    virtual float GetOwnerMoveSpeed();
    virtual bool GetIKBoneMatPos(int bone, float* matrix, float* position) const;
    virtual bool GetIKBoneMat(int bone, float* matrix) const;
    virtual bool GetIKBonePos(int bone, float* position) const;
    virtual void SetHeadTarget(const float* point, float speed);
    virtual void ResetHeadTarget();
    virtual int HeadBoneIndex() const { return GetBoneNrFromId(kHeadId); }
    virtual int NeckBoneIndex() const { return GetBoneNrFromId(kNeckId); }
    virtual int PelvisBoneIndex() const { return GetBoneNrFromId(kPelvisId); }
    virtual int LHandBoneIndex() const { return GetBoneNrFromId(kLHandId); }
    virtual int RHandBoneIndex() const { return GetBoneNrFromId(kRHandId); }
    virtual int LToeBoneIndex() const { return GetBoneNrFromId(kLToeId); }
    virtual int RToeBoneIndex() const { return GetBoneNrFromId(kRToeId); }
    virtual int IKCallBackToId(ZIKCallBack callback);
    virtual ZIKCallBack IKCallBackFromId(int id);
    virtual void SetFacingTarget(unsigned long geom, float time, ZIKCallBack callback);
    virtual void RemoveFacingTarget(float time, ZIKCallBack callback);
    virtual void DisableFacing();
    virtual void EnableFacing() { m_bFacingDisabled = false; }
    // Link actions.
    virtual void CreateActionDispatcher() { m_pActionDispatcher = &m_ActionDispatcher; }
    // Refused (one log line, the action freed) while another action runs.
    virtual bool RunLnkAction(ZLnkAction* action);
    virtual void RemoveCurrentLnkAction();
    virtual bool UpdateCurrentLnkAction();
    virtual void CallBackLnkActionTarget();
    virtual bool CallBackLnkActionBone(Animation::ActiveAnimation* layer, float frame, float current,
                                       unsigned long data);
    virtual ZLnkAction* CreateLnkAction(uint32_t /*kind*/) { return nullptr; }
    virtual uint32_t CurrentLnkActionId() const;
    virtual ZLnkAction* GetCurrentLnkAction() const;
    virtual void DisplayGround(bool on) { DisplayBone(0, on); }
    virtual void EmitFootDustParticle(float time, int footBone);
    virtual void MakeFootPrint() {}
    virtual void UpdateHead();
    virtual void UpdateFacing();
    virtual void UpdateTargets();
    virtual void ResetTargets() {}
    virtual void RemoveTargets() {}

    void SetSoundActive(bool on);
    void InitRagdoll();
    void HitRagdoll(const float* point, const float* dir, float force);
    // Whether the ground movement of header's frames start..end fits the collision around the
    // body; false while the collision box is lent.
    bool CanPlayAnimSegment(Animation::Header* header, float start, float end, bool mirrored);
    static bool CanPlayAnimSegment(Animation::Header* header, float start, float end, const float* rootMatrix,
                                   const float* rootPosition, bool mirrored, float, float);

    uint32_t m_Active = 0;
    bool m_bRunning = false;
    bool m_bFacingDisabled = false;
    uint32_t m_lPushedActive = 0;
    ZGEOM* m_pFootDustTemplate = nullptr;
    ZGEOM* m_pFootPrints = nullptr;
    ZTARGET m_FacingTarget;
    float m_vHeadTarget[3] = {};
    float m_fHeadTargetPrc = 0.0f;
    float m_fHeadHeight = 160.0f;
    // How far the body's animation bends the head down (0..25), set by a first-person view.
    float m_fLookDownAnimValue = 0.0f;
    ZActionDispatcher* m_pActionDispatcher = nullptr;
    ZActionDispatcher m_ActionDispatcher;

    // Material property id of "ContactDust" (0 before the first body).
    static int ContactDepris;
    static constexpr unsigned kClass = 0x200027;
};
