// The crowd's animation controllers. Each distinct skeleton (raw-bones block) of a crowd's
// templates gets one ZAnimBufferControler: per crowd state eight variants (instance index modulo
// 8), each with up to three modes that play weighted random sequences of raw animations. All
// instances in one state, mode and variant share one bone set, computed at the render flip into a
// block of a small per-frame pool only when drawn; an instance that changes animation gets a short
// blend between its old and new shared sets, at most eight per controller and frame.
#pragma once

#include "game/actors/hflow.h"
#include "game/actors/hflowrawbones.h"

#include <cstdint>

class ZAnimBufferControler;

// 64 bone sets, block 0 the identity and never handed out. The controllers that take blocks from
// a pool are listed with it, so that handing every block back (Reset) detaches all of them,
// whichever crowd they belong to.
class ZBonesAlloc {
public:
    static constexpr int kBlocks = 64;
    ZBonesAlloc();
    // The next free block, or null when all are in use.
    float* Alloc();
    float* Identity() { return m_aBlocks[0]; }
    void Reset();
    static void ResetBones(float* block) { HFlowIdentityBones(block); }
    int Used() const { return m_nUsed; }
    void AddUser(ZAnimBufferControler* controller);
    void RemoveUser(ZAnimBufferControler* controller);

private:
    alignas(16) float m_aBlocks[kBlocks][kHFlowBoneSetFloats];
    int m_nUsed = 1;
    ZAnimBufferControler* m_pUsers = nullptr;
};

// One row of a subset: an animation, its weight and its mode slot; a null name ends the list.
struct ZAnimBufferSubset {
    const char* m_pName;
    uint8_t m_nWeight;
    uint8_t m_nMode;
};
// A state's subset; a null subset ends the list.
struct ZAnimSubset {
    uint8_t m_nState;
    const ZAnimBufferSubset* m_pSubset;
};
extern const ZAnimSubset g_M06AnimSubsetLists[];

class ZHFlowLnkObj;

class ZAnimBufferControler {
public:
    enum { kStates = 8, kVariants = 8, kModes = 3, kMaxEntries = 8, kMaxBlends = 8 };
    struct ZAnimEntry {
        uint8_t m_nAnim;
        float m_fAccumulator;
        float m_fWeight;
    };
    class ZAnimBuffer;

    ZAnimBufferControler(ZHFlowLnkObj* templ, const uint8_t* header, ZBonesAlloc* pool);
    ~ZAnimBufferControler();
    ZAnimBufferControler(const ZAnimBufferControler&) = delete;
    ZAnimBufferControler& operator=(const ZAnimBufferControler&) = delete;

    void Init(const ZAnimSubset* list);
    void AddBuffer(uint8_t state, const ZAnimBufferSubset* subset);
    // Advances every mode by `delta` seconds.
    void Update(float delta);
    // Computes the drawn modes not yet computed in frame `frame`, then the queued blends.
    void UpdateBones(uint32_t frame);
    // Every mode lets go of its pool block; queued blends, whose blocks go too, are dropped.
    void ResetBones();
    const float* GetBones(int state, int mode, int variant, ZHFlow::ZAnimHistory* history);
    const float* GetLoopBones(int state, int mode, int variant, uint32_t time);
    bool Valid(int state, int mode, int variant) const;
    float GetSpeedPerSecond(int state, int mode, int variant) const;
    uint32_t GetVariantLoopCounter(int state, int variant) const;
    int FindNearestStartTimeVariant(int state) const;

    class ZAnimBuffer {
    public:
        class ZAnimMode {
        public:
            virtual ~ZAnimMode() = default;
            virtual float BlendSpeed() const { return 10.0f; }
            virtual const float* HoldBones(uint32_t) const { return nullptr; }

            void Update(const ZRawBonesHeader& header, float delta);
            ZAnimEntry* GetNewActiveAnim();
            void SetActiveAnim(ZAnimEntry* entry, const ZRawBonesHeader& header);
            float GetActiveFrameNumber(const ZRawBonesHeader& header) const;
            void UpdateBones(const ZRawBonesHeader& header);

            uint32_t m_lEntries = 0;
            ZAnimEntry m_aEntries[kMaxEntries] = {};
            float m_fRemaining = 0.0f;
            uint32_t m_lLoopCounter = 0;
            uint32_t m_lComputedFrame = 0xFFFFFFFFu;
            float* m_pBones = nullptr;
            ZAnimEntry* m_pActive = nullptr;
        };
        // Holds the last frame of its first animation once its loop counter has moved on.
        class ZAnimModeHold : public ZAnimMode {
        public:
            explicit ZAnimModeHold(const ZRawBonesAnimationHeader& anim);
            float BlendSpeed() const override { return 0.0f; }
            const float* HoldBones(uint32_t time) const override;

            alignas(16) float m_aHeld[kHFlowBoneSetFloats];
        };

        ZAnimBuffer(ZAnimBufferControler& controller, int variant, uint8_t state, const ZAnimBufferSubset* subset);
        ~ZAnimBuffer();
        // The frame number of the least advanced mode (large without modes).
        float FindNearestStartTime() const;

        ZAnimMode* m_apModes[kModes] = {};
        ZAnimBufferControler& m_Controller;
    };

    struct ZStateGroup {
        uint8_t m_nState = 0;
        ZAnimBuffer* m_apBuffers[kVariants] = {};
    };
    struct ZBlend {
        float* m_pDest;
        const float* m_pNew;
        const float* m_pPrevious;
        float m_fWeight;
    };

    ZAnimBuffer::ZAnimMode* Mode(int state, int mode, int variant) const;

    ZRawBonesHeader m_Header;
    uint8_t m_nNoAlloc = 0;
    ZStateGroup m_aGroups[kStates];
    ZHFlowLnkObj* m_pTemplate;
    int32_t m_lTime = 0;
    uint32_t m_lBlends = 0;
    ZBlend m_aBlends[kMaxBlends] = {};
    ZBonesAlloc* m_pPool;
    ZAnimBufferControler* m_pNextUser = nullptr;   // the pool's next controller

private:
    float* Block();
    const float* Record(ZHFlow::ZAnimHistory* history, int state, int variant, int mode, const float* bones);
};

// out = blend of bone sets a and b (weight w for b), bone by bone relative to each bone's parent
// (parents from `header`, bind pose from `inverseBind`: 12 floats per bone, laid out as a bone).
void InterpolateBones(float* out, const float* a, const float* b, float w, const ZRawBonesHeader& header,
                      const float* inverseBind);
// A bone's model transform from its deformation matrix and inverse bind matrix, and the reverse.
void GetLocalBone(float* matrix, const float* bones, const float* inverseBind, int index);
void SetLocalBone(float* bones, const float* matrix, const float* inverseBind, int index);
