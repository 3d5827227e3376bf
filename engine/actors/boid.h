// Boids: the steering agents of walkers. A boid is a lead point that runs ahead of its body and a
// tracker point that the body's locomotion pulls after it. The boid system keeps every boid of a
// scene and steps them all once per frame, each FrameUpdate before any Move.
#pragma once

#include <cstdint>

class ISerializerStream;
class ZLNKWHANDS;
class ZBoidSystem;
class ZHumanBoid;

namespace PF4 {
class ZInterface;
struct ZMetaNode;
}  // namespace PF4

class ZBoid {
public:
    enum EBoidState : int {
        BOID_ACTIVE = 0,     // following targets
        BOID_ANIMATED = 1,   // the body is moved by an animation
        BOID_DEAD = 2,       // dead or ragdoll
        BOID_IDLE = 4,
        BOID_INACTIVE = 5,
        BOID_UNPUSHABLE = 6, // not pushed out of obstacles
    };
    // m_Mask bits.
    enum : uint32_t { kMaskTargetOpen = 1u << 1, kMaskHurry = 1u << 2, kMaskIdle = 1u << 3 };

    ZBoid(int id, const float* position, const float* tracker);
    virtual ~ZBoid() = default;
    ZBoid(const ZBoid&) = delete;
    ZBoid& operator=(const ZBoid&) = delete;

    virtual void FrameUpdate(ZBoidSystem* /*boids*/, float /*dt*/) {}
    virtual void Draw() {}
    virtual float GetSpeed() { return m_fSpeed; }
    virtual void Move(ZBoidSystem* /*boids*/, float /*dt*/) {}
    virtual void AvoidBoids(ZBoidSystem* boids, float dt, float* out);
    virtual void HardAvoidBoids(ZBoidSystem* boids, float dt, float* out);
    virtual void MovePosition(const float* pos);
    virtual bool TeleportPosition(const float* pos);
    virtual void SetSpeed(float speed) { m_fSpeed = speed; }
    virtual void LoadSave(ISerializerStream& stream, bool saving);

    virtual ZHumanBoid* AsHumanBoid() { return nullptr; }

    // What the boid asks of its owner: whether the body is drawn this frame (the geom's on-screen
    // control bit) and a message the owner sends itself.
    virtual bool OwnerOnScreen() const;
    virtual void OwnerMessage(unsigned short id);

    // Speed = distance moved / dt, then lead point and tracker = pos; nothing when dt is 0.
    void SetPositionAndSpeed(const float* pos, float dt);
    // The node is placed in the navigation runtime.
    bool NodePlaced() const;

    int m_eState = BOID_IDLE;
    float m_fSpeed = 0;
    float m_TrackerDist = 50;
    ZLNKWHANDS* m_pOwner = nullptr;
    uint32_t m_Mask = 1;
    PF4::ZMetaNode* m_pNode = nullptr;
    float m_kPosition[3];
    float m_Tracker[3];
    float m_Weight = 1.0f;
    float m_PushRadius = 70;
    int m_iId;
};

// The scene's boids (not owned: each belongs to its body).
class ZBoidSystem {
public:
    ZBoidSystem() = default;
    ~ZBoidSystem();
    ZBoidSystem(const ZBoidSystem&) = delete;
    ZBoidSystem& operator=(const ZBoidSystem&) = delete;

    void AddBoid(ZBoid* boid);
    // Takes a boid out before its body lets go of it; a boid not listed is ignored.
    void RemoveBoid(ZBoid* boid);
    // The frame's step with the system object's frame time.
    void FrameUpdate();
    // Every boid's FrameUpdate, then every boid's Move; nothing for dt 0 or no boids.
    void Step(float dt);
    // Hands out the next boid id.
    int NextId() { return m_iNextId++; }

    int Count() const { return m_iCount; }
    ZBoid* At(int i) const { return m_ppBoids[i]; }

    ZBoid** m_ppBoids = nullptr;
    int m_iCount = 0;
    int m_iCapacity = 0;
    PF4::ZInterface* m_pInterface = nullptr;
    int m_iNextId = 0;
};

// The messages a boid's owner sends itself when dynamic obstacles stand at its node.
unsigned short BoidMsgPassivePushable();
unsigned short BoidMsgHitBySolidObstacle();
