// Movement modes of the player body: ZMovementBase is one way the body moves (standing, walking,
// following a guide, following an animation's root motion). Each mode belongs to one player and
// sits in the player's movement table at the index of its type id; every frame the player asks
// the modes whether they want control and lets the active one move the body. Also here: one
// animation choice of a mode (ZAnimVariationDefs) and a set of them by direction.
#pragma once

#include "engine/foundation/rtp.h"
#include "engine/scene/animvariation.h"

#include <cstdint>

class ZLNKOBJ;
class ZPlayer;
class ZCollisionBox;
struct ZSphereImpact;
namespace Animation {
struct Header;
class ActiveAnimation;
}  // namespace Animation

// One animation choice: the variation handle, the header last picked for it and what the walk
// needs of that header (speed per 1/60-s tick, frame span, ground displacement per cycle).
struct ZAnimVariationDefs {
    static constexpr uint16_t kNoAnim = 0x8000;

    float m_fSpeed = 0.0f;
    int m_iFrameSpan = 0;
    float m_vDisplacement[3] = {};
    ZAnimVariationHandle m_Handle;
    Animation::Header* m_pHeader = nullptr;

    bool NoAnim() const { return (uint16_t(m_Handle.m_iHandle) & kNoAnim) != 0; }
    // Stores the handle and, unless it names no animation, resolves a header and its values.
    void SetAnimHandle(ZLNKOBJ* lnkobj, ZAnimVariationHandle handle);
    // Speed, span and displacement from the cached header (zero without one).
    void SetAnimProperties();
    // Where a cycle at `prc` stands after this frame (0 without a header).
    float GetFramePrc(float prc) const;
    // The cached header while the cycle does not wrap this frame, else a newly picked variant.
    Animation::Header* GetActiveAnimHeader(ZLNKOBJ* lnkobj, float prc);
};

// Animation choices by animation type (1 forward, 2 backwards, 3 left, 4 right).
struct ZAnimVariationMoveset {
    enum : int { kForward = 1, kBackwards = 2, kLeft = 3, kRight = 4, kTypes = 10 };

    ZAnimVariationDefs* m_apDefs[kTypes] = {};

    void Add(ZAnimVariationDefs* defs, int type)
    {
        if (type >= 0 && type < kTypes)
            m_apDefs[type] = defs;
    }
    ZAnimVariationDefs* GetAnimVariationDefFromType(int type) const
    {
        return type >= 0 && type < kTypes ? m_apDefs[type] : nullptr;
    }
};

class ZMovementBase : public RTP::cBase {
public:
    enum : unsigned { kAnimation = 1, kStand = 2, kBaseMove = 3, kGuide = 5 };

    ZMovementBase(ZPlayer* owner, unsigned typeId);
    ~ZMovementBase() override = default;
    ZMovementBase(const ZMovementBase&) = delete;
    ZMovementBase& operator=(const ZMovementBase&) = delete;

    bool PostLoad(ISerializerStream&) override { return true; }
    bool PostProcess(unsigned, unsigned) override { return true; }
    void LoadSave(ISerializerStream&, bool) override {}
    int GetTypeID() override { return int(m_lTypeId); }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    virtual void ClassInit2() {}
    virtual bool TerminateControl(bool /*dying*/) { return true; }
    virtual bool WantControl(const float* /*mat*/, const float* /*pos*/, const float* /*speed*/) { return true; }
    virtual void GotControl() {}
    virtual void RemoveControl() {}
    virtual bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    virtual void FrameUpdate() {}
    virtual void AnimEnd(Animation::ActiveAnimation*) {}
    virtual void GetAnims() {}
    // The animation the body shows: header (null for none) and variant; answers the percentage.
    virtual float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                                const float* newPos, int& variant);
    virtual bool DisableUpperBody() { return false; }
    virtual bool DisableHeadDirection() { return false; }
    // Header's blend frames in seconds.
    virtual float BlendInSpeed(const Animation::Header* header);
    virtual unsigned GetCurrentUBAnim(unsigned*) { return 0; }
    // Movement per 1/60-s tick and rotation in radians per tick.
    virtual void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation);
    virtual void CalcNewPosAndSpeed(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    virtual void AddGravityToSpeed(float* speed, float ticks);
    virtual void CheckGroundContact(float prevPrc, float prc);
    virtual bool CheckCollision(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    virtual bool CheckMovingSphereCollision(ZSphereImpact* impact, const float* mat, const float* pos, float* newMat,
                                            float* newPos, float* speed);
    virtual void GetActiveAnimMovement(const float* mat, const float* pos, float* newMat, float* newPos);
    virtual Animation::Header* GetAnimHeaderFromVariation(ZAnimVariationHandle handle);
    virtual void InitAnimGroundMovement(Animation::Header* header, float time);
    virtual void GetAnimGroundMovement(Animation::Header* header, float time, const float* mat, const float* pos,
                                       float* newMat, float* newPos, float* delta, bool flag);
    virtual bool ChangeDimensions(float* /*newPos*/, float* /*halfExtents*/, const float* /*pos*/,
                                  const float* /*halfExtentsIn*/)
    {
        return false;
    }

    void OverrideFrameTime(float frameTime, float deltaTime)
    {
        m_fFrameTimeOverride = frameTime;
        m_fDeltaTimeOverride = deltaTime;
    }
    // The override, else the frame's game time in seconds.
    float FrameTime() const;
    // The override, else the system frame time.
    float DeltaTime() const;
    // The owner's variation handle for a name (-1 when none).
    ZAnimVariationHandle FindAnimHandle(const char* name) const;
    // Number of equal sweeps for a move from `from` to `to` (0 or 1: one sweep).
    static int SweepSteps(const float* from, const float* to);

    ZPlayer* Owner() const { return m_pOwner; }
    unsigned TypeId() const { return m_lTypeId; }

    // Saved, in this order.
    float m_GroundMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vGroundPosition[3] = {};
    float m_fGroundTime = 0.0f;
    ZPlayer* m_pOwner;
    float m_fAnimPrc = 0.0f;
    unsigned m_lTypeId;
    float m_fFrameTimeOverride = 0.0f;
    float m_fDeltaTimeOverride = 0.0f;
    bool m_bFlag = true;
    // Lent by the player while it moves the body or snaps it to the ground.
    ZCollisionBox* m_pCollisionBox = nullptr;

    // Material-description property id of "ContactSound".
    static int m_MaterialProperty_Sound;
    static const RTP::ZPropertyInfo Info;
};
