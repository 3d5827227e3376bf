// Animation::Model: the animation state of one boned body: its skeleton, the pose of every bone
// this frame and the last eased pose, four layers of active animations, and for human skeletons
// a ZHumanState from which most bones are solved. The renderer's bone pass drives it in a fixed
// order each frame, from its base pose (host/gpu/olddrawsdlbonesteps.cpp).
#pragma once

#include <cstdint>

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/humanstate.h"

class ZLNKOBJ;

// One bone: rotation, position relative to the parent, the blend length (1/25 s) and layer key
// of the layer that drives it, and the decoder's second copy of the position.
struct ZBoneQuat {
    float m_Quat[4];
    float m_Pos[3];
    float m_fBlend;
    int32_t m_iKey;
    float m_Pos2[3];
};
static_assert(sizeof(ZBoneQuat) == 48);

namespace Animation {

class Manager;

// Bone ids of human skeletons (Animation::EBoneID) the model reads by number.
enum EBoneID : int {
    kBoneRoot = 0,
    kBoneSpine1 = 1,
    kBoneSpine2 = 2,
    kBoneSpineBase = 3,
    kBoneNeck = 4,
    kBoneHead = 5,
    kBoneLeftHip = 6,
    kBoneLeftKnee = 7,
    kBoneLeftFoot = 8,
    kBoneLeftToe = 9,
    kBoneRightHip = 10,
    kBoneRightKnee = 11,
    kBoneRightFoot = 12,
    kBoneRightToe = 13,
    kBoneLeftShoulder = 14,
    kBoneLeftUpperArm = 15,
    kBoneLeftForearm = 16,
    kBoneLeftHand = 17,
    kBoneLeftTwist1 = 18,
    kBoneLeftTwist2 = 19,
    kBoneRightShoulder = 20,
    kBoneRightUpperArm = 21,
    kBoneRightForearm = 22,
    kBoneRightHand = 23,
    kBoneRightTwist1 = 24,
    kBoneRightTwist2 = 25,
    kBoneLeftFingers = 26,
    kBoneRightFingers = 41,
    kBoneGround = 56,
    kBoneMirrorA = 58,
    kBoneMirrorB = 59,
    kBoneIdCount = 1023,
};

// The skeleton a model animates, as the render core's skeleton records give it.
struct SSkeleton {
    const float* m_pBind = nullptr;          // per bone: bind rotation (4 floats), bind position (3), spare
    const uint8_t* m_pBoneMap = nullptr;     // per bone id: bone index, 255 = none
    unsigned m_nBoneMap = 0;
    const uint8_t* m_pParents = nullptr;     // per bone index: parent index, 255 = none
    int m_nBones = 0;
    // Per quaternion-stream channel id: bone index, 255 = none; null when the channels are the
    // bone map's ids.
    const uint8_t* m_pChannelIds = nullptr;
    unsigned m_nChannelIds = 0;
};

// A pose collection: per pose a run of 44-byte bone entries (axis, amount, translation, three
// unread floats, bone index), the first entry of each pose (count + 1 values), and the pose
// channel id to weight index table.
struct ZPoseCollection {
    const uint8_t* m_pPoseData = nullptr;
    uint32_t m_lPoseDataSize = 0;
    const uint32_t* m_pIndexToOffset = nullptr;
    const int16_t* m_pIdToPos = nullptr;
    unsigned m_nIdToPos = 0;
    int m_nPoses = 0;
};

class Model {
public:
    enum : int { kLayers = 4, kActive = 6 };
    enum : uint32_t { kNoStartPose = 0x7FFF };

    Model();

    // Bytes of storage Init needs.
    static unsigned DynamicSize(int poseCount, bool withState, int boneCount);
    // Sets the model up over the caller's current bone records (`bones`, one per skeleton bone)
    // and `storage` (DynamicSize bytes). False when the storage is short.
    bool Init(ZLNKOBJ* lnk, ZBoneQuat* bones, const SSkeleton& skeleton, const ZPoseCollection* poses, bool withState,
              void* storage, unsigned storageBytes, Manager* m);

    int BoneIndex(int id) const
    {
        return id >= 0 && unsigned(id) < m_nBoneMap && m_pBoneMap[id] != 255 && m_pBoneMap[id] < m_nBones
                   ? m_pBoneMap[id]
                   : -1;
    }
    // The bone a quaternion-stream channel id drives, -1 none.
    int ChannelBone(int id) const
    {
        if (!m_pChannelIds)
            return BoneIndex(id);
        return id >= 0 && unsigned(id) < m_nChannelIds && m_pChannelIds[id] < m_nBones ? m_pChannelIds[id] : -1;
    }
    int LayerKey(int layer) const;

    void PrepareAnim();
    int DepackOrder(int* list) const;
    void AnimateQuats(Manager* m);
    void BlendQuats(float dt);
    void ResetBones();
    void ModelSpaceBones();
    void PostAnim(float dt);
    void BlendOutPoseWeights(float dt);
    void PoseRotationAndTranslation();
    static void ResolveStaticResourceRefs(Manager* m);

    // Human state (animstate.cpp, statefit.cpp, animlook.cpp).
    void AnimateState(Manager* m, float dt);
    // `groups`: bit k fits group k of the state; the others keep the bones as they are.
    void StateFit(ZBoneQuat* bones, unsigned groups = 0x1FF);
    void LookAt(ZBoneQuat* bones, Manager* m, float dt);
    void Bank(float dt);
    static void GetAimFrames(float yaw, float pitch, int* frames, float* weight);

    // Skeleton.
    const float* m_pBind = nullptr;
    const uint8_t* m_pBoneMap = nullptr;
    unsigned m_nBoneMap = 0;
    // The quaternion streams' own bone ids (null: the bone map's).
    const uint8_t* m_pChannelIds = nullptr;
    unsigned m_nChannelIds = 0;
    const uint8_t* m_pParents = nullptr;
    int16_t* m_pChannelMap = nullptr;  // per channel id: float position of its bone record, -1 none (in the storage)
    int m_nBones = 0;
    ZPoseCollection m_Poses;
    // Lengths of the bind pose.
    float m_fArmLength = 0.0f;
    float m_fLegLength = 0.0f;
    // Layers.
    ActiveAnimation m_aLayers[kActive];
    int m_aiOrder[kLayers] = {};
    int m_nOrder = 0;
    bool m_bPlayed = false;
    bool m_bPoseDecoded = false;
    bool m_bInitialised = false;
    uint16_t m_asStartPose[2] = {kNoStartPose, kNoStartPose};
    // Bones.
    ZBoneQuat* m_pBones = nullptr;
    ZBoneQuat* m_pPrevBones = nullptr;
    // The base pose (in the storage): the local bones every frame's animation starts from, the
    // bind pose after Init.
    ZBoneQuat* m_pBasePose = nullptr;
    // 1 = the renderer's bone pass animates the model (set by Init).
    uint8_t m_bAnimate = 0;
    // 1 = animated in two halves: the state in one step of the bone pass, the bones in a later
    // one.
    uint8_t m_bTwoStage = 0;
    // Human state and its inputs.
    ZHumanState* m_pState = nullptr;
    ZStateBlending m_aBlending[ZHumanState::kGroups];
    float m_afAimWeight[4] = {};
    float m_vAimPoint[3] = {};     // relative to the root bone, model axes (x left, y up, z forward)
    float m_avArmAim[2][3] = {};   // aim points of the right and left arm, model space
    float m_fAimYaw = 0.0f, m_fAimPitch = 0.0f, m_fAimDistance = 0.0f;
    float m_fAimYawOffset = 0.0f, m_fAimPitchOffset = 0.0f;
    bool m_bAimStarted = false;
    float m_vLookAt[3] = {};
    float m_fLookWeight = 0.0f;
    float m_fLookSpeed = 1.0f;
    uint32_t m_lLookFlags = 0;
    float m_fLookYaw = 0.0f, m_fLookPitch = 0.0f;
    float m_vTurn[3] = {};         // bank input: turn vector (x, z used)
    // Overrides.
    float m_RootQuatOverride[4] = {-2.0f, 0, 0, 0};
    float m_RootPosOverride[3] = {-2.0f, 0, 0};
    float m_fAimHeight = -2.0f;
    float m_fOverrideWeight = 0.0f;
    // Poses.
    float* m_pPoseWeights = nullptr;

    static int m_EyePoseId[8];
    static bool m_EyePoseIdOk;
};

}  // namespace Animation
