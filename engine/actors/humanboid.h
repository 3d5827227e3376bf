// ZHumanBoid: the boid of a walking human. Its lead point follows the targets its body gives it
// (one path vertex after another), makes detours round dynamic obstacles and other walkers,
// waits behind walkers going the same way and stays on a leash round the tracker; the body's
// locomotion moves the tracker after it. Bodies standing in each other are pushed apart.
#pragma once

#include "engine/actors/boid.h"
#include "engine/actors/pathfinder.h"

class ZHumanBoid : public ZBoid {
public:
    // A target: a path vertex with the direction there, whether it ends the run, the distance
    // left after it along the run and its navigation location.
    struct ZTarget {
        float m_vPos[3] = {0, 0, 0};
        float m_vDir[3] = {0, 0, 0};
        bool m_bFinal = true;
        float m_fRemaining = 0;
        PF4::ZLocation m_Location;
    };
    // Flag bits.
    enum : uint8_t { kFollowSubTarget = 1, kNeighbours = 2, kPathEndsInObstacle = 4 };
    // Radii of the steering (world units).
    static constexpr float kPersonalSpace = 70.0f;
    static constexpr float kPushRange = 50.0f;

    // Two draws of the system object's generator place the boid (x, then z) until its owner
    // places it.
    ZHumanBoid(int id, PF4::ZInterface* pathFinder, PF4::ZMetaNode* node, ZLNKWHANDS* owner);

    void FrameUpdate(ZBoidSystem* boids, float dt) override;
    void Move(ZBoidSystem* boids, float dt) override;
    void MovePosition(const float* pos) override;
    bool TeleportPosition(const float* pos) override;
    void SetSpeed(float speed) override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    ZHumanBoid* AsHumanBoid() override { return this; }
    using ZBoid::AvoidBoids;
    virtual void AvoidBoids(ZBoidSystem* boids, float dt, float& earliest);
    virtual void LoadSaveSubTarget(ISerializerStream& stream, bool saving);

    // Targets: the next target becomes the current one and the given one the next.
    void SetTarget(const float* pos, const float* dir, float remaining, bool final);
    void SetTarget();
    void GetLocomotionInfo(float& speed, float* dir, float* wantDir, float& remaining, float& endSpeed,
                           float* endDir) const;
    void TrackerDirection(float* out) const;
    void TargetDirection(float* out) const;
    float TrackerDistance() const;
    float Remaining() const;
    float TotalRemaining() const;
    float BoidRemaining() const;
    // 1 arrived, 2 the current target is done with (or may be skipped), 3 on the way.
    int TargetState();
    bool HasDirectPathToPFLocation(const PF4::ZLocation& location);
    bool HasDirectPathToRelativePos(const float* offset, bool dynamic);
    void FollowPath(float dt);
    void AvoidObstacles();
    int AvoidDynamicObstacles();
    void Collision(ZBoidSystem* boids, float dt);
    void MoveTracker(float speed, float dx, float dz, float dt);
    void MoveTrackerAndSetSpeed(float step, float speed, float dt);
    bool TeleportPositionBoidOnly(const float* pos);
    // Earliest t in [0, 1] at which a point at p moving by v over t comes within `radius` of the
    // origin (x, z); -1 when it never does.
    static float MovingPointCircleIntersection(const float* p, const float* v, float radius);

    bool FollowsSubTarget() const { return (m_bFlags & kFollowSubTarget) != 0; }
    bool PathEndsInObstacle() const { return (m_bFlags & kPathEndsInObstacle) != 0; }
    const float* Goal() const { return FollowsSubTarget() ? m_SubTarget : m_CurrentTarget.m_vPos; }

    ZTarget m_CurrentTarget;
    ZTarget m_NextTarget;
    float m_vPush[2] = {0, 0};
    float m_ActualSpeed = 0;
    float m_fMaxSpeed = 170;
    float m_fLookAhead = 100;
    PF4::ZInterface* m_pPathFinder;
    float m_PathRemaining = 0;
    float m_SubTarget[3] = {0, 0, 0};
    float m_fSpeedMultiplier = 1.0f;
    float m_fEndSpeed = 0;
    float m_vEndDir[2] = {0, 0};
    float m_fPauseMovementAtDistance = -1;
    uint8_t m_bFlags = 0;
    int8_t m_SubTargetSide = 0;

protected:
    void MapTarget(ZTarget& target);
    void SetBothTargets(const float* pos);
    // Moves the lead point towards `goal` by at most `step`, stopping at the goal and at the
    // leash circle; the distance moved is answered.
    float AdvanceLead(const float* goal, float step);
    // The other boid of a node near this one, or null (this boid's own node, non-boid nodes).
    ZBoid* BoidOfNode(const PF4::ZMetaNode* node) const;
};

// Ground-plane helpers of the steering.
inline float BoidDist2D(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return __builtin_sqrtf(dx * dx + dz * dz);
}
