// CRagdoll2: a boned character gone limp. The sixteen particles of the human figure are placed
// on the character's bones, stepped about forty times a second at any frame rate, and read back
// into bone matrices whenever the character's bones are calculated. The ragdoll also tells its
// owner where to put the character's root, watches six particles for ground contact, follows
// elevators and water, rests by itself and can be dragged by single particles. Ragdolls live in
// ZRagdollContainer (ragdollcontainer.h). Main thread only.
#pragma once

#include "engine/animphys/particlesystem.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

class ISerializerStream;
class ZLNKOBJ;
struct ZBone;

class CRagdoll2 {
public:
    // The bones the ragdoll reads and writes, in the order of m_anBones.
    enum EBone : int {
        kPelvis, kSpine, kSpine1, kNeck, kHead,
        kLeftClavicle, kLeftUpperArm, kLeftForearm, kLeftHand,
        kRightClavicle, kRightUpperArm, kRightForearm, kRightHand,
        kLeftThigh, kLeftCalf, kLeftFoot, kRightThigh, kRightCalf, kRightFoot,
        kLeftForetwist, kRightForetwist,
        kBoneCount
    };
    // A bone number that names no bone of the character.
    static constexpr uint16_t kNoBone = 0xffff;
    // The particles the six contact slots watch.
    static const int kContactParticles[6];

    explicit CRagdoll2(bool drag);
    virtual ~CRagdoll2();
    CRagdoll2(const CRagdoll2&) = delete;
    CRagdoll2& operator=(const CRagdoll2&) = delete;

    bool Setup(const ZLNKOBJ* lnk);
    bool Init(const ZLNKOBJ* lnk, const ZBone* bones, int count);
    void InitIndices();
    void PrimChanged(uint32_t prim);
    void CreateParticles();
    void ComputeParticlePositions(int count, const ZBone* bones);
    void ComputeParticlePositionsSub(const ZBone* bones, bool velocityOnly);
    void Activate(const ZBone* bones, bool fromBones);
    // One frame: false when the body has come to rest or fell out of the world.
    bool Move(float* rootMatrix, float* rootOffset, float frameTime);
    bool IsMoving() const;
    void EnableTimeOut(bool on);
    bool FixParticle(int i, const float* target);
    void UnfixParticle(int i);
    void Hit(const float* point, const float* dir, float force);
    void GetParticlePos(float* out, int i) const;
    void GetParticleVel(float* out, int i) const;
    void SetDamping(float damping);
    void ReinitializeSpecialConstraint(int index, int a, int b, float dist);
    void GetLocalPelvis(float* dir, float* pos) const;
    // The root placement from the particles (frame time from the system object).
    void CalcGroundOffset(float* rootMatrix, float* rootOffset) const;
    void HandleCalcMatsMsg(ZBone* bones, bool quaternions, int count);
    void LoadSave(ISerializerStream& stream, bool saving, const ZBone* bones = nullptr);
    void End();

    // Bone operations for the owner (object-space bone arrays, world placements).
    void GetLinkMatPos_global(int bone, float* matrix, float* position, float* first, float* second,
                              const ZBone* bones) const;
    void SetLinkMatPosByIx(int bone, const float* matrix, const float* position, ZBone* bones) const;
    void LinkMats(int bone, ZBone* bones) const;
    void CopyBone(int dst, int src, ZBone* bones) const;

    bool IsActive() const { return m_bActive; }
    bool IsDrag() const { return m_bDrag; }
    ZLNKOBJ* GetLinkObject() const { return m_pLnkObj; }
    ConstrainedParticleSystem* GetParticleSystem() const { return m_pParticles; }
    // Ends the simulation without giving the ragdoll back.
    void Deactivate() { m_bActive = false; }

    struct SFix {
        int32_t m_iStuck;
        bool m_bFixed;
        float m_vTarget[3];
    };
    SFix m_aFix[16] = {};
    uint16_t m_nFixed = 0;
    ConstrainedParticleSystem* m_pParticles = nullptr;
    SRagdollCollisionInfo m_Info = {};
    uint16_t m_anBones[kBoneCount] = {};
    float m_vGroundToPelvis[3] = {};
    float m_vLastRootPos[3] = {};
    float m_fLastStep = 0.0f;
    bool m_bTimeOut = false;
    bool m_bActive = false;
    bool m_bDrag = false;
    int32_t m_iTimeOutCounter = 0;
    float m_fRestThreshold = 50.0f;
    float m_fMotion = 2500.0f;
    int32_t m_iRestCounter = 0;
    TIMETYPE m_ActivationTime;
    // Loaded from a save while active: the first step takes up the root's blend from the ground
    // to the pelvis where the saved root shows it was (the save holds no activation time).
    bool m_bResumeRootBlend = false;
    const ZBone* m_pBindPose = nullptr;  // local to the parent bone; not owned
    ZLNKOBJ* m_pLnkObj = nullptr;
    int32_t m_iBoneCount = 0;  // bones of the character's prim, bounding every bone read

private:
    // The bone a particle is placed on (bone 0 for a bone the character lacks).
    int ReadBone(int which, int count) const;
    // The bone a matrix is written to, or −1 when the character lacks it.
    int WriteBone(int which, int count) const;
    // The sixteen particle places from object-space bones.
    void ParticlePlaces(const ZBone* bones, int count, float (*out)[3]) const;
    // The sub-steps of one step (grabbed particles split it); the motion of the last one.
    float SubSteps(float s);
    // Water, contacts and rest after a step; false when the body has come to rest.
    bool AfterStep(const SRagdollCollisionInfo& before, float motion, bool paced);
    // After a load: the activation time that puts the root's blend where the root stands.
    void ResumeRootBlend();
};

// The character's world placement: its matrix and position in root space.
void RagdollRootMatPos(const ZLNKOBJ* lnk, float* matrix, float* position);

// The pacing above 30 frames per second: a ragdoll's guard counter, from a table of eight slots
// shared by all ragdolls (the least recently used slot is taken over, its counter from 0).
uint32_t& RagdollGuardCounter(const CRagdoll2* ragdoll);
// For tests: empties the guard table.
void RagdollGuardReset();
