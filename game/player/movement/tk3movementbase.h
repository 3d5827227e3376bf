// The small pieces the player's movement states share: a slow-and-fast pair of walk animations
// (ZAnimMoveBlend) and its three stances (ZMoveBlendTypeList), the collision-box height by stance
// (ZChangeDimensionHelper), a queue of delayed body sounds (ZTK3AnimationSoundEventTrigger), and
// the base of every player movement state (ZTK3MovementBaseMove).
#pragma once

#include "engine/actors/movementwalk.h"

#include <cstdint>

class ZLNKWHANDS;
class ZTesker3;
class ZCollisionBox;
class ZGEOM;

class ZAnimMoveBlend {
public:
    void InitAnims(ZAnimVariationDefs* slow, ZAnimVariationDefs* fast)
    {
        m_apDefs[0] = slow;
        m_apDefs[1] = fast;
    }
    // Slow speed + (fast - slow) * x; a missing definition counts as standing.
    float GetSpeed(float x) const;
    // The header of definition `index` (0 slow, 1 fast), null when it has none.
    Animation::Header* CalcAnims(int index) const;
    void GetCycleDirFromAnim(float* out, int index) const;
    ZAnimVariationDefs* Defs(int index) const { return index == 0 || index == 1 ? m_apDefs[index] : nullptr; }

    ZAnimVariationDefs* m_apDefs[2] = {};
};

class ZMoveBlendTypeList {
public:
    enum EMoveType : int { kNormal, kCrouchSneak, kDrag, kTypes };
    void Add(ZAnimMoveBlend* blend, int type)
    {
        if (type >= 0 && type < kTypes)
            m_apBlends[type] = blend;
    }
    // Drag while running is blocked, crouch-sneak in crouch-sneak mode, else normal.
    ZAnimMoveBlend* GetMove(ZTesker3* player) const;

    ZAnimMoveBlend* m_apBlends[kTypes] = {};
};

class ZChangeDimensionHelper {
public:
    enum EStance : int { kStanding, kCrouching, kSneaking };
    // The box the player's stance wants: false when nothing changes (same size, or no room to
    // grow: then the stance is forced to stay).
    virtual ~ZChangeDimensionHelper() = default;
    bool ChangeDimensions(ZTesker3* player, ZCollisionBox* box, float* outPos, float* outSize, const float* curPos,
                          const float* curSize);
    // Whether the box of that size at that centre meets the scene.
    virtual bool Collides(ZCollisionBox* box, const float* pos, const float* size);

    int32_t m_eStance = kStanding;
    uint8_t m_bBlocked = 0;
    // The stance the player is held in for want of room: 0 none, 1 crouch, 2 sneak.
    int32_t m_iForceRequest = 0;
};

class ZTK3AnimationSoundEventTrigger {
public:
    static constexpr int kEvents = 5;
    struct SSoundEvent {
        uint32_t m_lSound = 0;
        uint32_t m_lParam = 0;
        ZLNKWHANDS* m_pBody = nullptr;
    };
    // Queues a sound for the time; a sixth pending one is dropped (false, one log line).
    bool AddSoundEvent(float time, ZLNKWHANDS* body, uint32_t sound, uint32_t param);
    // Fires the earliest event once its time has come; one event per update at most.
    void Update(float time);
    static void TriggerSoundEvent(const SSoundEvent& event);

    int32_t m_iCount = 0;
    SSoundEvent m_aEvents[kEvents];
    float m_afTimes[kEvents] = {};
};

class ZTK3MovementBaseMove : public ZMovementBaseMove {
public:
    using ZMovementBaseMove::ZMovementBaseMove;

    virtual void GetGroundMovement(Animation::Header* header, const float* mat, const float* pos, float* newMat,
                                   float* newPos, float* delta, bool mirror);

    ZTesker3* Tesker() const;
    void AddCenterHeight(float* point);
    void SubCenterHeight(float* point);
    // The frames from the animation's meta value 1 to its value 5 (the foot's contact) and to
    // its value 6 (a jump's); 0 for a null header.
    static int GetContactFrame(Animation::Header* header);
    static int GetJumpContactFrame(Animation::Header* header);
    // The nearest point of the geom's bounding box to a world point, in world space.
    static void GetNearestWorldPosToGeom(ZGEOM* geom, float* point);
    // A line from start along delta against the scene; the geom hit (or null) when it hits.
    static bool CheckColi(const float* start, const float* delta, ZGEOM** hit);
};

// A point in the geom's own frame clamped to its bounding box (centre and half sizes).
void NearestPointToGeom(ZGEOM* geom, float* point);
