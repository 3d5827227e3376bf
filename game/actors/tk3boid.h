// ZTK3Boid: a steering agent for birds, fish and other small animals. It moves its parent group
// by the sum of the steering forces of the behaviours its scripts switch on (flee, wander in the
// plane, separation, cohesion and alignment within its flock, fall, stay in a box, follow
// waypoints, seek, stay in a sphere), integrated with mass, force and speed limits. A shot boid
// reports "actordamage" to its script; frightening sounds give "scarysound".
#pragma once

#include "engine/actors/iklnkobj.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZGROUP;
class ZLIST;

class ZTK3Boid : public ZIKLNKOBJ {
public:
    // Class number, known at compile time; being static constexpr, it takes no space in a boid.
    static constexpr unsigned kClass = 0x200449;

    // Mask bits.
    enum : uint32_t {
        kFlee = 1u << 0,
        kWander2D = 1u << 1,
        kSeparation = 1u << 2,
        kCohesion = 1u << 3,
        kAlignment = 1u << 4,
        kFall = 1u << 5,
        kStayInBox = 1u << 6,
        kFollowWaypoints = 1u << 7,
        kSeek = 1u << 8,
        kStayInSphere = 1u << 9,
        // Covers bits 0 to 9, the ten behaviour switches. The bits from 15 upward are options and
        // a number, so masking with this value leaves them out.
        kBehaviours = 0x3FFu,
        kConstantForce = 1u << 15,
        kBanking = 1u << 16,
        kCountShift = 17,
        // Five bits inside the mask, 17 to 21, hold a number from 0 to 31, which is room enough
        // for the ten behaviours. A mask of 0x60000 reads as 3: the field's bits give 0x60000, and
        // shifting right by 17 leaves binary 11.
        kCountBits = 0x1Fu << kCountShift,
        kUpdateLocalSpace = 1u << 22,
        kReleaseDrag = 1u << 23,
        kReleaseAsRagdoll = 1u << 24,
    };
    // Typed as uint8_t to match m_nPathEndMode and the endMode argument of EnableFollowWaypoints,
    // so a mode passes between them without a narrowing conversion.
    enum : uint8_t { kPathStay = 0, kPathRestart = 1, kPathReverse = 2 };

    ZTK3Boid(const char* name, ZBaseGeom* record);
    ~ZTK3Boid() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool save) override;
    bool PostLoad(ISerializerStream& stream) override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;

    virtual void ProcessProjectileHit(void* hit);
    using ZGEOM::SetPos;
    // Declaring this overload would hide the base class's SetPos functions under C++ name lookup;
    // the using declaration above keeps them callable on a boid.
    virtual void SetPos(float x, float y, float z);
    virtual void SetUpVector(float x, float y, float z);
    virtual void ShootIntoGround();

    // Behaviour switches; parameters are taken only when switching on.
    void EnableFlee(unsigned long source, float distance, bool on);
    void EnableWander2D(float jitter, float radius, float sideOffset, float distance, bool on);
    void EnableSeparation(float distance, bool on);
    // Cohesion and alignment take no parameters, so flipping their bit through Switch is the whole
    // job, unlike the switches that also have values to take.
    void EnableCohesion(bool on) { Switch(kCohesion, on); }
    void EnableAllignment(bool on) { Switch(kAlignment, on); }
    void EnableFall(float x, float y, float z, bool on);
    void EnableStayInBox(unsigned long box, bool on);
    void EnableFollowWaypoints(unsigned long list, float radius, uint8_t endMode, bool on);
    void EnableSeek(unsigned long target, bool on);
    // Overloaded on the type of the target: an object reference number or a point of three floats.
    // A literal 0 converts equally well to both, so such a call is ambiguous and needs a typed
    // argument. The two EnableStayInSphere forms behave the same way.
    void EnableSeek(const float* position, bool on);
    void EnableStayInSphere(unsigned long centre, float radius, bool on);
    void EnableStayInSphere(const float* centre, float radius, bool on);
    void DisableAllBehaviors();
    void DisableBoid();
    void SetDragTarget(unsigned long body, uint8_t bone, const float* offset);
    float GetDistanceFromBoneToObject(int bone, unsigned long object);
    void SetVisionRangeAndAngle(float range, float angleDegrees);

    // Reads the number packed in the mask instead of counting the behaviour bits, so code that
    // writes m_lMask directly has to keep both in step.
    int EnabledCount() const { return int((m_lMask & kCountBits) >> kCountShift); }
    bool IsVisible(const float* point) const;
    bool IsVisibleV(const float* direction) const;
    // Works on v in place: the three floats passed in are also where the result comes back.
    static void Truncate(float* v, float minimum, float maximum);

    // Behaviour steps; each adds to m_vSteering.
    void StayInBox();
    void Flee();
    void Wander2D();
    void Separation();
    void Cohesion();
    void Alignment();
    void Flocking();
    void Fall();
    void FollowWaypoints();
    void StayInSphere();
    void SeekPoint(const float* target, const float* orientation);
    void UpdatePosVel(float* position, float* velocity, const float* steering, float dt);
    void UpdateLocalSpace(float* orientation, const float* direction, const float* steering);
    void UpdateDrag();
    void GetWayPointPos(ZGEOM* geom, float* out);

    float m_fSpeed = 0.0f;
    float m_fMinSpeed = 50.0f;
    float m_fMaxSpeed = 0.0f;
    float m_fMinForce = 0.0f;
    float m_fMaxForce = 0.0f;
    float m_fMass = 1.0f;
    ZGEOMREF m_rFlockList = 0;
    ZGEOMREF m_rSound = 0;
    ZLIST* m_pFlockList = nullptr;
    ZGROUP* m_pBody = nullptr;
    int32_t m_eBoidState = 0;
    float m_vPosition[3] = {};
    float m_vPrevPosition[3] = {};
    // Starts as all zeros, not as the identity, so it has to be filled before it can turn a
    // vector; a zero matrix would turn every vector into zero.
    float m_mOrientation[9] = {};
    float m_fRadius = 30.0f;
    float m_vVelocity[3] = {};
    float m_vFacing[3] = {0.0f, 0.0f, -1.0f};
    float m_vSteering[3] = {};
    float m_vSmoothedSteering[3] = {};
    float m_vForceConstraint[3] = {1.0f, 1.0f, 1.0f};
    float m_vConstantForce[3] = {};
    float m_vBankUp[3] = {0.0f, 1.0f, 0.0f};
    float m_fVisionRange = 400.0f;
    float m_fVisionAngle = 270.0f;
    // Cosine of half the vision angle, matching the default above: 270 / 2 = 135 degrees, whose
    // cosine is -0.7071. A change to one of the two fields needs the same change in the other.
    float m_fVisionCos = -0.70710678f;
    // A new boid has the local space bit set and nothing else: no behaviour is on and EnabledCount
    // gives 0.
    uint32_t m_lMask = kUpdateLocalSpace;
    float m_fFleeDistance = 0.0f;
    ZGEOM* m_pFleeSource = nullptr;
    float m_fWanderAngle = 0.0f;
    float m_fWanderJitter = 0.0f;
    float m_fWanderRadius = 50.0f;
    float m_fWanderDistance = 100.0f;
    float m_fWanderSideOffset = 0.0f;
    float m_fSeparationDistance = 0.0f;
    float m_vFallAcceleration[3] = {};
    ZGEOM* m_pBox = nullptr;
    float m_vBoxHalfSize[3] = {};
    float m_vImpulse[3] = {};
    uint8_t m_nImpulseCounter = 0;
    float m_mBoxOrientation[9] = {};
    ZLIST* m_pWaypointList = nullptr;
    ZGEOM* m_pWaypoint = nullptr;
    float m_vWaypointPos[3] = {};
    float m_fWaypointRadius = 0.0f;
    uint8_t m_nPathEndMode = kPathStay;
    uint8_t m_nWaypointIndex = 0;
    // Signed, unlike the index and the count beside it, so that it can also hold -1 for a walk
    // back through the list.
    int8_t m_nIndexStep = 1;
    // Eight bits wide, like the index, so a count above 255 does not fit.
    uint8_t m_nWaypointCount = 0;
    ZGEOM* m_pSeekTarget = nullptr;
    float m_vSeekPos[3] = {};
    ZGEOM* m_pSphereCentreGeom = nullptr;
    float m_vSphereCentre[3] = {};
    float m_fSphereRadius = 0.0f;
    float m_vSpherePush[3] = {};
    ZIKLNKOBJ* m_pDragTarget = nullptr;
    float m_vDragOffset[3] = {};
    uint8_t m_nDragBone = 0;
    int32_t m_iUpdatePhase = 0;

    // The boid counter the update phases come from; cleared at every engine start.
    static int s_iBoidCounter;
    static void StaticReset() { s_iBoidCounter = 0; }

    static const RTP::ZPropertyInfo Info;

private:
    void Switch(uint32_t bit, bool on);
    void SetBodyMatrix();
    bool Neighbour(const ZTK3Boid* other, float* direction, float& distance) const;
};
