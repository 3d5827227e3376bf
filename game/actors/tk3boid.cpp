/*
 * Moves a body group through the scene by steering forces. Each update reads the group's pose,
 * adds up the forces of the behaviours switched on in m_lMask, limits the sum, integrates it into
 * velocity and position and writes the pose back. The Enable methods store a behaviour's settings
 * and go through Switch, which also keeps the number of active behaviours in the same mask; with
 * none active and no constant force the steering is skipped. Boids find each other through a
 * shared flock list. The boid can also drag another character's ragdoll by a bone, and it turns
 * projectile hits and certain sounds into commands to itself.
 */
#include "game/actors/tk3boid.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/events/checkvisible.h"
#include "engine/events/zprojectile.h"
#include "engine/animphys/ragdoll.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/eventcontroller.h"
#include "game/actors/tk3actordamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTK3Boid, ZTK3Boid::kClass, "ZIKLNKOBJ")

int ZTK3Boid::s_iBoidCounter = 0;

namespace {

// Its value does not matter: initialising it registers the class at start-up.
const bool s_bBoidRegistered = ZRegisterGeomClass<ZTK3Boid>();

ZMessageResolver s_msgBdProjectileHit("ProjectileHit");
ZMessageResolver s_msgBdSound("Msg_SoundEvent");
ZMessageResolver s_msgBdSwitching("SwitchingWaypoint");
ZMessageResolver s_msgBdApproaching("ApproachingPathEnd");
ZMessageResolver s_msgBdRestarting("RestartingPath");
ZMessageResolver s_msgBdReversing("ReversingPath");

constexpr unsigned short kBdMsgActorDamage = 2337;
constexpr unsigned short kBdMsgGroundHit = 2050;
// The held body's ragdoll particles pinned at the drag bone: the base, one along the bone's
// x axis, one along its y axis.
constexpr int kBdPinBase = 5;
constexpr int kBdPinSide = 6;
constexpr int kBdPinUp = 8;
constexpr unsigned short kBdMsgScarySound = 2063;
// Used both as the mask of the line checks and as the control bits taken off the boid and its body
// during a check, which keeps the line from hitting the boid itself. Both uses need the same
// value.
constexpr uint32_t kBdLineBits = 0x16;

using B = ZTK3Boid;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBdBoth = kSceneStream | kSaveStream;

// The index step is kept in its byte as two's complement.
void BdGetStep(B& boid, uint8_t& value) { value = uint8_t(boid.m_nIndexStep); }
// A step of -1 is written as 255 and becomes -1 again through int8_t.
void BdSetStep(B& boid, const uint8_t& value) { boid.m_nIndexStep = int8_t(value); }

// Scene and saved properties, in member order.
const RTP::ZPropertyBase s_Bd47 = {nullptr, nullptr, kSaveStream, kMember<&B::m_nDragBone>};
// Each record points to the one that follows it, so the chain is written from its end and s_Bd0a,
// the head that Info hands out, comes last. A new property has to be linked into the chain or it
// will not be reached.
const RTP::ZPropertyBase s_Bd46 = {&s_Bd47, nullptr, kSaveStream, kMember<&B::m_vDragOffset>};
const RTP::ZPropertyBase s_Bd45 = {&s_Bd46, nullptr, kSaveStream, kMember<&B::m_pDragTarget>};
const RTP::ZPropertyBase s_Bd44 = {&s_Bd45, nullptr, kSaveStream, kMember<&B::m_vSpherePush>};
const RTP::ZPropertyBase s_Bd43 = {&s_Bd44, nullptr, kSaveStream, kMember<&B::m_fSphereRadius>};
const RTP::ZPropertyBase s_Bd42 = {&s_Bd43, nullptr, kSaveStream, kMember<&B::m_vSphereCentre>};
const RTP::ZPropertyBase s_Bd41 = {&s_Bd42, nullptr, kSaveStream, kMember<&B::m_pSphereCentreGeom>};
const RTP::ZPropertyBase s_Bd40 = {&s_Bd41, nullptr, kSaveStream, kMember<&B::m_vSeekPos>};
const RTP::ZPropertyBase s_Bd39 = {&s_Bd40, nullptr, kSaveStream, kMember<&B::m_pSeekTarget>};
const RTP::ZPropertyBase s_Bd38 = {&s_Bd39, nullptr, kSaveStream, kMember<&B::m_nWaypointCount>};
const RTP::ZPropertyBase s_Bd37 = {&s_Bd38, nullptr, kSaveStream, RTP::kAccessor<&BdGetStep, &BdSetStep>};
const RTP::ZPropertyBase s_Bd36 = {&s_Bd37, nullptr, kSaveStream, kMember<&B::m_nWaypointIndex>};
const RTP::ZPropertyBase s_Bd35 = {&s_Bd36, nullptr, kSaveStream, kMember<&B::m_nPathEndMode>};
const RTP::ZPropertyBase s_Bd34 = {&s_Bd35, nullptr, kSaveStream, kMember<&B::m_fWaypointRadius>};
const RTP::ZPropertyBase s_Bd33 = {&s_Bd34, nullptr, kSaveStream, kMember<&B::m_vWaypointPos>};
const RTP::ZPropertyBase s_Bd32 = {&s_Bd33, nullptr, kSaveStream, kMember<&B::m_pWaypoint>};
const RTP::ZPropertyBase s_Bd31 = {&s_Bd32, nullptr, kSaveStream, kMember<&B::m_pWaypointList>};
const RTP::ZPropertyBase s_Bd30 = {&s_Bd31, nullptr, kSaveStream, kMember<&B::m_mBoxOrientation>};
const RTP::ZPropertyBase s_Bd29 = {&s_Bd30, nullptr, kSaveStream, kMember<&B::m_nImpulseCounter>};
const RTP::ZPropertyBase s_Bd28 = {&s_Bd29, nullptr, kSaveStream, kMember<&B::m_vImpulse>};
const RTP::ZPropertyBase s_Bd27 = {&s_Bd28, nullptr, kSaveStream, kMember<&B::m_vBoxHalfSize>};
const RTP::ZPropertyBase s_Bd26 = {&s_Bd27, nullptr, kSaveStream, kMember<&B::m_pBox>};
const RTP::ZPropertyBase s_Bd25 = {&s_Bd26, nullptr, kSaveStream, kMember<&B::m_vFallAcceleration>};
const RTP::ZPropertyBase s_Bd24 = {&s_Bd25, nullptr, kSaveStream, kMember<&B::m_fSeparationDistance>};
const RTP::ZPropertyBase s_Bd23 = {&s_Bd24, nullptr, kSaveStream, kMember<&B::m_fWanderSideOffset>};
const RTP::ZPropertyBase s_Bd22 = {&s_Bd23, nullptr, kSaveStream, kMember<&B::m_fWanderDistance>};
const RTP::ZPropertyBase s_Bd21 = {&s_Bd22, nullptr, kSaveStream, kMember<&B::m_fWanderRadius>};
const RTP::ZPropertyBase s_Bd20 = {&s_Bd21, nullptr, kSaveStream, kMember<&B::m_fWanderJitter>};
const RTP::ZPropertyBase s_Bd19 = {&s_Bd20, nullptr, kSaveStream, kMember<&B::m_fWanderAngle>};
const RTP::ZPropertyBase s_Bd18 = {&s_Bd19, nullptr, kSaveStream, kMember<&B::m_pFleeSource>};
const RTP::ZPropertyBase s_Bd17 = {&s_Bd18, nullptr, kSaveStream, kMember<&B::m_fFleeDistance>};
const RTP::ZPropertyBase s_Bd16 = {&s_Bd17, nullptr, kSaveStream, kMember<&B::m_fVisionCos>};
const RTP::ZPropertyBase s_Bd15 = {&s_Bd16, nullptr, kSaveStream, kMember<&B::m_fVisionAngle>};
const RTP::ZPropertyBase s_Bd14 = {&s_Bd15, nullptr, kSaveStream, kMember<&B::m_fVisionRange>};
const RTP::ZPropertyBase s_Bd13 = {&s_Bd14, nullptr, kSaveStream, kMember<&B::m_vBankUp>};
const RTP::ZPropertyBase s_Bd12 = {&s_Bd13, nullptr, kSaveStream, kMember<&B::m_vConstantForce>};
const RTP::ZPropertyBase s_Bd11 = {&s_Bd12, nullptr, kSaveStream, kMember<&B::m_vForceConstraint>};
const RTP::ZPropertyBase s_Bd10 = {&s_Bd11, nullptr, kSaveStream, kMember<&B::m_vSmoothedSteering>};
const RTP::ZPropertyBase s_Bd09 = {&s_Bd10, nullptr, kSaveStream, kMember<&B::m_vSteering>};
const RTP::ZPropertyBase s_Bd08 = {&s_Bd09, nullptr, kSaveStream, kMember<&B::m_vFacing>};
const RTP::ZPropertyBase s_Bd07 = {&s_Bd08, nullptr, kSaveStream, kMember<&B::m_vVelocity>};
const RTP::ZPropertyBase s_Bd06 = {&s_Bd07, nullptr, kSaveStream, kMember<&B::m_fRadius>};
const RTP::ZPropertyBase s_Bd05 = {&s_Bd06, nullptr, kSaveStream, kMember<&B::m_mOrientation>};
const RTP::ZPropertyBase s_Bd04 = {&s_Bd05, nullptr, kSaveStream, kMember<&B::m_vPrevPosition>};
const RTP::ZPropertyBase s_Bd03 = {&s_Bd04, nullptr, kSaveStream, kMember<&B::m_vPosition>};
const RTP::ZPropertyBase s_Bd02 = {&s_Bd03, nullptr, kSaveStream, kMember<&B::m_pBody>};
const RTP::ZPropertyBase s_Bd01 = {&s_Bd02, nullptr, kSaveStream, kMember<&B::m_pFlockList>};
const RTP::ZPropertyBase s_Bd0h = {&s_Bd01, nullptr, kSceneStream, kMember<&B::m_rSound>};
// The scene gives the flock list as a reference, which ClassInit2 resolves into m_pFlockList; a
// saved game carries the pointer member instead.
const RTP::ZPropertyBase s_Bd0g = {&s_Bd0h, nullptr, kSceneStream, kMember<&B::m_rFlockList>};
const RTP::ZPropertyBase s_Bd0f = {&s_Bd0g, nullptr, kBdBoth, kMember<&B::m_fMass>};
const RTP::ZPropertyBase s_Bd0e = {&s_Bd0f, nullptr, kBdBoth, kMember<&B::m_fMaxForce>};
const RTP::ZPropertyBase s_Bd0d = {&s_Bd0e, nullptr, kSaveStream, kMember<&B::m_fMinForce>};
const RTP::ZPropertyBase s_Bd0c = {&s_Bd0d, nullptr, kBdBoth, kMember<&B::m_fMaxSpeed>};
const RTP::ZPropertyBase s_Bd0b = {&s_Bd0c, nullptr, kSaveStream, kMember<&B::m_fMinSpeed>};
const RTP::ZPropertyBase s_Bd0a = {&s_Bd0b, nullptr, kBdBoth, kMember<&B::m_fSpeed>};

float BdDot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float BdLen(const float* a) { return std::sqrt(BdDot(a, a)); }
void BdSet(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void BdCopy(float* out, const float* a) { std::memcpy(out, a, 3 * sizeof(float)); }
void BdAddScaled(float* out, const float* a, float s)
{
    for (int k = 0; k < 3; ++k)
        out[k] += a[k] * s;
}
// Works through a local result, so out may be one of the operands.
void BdCross(float* out, const float* a, const float* b)
{
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    BdCopy(out, r);
}
// Returns false and leaves the vector unchanged when its length is zero, infinite or not a number.
// The negated comparison is what catches the last case.
bool BdNormalise(float* v)
{
    const float len = BdLen(v);
    if (!(len > 0.0f) || !std::isfinite(len))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= len;
    return true;
}
// Sets the vector's length (a zero vector stays zero).
void BdSetLength(float* v, float length)
{
    if (BdNormalise(v))
        for (int k = 0; k < 3; ++k)
            v[k] *= length;
}
// Logical rows of an orientation matrix: 0 x, 1 y, 2 z.
float* BdAxis(float* m, int row) { return m + (2 - row) * 3; }
// The z row is stored first: z begins at element 0, y at 3 and x at 6. Code that needs an axis
// should go through here rather than index the matrix itself.
const float* BdAxis(const float* m, int row) { return m + (2 - row) * 3; }

float BdDeltaTime() { return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f; }
// Without the system interface the middle value is returned, which leaves Wander2D's angle
// unchanged.
float BdRandom() { return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f; }
ZGEOM* BdGeom(unsigned long ref) { return ref ? ZGEOM::RefToPtr(ref) : nullptr; }

// Takes the line check bits off a geom and returns those that were on. BdRestore must get exactly
// this value back, since setting all of them could switch on bits the geom did not have.
uint32_t BdClear(ZGEOM* geom)
{
    if (!geom || !geom->m_pBaseGeom)
        return 0;
    const uint32_t bits = geom->m_pBaseGeom->GetControl() & kBdLineBits;
    geom->m_pBaseGeom->SetControl(0, bits);
    return bits;
}
void BdRestore(ZGEOM* geom, uint32_t bits)
{
    if (geom && geom->m_pBaseGeom && bits)
        geom->m_pBaseGeom->SetControl(bits, 0);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3Boid::Info = {&s_Bd0a, &ZIKLNKOBJ::Info, "ZTK3Boid"};

ZTK3Boid::ZTK3Boid(const char* name, ZBaseGeom* record) : ZIKLNKOBJ(name, record)
{
    mreset(m_mOrientation);
    mreset(m_mBoxOrientation);
    // Hands out the phases 0 to 7 in turn, so that boids out of view spread their updates over
    // eight frames.
    m_iUpdatePhase = s_iBoidCounter++ % 8;
}

ZTK3Boid::~ZTK3Boid() = default;

// The state and the mask go through locals of fixed width and only into saved games; the property
// chain carries the other saved members.
void ZTK3Boid::LoadSave(ISerializerStream& stream, bool save)
{
    ZIKLNKOBJ::LoadSave(stream, save);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    uint8_t state = uint8_t(m_eBoidState);
    stream.Exchange("m_eBoidState", state);
    m_eBoidState = state;
    int32_t mask = int32_t(m_lMask);
    stream.Exchange("Mask", mask);
    m_lMask = uint32_t(mask);
}

// Brings the values of a saved game back into the ranges the updates rely on; other streams pass
// through with the base class's result.
bool ZTK3Boid::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZIKLNKOBJ::PostLoad(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return ok;
    // A saved path walks only the waypoints its list holds.
    const int count = m_pWaypointList ? std::min(m_pWaypointList->Script_GetCount(), 255) : 0;
    m_nWaypointCount = uint8_t(count);
    // An index beyond the list as it is now starts the path again from its first waypoint.
    if (m_nWaypointIndex >= m_nWaypointCount)
        m_nWaypointIndex = 0;
    // FollowWaypoints moves by this step, so 0 would stand still and a larger one would skip
    // waypoints.
    if (m_nIndexStep != 1 && m_nIndexStep != -1)
        m_nIndexStep = 1;
    // Goes through Switch instead of clearing the bit, so that the count of active behaviours goes
    // down with it.
    if (count == 0 && (m_lMask & kFollowWaypoints))
        Switch(kFollowWaypoints, false);
    // Values that would poison the integration are taken as rest.
    float* vectors[] = {m_vPosition,   m_vPrevPosition,     m_vVelocity,    m_vFacing,       m_vSteering,
                        m_vSmoothedSteering, m_vImpulse,   m_vSpherePush,  m_vConstantForce, m_vBoxHalfSize,
                        m_vWaypointPos, m_vSeekPos,         m_vSphereCentre, m_vFallAcceleration, m_vDragOffset,
                        m_vBankUp};
    // One bad component clears the whole vector, as the others mean little without it.
    for (float* v : vectors)
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
            BdSet(v, 0.0f, 0.0f, 0.0f);
    // The constraint multiplies the steering, so its neutral value is 1; zeros would stop the boid
    // from steering.
    if (!std::isfinite(m_vForceConstraint[0]) || !std::isfinite(m_vForceConstraint[1]) ||
        !std::isfinite(m_vForceConstraint[2]))
        BdSet(m_vForceConstraint, 1.0f, 1.0f, 1.0f);
    for (float* m : {m_mOrientation, m_mBoxOrientation})
        for (int i = 0; i < 9; ++i)
            if (!std::isfinite(m[i])) {
                mreset(m);
                break;
            }
    float* scalars[] = {&m_fSpeed,          &m_fMinSpeed,         &m_fMaxSpeed,       &m_fMinForce,
                        &m_fMaxForce,       &m_fMass,             &m_fRadius,         &m_fVisionRange,
                        &m_fVisionAngle,    &m_fVisionCos,        &m_fFleeDistance,   &m_fWanderAngle,
                        &m_fWanderJitter,   &m_fWanderRadius,     &m_fWanderDistance, &m_fWanderSideOffset,
                        &m_fSeparationDistance, &m_fWaypointRadius, &m_fSphereRadius};
    // A mass set to 0 here is still usable, because UpdatePosVel then reckons with 1.
    for (float* v : scalars)
        if (!std::isfinite(*v))
            *v = 0.0f;
    return ok;
}

// Finds the flock list and the body, takes the starting pose from the body and sets the boid off
// along its facing at m_fSpeed. What is moved is the parent group; without one the boid keeps its
// reset pose and moves nothing else.
void ZTK3Boid::ClassInit2()
{
    ZIKLNKOBJ::ClassInit2();
    EnableClassCall(16);
    if (ZDllSound* sound = Audio::Module())
        sound->ActorRegister(this);
    ZGEOM* list = BdGeom(m_rFlockList);
    m_pFlockList = list && list->IsA<ZLIST>() ? static_cast<ZLIST*>(list) : nullptr;
    ZBaseGeom* parent = m_pBaseGeom ? m_pBaseGeom->m_pParent : nullptr;
    m_pBody = parent && parent->m_pGeom && parent->m_pGeom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent->m_pGeom)
                                                                          : nullptr;
    if (m_pBody)
        m_pBody->GetRootTM(m_mOrientation, m_vPosition);
    BdCopy(m_vPrevPosition, m_vPosition);
    // Any state but 0 makes the boid count as a neighbour for others; DisableBoid sets 0.
    m_eBoidState = 1;
    BdSet(m_vImpulse, 0.0f, 0.0f, 0.0f);
    // The z row points backwards, so the facing is its negative. UpdateLocalSpace and SetUpVector
    // keep to the same rule.
    const float* z = BdAxis(m_mOrientation, 2);
    BdSet(m_vVelocity, -z[0], -z[1], -z[2]);
    // Copied before the velocity gets its length, so the facing is a unit vector even when the
    // speed is 0.
    BdCopy(m_vFacing, m_vVelocity);
    BdSetLength(m_vVelocity, m_fSpeed);
}

// Changes one behaviour bit together with the count kept in the same mask. Asking for the state it
// already has does nothing, or enabling twice would count twice. Seek and then flee give a count
// of 2, and switching one off leaves 1. A behaviour bit set directly in the mask would leave the
// count wrong.
void ZTK3Boid::Switch(uint32_t bit, bool on)
{
    const bool was = (m_lMask & bit) != 0;
    if (was == on)
        return;
    uint32_t count = (m_lMask & kCountBits) >> kCountShift;
    count = (on ? count + 1 : count - 1) & 0x1F;
    m_lMask = (m_lMask & ~kCountBits) | (count << kCountShift);
    if (on)
        m_lMask |= bit;
    else
        m_lMask &= ~bit;
}

// The source is resolved once, here, and its position is read again at each update, so a moving
// source is fled from where it is now.
void ZTK3Boid::EnableFlee(unsigned long source, float distance, bool on)
{
    // Switching off forgets the source, so that a saved game does not hold on to it either.
    m_pFleeSource = on ? BdGeom(source) : nullptr;
    if (on)
        m_fFleeDistance = distance;
    Switch(kFlee, on);
}

void ZTK3Boid::EnableWander2D(float jitter, float radius, float sideOffset, float distance, bool on)
{
    if (on) {
        m_fWanderJitter = jitter;
        m_fWanderRadius = radius;
        m_fWanderSideOffset = sideOffset;
        m_fWanderDistance = distance;
        // Stands the body upright, because UpdatePosVel keeps a wandering boid's motion level.
        SetUpVector(0.0f, 1.0f, 0.0f);
    }
    Switch(kWander2D, on);
}

void ZTK3Boid::EnableSeparation(float distance, bool on)
{
    if (on)
        m_fSeparationDistance = distance;
    Switch(kSeparation, on);
}

void ZTK3Boid::EnableFall(float x, float y, float z, bool on)
{
    if (on)
        BdSet(m_vFallAcceleration, x, y, z);
    Switch(kFall, on);
}

// A zero reference is ignored even when switching off, so a box has to be named for that as well.
void ZTK3Boid::EnableStayInBox(unsigned long box, bool on)
{
    if (!box)
        return;
    if (!on)
        m_pBox = nullptr;
    if (on) {
        m_pBox = BdGeom(box);
        // A reference that leads to no geom leaves the behaviour bit as it was; StayInBox does
        // nothing without a box.
        if (!m_pBox)
            return;
        float position[3];
        // Only the rotation is kept from this call; StayInBox reads the whole pose again each
        // time, so the box may move.
        m_pBox->GetRootTM(m_mBoxOrientation, position);
        if (m_pBox->IsA<ZBoxPrimitive>())
            BdCopy(m_vBoxHalfSize, static_cast<ZBoxPrimitive*>(m_pBox)->m_vHalf);
        else
            m_pBox->m_pBaseGeom->GetSize(m_vBoxHalfSize);
    }
    Switch(kStayInBox, on);
}

// Starts a path at its first waypoint, going forward. A reference that is not a list leaves the
// present path untouched, while an empty list ends it.
void ZTK3Boid::EnableFollowWaypoints(unsigned long list, float radius, uint8_t endMode, bool on)
{
    if (on) {
        ZGEOM* geom = BdGeom(list);
        if (!geom || !geom->IsA<ZLIST>())
            return;
        m_pWaypointList = static_cast<ZLIST*>(geom);
        m_fWaypointRadius = radius;
        m_nPathEndMode = endMode;
        m_nWaypointIndex = 0;
        m_nIndexStep = 1;
        // The index is one byte: a longer list walks its first 255 waypoints.
        m_nWaypointCount = uint8_t(std::min(m_pWaypointList->Script_GetCount(), 255));
        if (m_nWaypointCount != 0) {
            m_pWaypoint = BdGeom(m_pWaypointList->Script_GetRefNr(0));
            // The goal is worked out once for each waypoint and then kept, which matters for box
            // waypoints, where the point comes from CalcPositionInBox.
            GetWayPointPos(m_pWaypoint, m_vWaypointPos);
            Switch(kFollowWaypoints, true);
            return;
        }
    }
    // Off, or an empty list: the list and its waypoint are forgotten.
    m_pWaypointList = nullptr;
    m_pWaypoint = nullptr;
    Switch(kFollowWaypoints, false);
}

// Follows a geom: its pose is read again at each update, so the goal may move.
void ZTK3Boid::EnableSeek(unsigned long target, bool on)
{
    m_pSeekTarget = on ? BdGeom(target) : nullptr;
    Switch(kSeek, on);
}

void ZTK3Boid::EnableSeek(const float* position, bool on)
{
    // A target geom would take precedence over the fixed point in ClassFrameUpdate, so it has to
    // go, even when switching off.
    m_pSeekTarget = nullptr;
    if (on)
        BdCopy(m_vSeekPos, position);
    Switch(kSeek, on);
}

void ZTK3Boid::EnableStayInSphere(unsigned long centre, float radius, bool on)
{
    m_pSphereCentreGeom = on ? BdGeom(centre) : nullptr;
    if (on)
        m_fSphereRadius = radius;
    Switch(kStayInSphere, on);
}

void ZTK3Boid::EnableStayInSphere(const float* centre, float radius, bool on)
{
    // As with seeking, a centre geom would override the fixed centre and is therefore cleared.
    m_pSphereCentreGeom = nullptr;
    if (on) {
        BdCopy(m_vSphereCentre, centre);
        m_fSphereRadius = radius;
    }
    Switch(kStayInSphere, on);
}

void ZTK3Boid::DisableAllBehaviors()
{
    // The behaviour bits and their count are cleared in one step, since either one without the
    // other would leave Switch with a wrong number.
    m_lMask &= ~(kBehaviours | kConstantForce | kCountBits);
    BdSet(m_vForceConstraint, 1.0f, 1.0f, 1.0f);
    BdSet(m_vConstantForce, 0.0f, 0.0f, 0.0f);
    BdSet(m_vImpulse, 0.0f, 0.0f, 0.0f);
}

// The boid gets no more frame calls and, with state 0, other boids no longer take it for a
// neighbour.
void ZTK3Boid::DisableBoid()
{
    DisableAllBehaviors();
    DisableClassCall(16);
    m_eBoidState = 0;
}

void ZTK3Boid::SetVisionRangeAndAngle(float range, float angleDegrees)
{
    m_fVisionRange = range;
    m_fVisionAngle = angleDegrees;
    // The angle is the full width of the view, so dividing by 360 gives half of it in radians. 180
    // degrees gives a cosine of 0, everything ahead of the boid; 90 gives about 0.707.
    m_fVisionCos = std::cos(angleDegrees * float(M_PI) / 360.0f);
}

// The direction must have length 1, as the dot product is compared straight with the cosine.
bool ZTK3Boid::IsVisibleV(const float* direction) const { return BdDot(m_vFacing, direction) > m_fVisionCos; }

// A point at the boid's own position has no direction and counts as not visible.
bool ZTK3Boid::IsVisible(const float* point) const
{
    float d[3] = {point[0] - m_vPosition[0], point[1] - m_vPosition[1], point[2] - m_vPosition[2]};
    return BdNormalise(d) && IsVisibleV(d);
}

// Limits a vector's length at both ends. A zero vector has no direction to stretch and stays zero,
// whatever the minimum.
void ZTK3Boid::Truncate(float* v, float minimum, float maximum)
{
    const float len = BdLen(v);
    if (!(len > 0.0f))
        return;
    if (len > maximum)
        BdSetLength(v, maximum);
    else if (len < minimum)
        BdSetLength(v, minimum);
}

// Gives the unit direction and the distance to another boid if it is in range and inside the view.
// The boid itself, a disabled one and one at exactly the same place are left out, the last because
// the division needs a distance. Sight is one-sided: one boid may see another that does not see
// it.
bool ZTK3Boid::Neighbour(const ZTK3Boid* other, float* direction, float& distance) const
{
    if (other == this || other->m_eBoidState == 0)
        return false;
    for (int k = 0; k < 3; ++k)
        direction[k] = other->m_vPosition[k] - m_vPosition[k];
    distance = BdLen(direction);
    if (!(distance > 0.0f) || !(distance < m_fVisionRange))
        return false;
    for (int k = 0; k < 3; ++k)
        direction[k] /= distance;
    return IsVisibleV(direction);
}

namespace {

// Calls f(boid) for every boid of the list.
template <class F>
void BdForFlock(ZLIST* list, F&& f)
{
    if (!list)
        return;
    const int count = list->Script_GetCount();
    for (int i = 0; i < count; ++i) {
        ZGEOM* geom = BdGeom(list->Script_GetRefNr(i));
        if (geom && geom->IsA<ZTK3Boid>())
            f(static_cast<ZTK3Boid*>(geom));
    }
}

}  // namespace

void ZTK3Boid::Separation()
{
    BdForFlock(m_pFlockList, [&](ZTK3Boid* other) {
        float dir[3];
        float d = 0.0f;
        if (!Neighbour(other, dir, d))
            return;
        const float h = m_fRadius + other->m_fRadius + m_fSeparationDistance;
        // Pushes away harder the closer the other is. With h at 100, a distance of 80 gives a push
        // of 25 and one of 50 gives 100; the total is limited later by Truncate.
        if (d < h)
            BdAddScaled(m_vSteering, dir, -(h / d - 1.0f) * 100.0f);
    });
}

void ZTK3Boid::Cohesion()
{
    float sum[3] = {};
    int n = 0;
    BdForFlock(m_pFlockList, [&](ZTK3Boid* other) {
        float dir[3];
        float d = 0.0f;
        if (!Neighbour(other, dir, d))
            return;
        BdAddScaled(sum, other->m_vPosition, 1.0f);
        ++n;
    });
    if (n == 0)
        return;
    // Pulls towards the average position of the visible neighbours, with a force as large as the
    // distance to it.
    for (int k = 0; k < 3; ++k)
        m_vSteering[k] += sum[k] / float(n) - m_vPosition[k];
}

void ZTK3Boid::Alignment()
{
    float sum[3] = {};
    int n = 0;
    BdForFlock(m_pFlockList, [&](ZTK3Boid* other) {
        float dir[3];
        float d = 0.0f;
        if (!Neighbour(other, dir, d))
            return;
        BdAddScaled(sum, other->m_vFacing, 1.0f);
        ++n;
    });
    if (n == 0)
        return;
    // Turns towards the neighbours' average facing. The facings are unit vectors, so the factor 10
    // gives their small difference some weight beside the other forces.
    for (int k = 0; k < 3; ++k)
        m_vSteering[k] += (sum[k] / float(n) - m_vFacing[k]) * 10.0f;
}

// Does the work of separation, cohesion and alignment in a single walk over the list, for a boid
// that has all three on. The spacing here uses the boid's own radius twice, where Separation adds
// the other boid's radius. A change to the weights has to be made in the single methods too.
void ZTK3Boid::Flocking()
{
    float positions[3] = {};
    float facings[3] = {};
    int n = 0;
    const float h = 2.0f * m_fRadius + m_fSeparationDistance;
    BdForFlock(m_pFlockList, [&](ZTK3Boid* other) {
        float dir[3];
        float d = 0.0f;
        if (!Neighbour(other, dir, d))
            return;
        if (d < h)
            BdAddScaled(m_vSteering, dir, -(h / d - 1.0f) * 100.0f);
        BdAddScaled(positions, other->m_vPosition, 1.0f);
        BdAddScaled(facings, other->m_vFacing, 1.0f);
        ++n;
    });
    if (n == 0)
        return;
    for (int k = 0; k < 3; ++k)
        m_vSteering[k] += positions[k] / float(n) - m_vPosition[k] + (facings[k] / float(n) - m_vFacing[k]) * 10.0f;
}

void ZTK3Boid::Flee()
{
    if (!m_pFleeSource)
        return;
    float source[3] = {};
    m_pFleeSource->GetRootPoint(source);
    float offset[3] = {m_vPosition[0] - source[0], m_vPosition[1] - source[1], m_vPosition[2] - source[2]};
    const float d = BdLen(offset);
    // At the source itself there is no direction to flee in.
    if (!(d > 0.0f) || !(d < m_fFleeDistance))
        return;
    // The wanted speed grows as the source comes nearer: it equals m_fMaxSpeed at the flee
    // distance and twice that at half of it. The present velocity is then subtracted, so the force
    // is only the change still needed.
    BdSetLength(offset, m_fFleeDistance * m_fMaxSpeed / d);
    for (int k = 0; k < 3; ++k)
        m_vSteering[k] += offset[k] - m_vVelocity[k];
}

void ZTK3Boid::Wander2D()
{
    // The angle drifts by at most half of m_fWanderJitter either way in one update, which makes
    // the course bend gradually.
    m_fWanderAngle += (BdRandom() - 0.5f) * m_fWanderJitter;
    float horizontal[3] = {m_vFacing[0], 0.0f, m_vFacing[2]};
    // Steers towards a point on a circle lying ahead of the boid. At angle 0 the pull is distance
    // plus radius forward, and sideways only the side offset; a quarter turn later the radius acts
    // sideways instead.
    BdAddScaled(m_vSteering, horizontal, m_fWanderDistance + m_fWanderRadius * std::cos(m_fWanderAngle));
    BdAddScaled(m_vSteering, BdAxis(m_mOrientation, 0),
                m_fWanderRadius * std::sin(m_fWanderAngle) + m_fWanderSideOffset);
}

// Looks ahead by the vision range and acts only if that point lies outside the box. The force then
// combines a pull towards the point mirrored back at the walls with a push away from near walls.
// All the tests are made in the box's own axes, so the box may be turned.
void ZTK3Boid::StayInBox()
{
    if (!m_pBox)
        return;
    float centre[3] = {};
    m_pBox->GetRootTM(m_mBoxOrientation, centre);
    const float* h = m_vBoxHalfSize;
    auto toLocal = [&](const float* world, float* local) {
        const float d[3] = {world[0] - centre[0], world[1] - centre[1], world[2] - centre[2]};
        for (int i = 0; i < 3; ++i)
            local[i] = BdDot(d, BdAxis(m_mBoxOrientation, i));
    };
    auto toWorldVector = [&](const float* local, float* world) {
        BdSet(world, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 3; ++i)
            BdAddScaled(world, BdAxis(m_mBoxOrientation, i), local[i]);
    };
    float ahead[3];
    BdCopy(ahead, m_vPosition);
    BdAddScaled(ahead, m_vFacing, m_fVisionRange);
    float look[3];
    toLocal(ahead, look);
    float mirrored[3];
    BdCopy(mirrored, look);
    bool outside = false;
    for (int i = 0; i < 3; ++i) {
        if (look[i] > h[i]) {
            // Folds the point back by as much as it went over: with a half size of 100, 130
            // becomes 70.
            mirrored[i] = h[i] - (look[i] - h[i]);
            outside = true;
        } else if (look[i] < -h[i]) {
            mirrored[i] = -h[i] + (-h[i] - look[i]);
            outside = true;
        }
    }
    if (!outside)
        return;
    float self[3];
    toLocal(m_vPosition, self);
    float axisSumLocal[3] = {};
    for (int i = 0; i < 3; ++i) {
        const bool positive = look[i] >= 0.0f;
        // The room left to the wall on the side the boid looks towards. If it is smaller than the
        // present speed, the axis gets a push away from that wall, stronger the nearer it is: 10
        // units of room at a top speed of 300 gives 30. The lower bound of 1 keeps the division
        // sound when the boid is at the wall or past it.
        const float u = positive ? h[i] - self[i] : self[i] + h[i];
        float scale = 1.0f;
        if (u < m_fSpeed)
            scale = (positive ? -m_fMaxSpeed : m_fMaxSpeed) / std::max(u, 1.0f);
        axisSumLocal[i] = scale;
    }
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        if (self[i] > h[i]) {
            // A boid already outside is set 10 units inside the wall it crossed, and SetPos moves
            // the body along with it.
            self[i] = h[i] - 10.0f;
            moved = true;
        } else if (self[i] < -h[i]) {
            self[i] = -h[i] + 10.0f;
            moved = true;
        }
    }
    if (moved) {
        float world[3];
        toWorldVector(self, world);
        SetPos(centre[0] + world[0], centre[1] + world[1], centre[2] + world[2]);
    }
    float desired[3];
    toWorldVector(mirrored, desired);
    // Measured from where the boid would be after one unit of time at its present speed, not from
    // where it is.
    for (int k = 0; k < 3; ++k)
        desired[k] += centre[k] - (m_vPosition[k] + m_vFacing[k] * m_fSpeed);
    BdSetLength(desired, m_fMaxForce);
    float axisSum[3];
    toWorldVector(axisSumLocal, axisSum);
    BdSetLength(axisSum, m_fMaxForce);
    for (int k = 0; k < 3; ++k)
        m_vImpulse[k] = desired[k] + axisSum[k];
    BdAddScaled(m_vSteering, m_vImpulse, 1.0f);
    // Restarts the 30 updates in which ClassFrameUpdate lets the impulse shrink and holds Wander2D
    // back, so that wandering does not at once work against the turn.
    m_nImpulseCounter = 0;
}

// Lets the boid drop by its fall acceleration and looks for the ground along its last step. On a
// hit it lands; otherwise speed and velocity lose 1% at each update.
void ZTK3Boid::Fall()
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    COLI line;
    BdCopy(line.m_vStart, m_vPosition);
    // The check runs on from the present position by the last step and a tenth more: a step of 10
    // looks 11 units ahead. A boid that has not moved makes no check.
    for (int k = 0; k < 3; ++k)
        line.m_vSegment[k] = 1.1f * (m_vPosition[k] - m_vPrevPosition[k]);
    bool hit = false;
    if (root && BdLen(line.m_vSegment) > 0.0f) {
        const uint32_t bits = BdClear(m_pBody);
        const uint32_t ownBits = BdClear(this);
        hit = root->ChkLineColi(&line, 0, kBdLineBits, -1, true, true);
        BdRestore(this, ownBits);
        BdRestore(m_pBody, bits);
    }
    if (hit) {
        SetPos(line.m_vHit[0], line.m_vHit[1], line.m_vHit[2]);
        SetUpVector(0.0f, 1.0f, 0.0f);
        BdSet(m_vVelocity, 0.0f, 0.0f, 0.0f);
        m_fSpeed = 0.0f;
        BdSet(m_vSteering, 0.0f, 0.0f, 0.0f);
        // All behaviours, the fall included, end before the ground hit is announced, so whatever
        // the command switches on stays on.
        DisableAllBehaviors();
        SendCommand(this, kBdMsgGroundHit, nullptr);
        return;
    }
    for (int k = 0; k < 3; ++k)
        m_vVelocity[k] *= 0.99f;
    m_fSpeed *= 0.99f;
    BdAddScaled(m_vSteering, m_vFallAcceleration, 1.0f);
}

// For a null geom the output is left alone, so FollowWaypoints keeps its old goal.
void ZTK3Boid::GetWayPointPos(ZGEOM* geom, float* out)
{
    if (!geom)
        return;
    if (geom->IsA<ZBoxPrimitive>()) {
        static_cast<ZBoxPrimitive*>(geom)->CalcPositionInBox(out);
        return;
    }
    BdSet(out, 0.0f, 0.0f, 0.0f);
    geom->GetRootPoint(out);
}

// Seeks the present waypoint until it is within m_fWaypointRadius, then picks the next one and
// announces the change with a command to itself. No force is added in the update that changes
// waypoint; the seeking goes on in the next.
void ZTK3Boid::FollowWaypoints()
{
    float identity[9];
    mreset(identity);
    float offset[3] = {m_vWaypointPos[0] - m_vPosition[0], m_vWaypointPos[1] - m_vPosition[1],
                       m_vWaypointPos[2] - m_vPosition[2]};
    if (BdLen(offset) > m_fWaypointRadius) {
        SeekPoint(m_vWaypointPos, identity);
        return;
    }
    if (!m_pWaypointList || m_nWaypointCount == 0)
        return;
    const uint8_t previous = m_nWaypointIndex;
    // Stepping back from 0 wraps to 255. A path has at most 255 waypoints, so that is never below
    // the count, and one test catches both ends.
    m_nWaypointIndex = uint8_t(m_nWaypointIndex + m_nIndexStep);
    if (m_nWaypointIndex < m_nWaypointCount) {
        SendCommand(this, s_msgBdSwitching.Id(), nullptr);
    } else if (m_nPathEndMode == kPathRestart) {
        m_nWaypointIndex = 0;
        SendCommand(this, s_msgBdRestarting.Id(), nullptr);
    } else if (m_nPathEndMode == kPathReverse) {
        m_nIndexStep = int8_t(-m_nIndexStep);
        // The index stays on the end waypoint and only the direction turns. Three waypoints are
        // thus visited as 0, 1, 2, then 2 again after the turn, then 1 and 0.
        m_nWaypointIndex = previous;
        SendCommand(this, s_msgBdReversing.Id(), nullptr);
    } else {
        // The path stays on its last waypoint, and the command is sent again at each update that
        // finds the boid within the radius.
        m_nWaypointIndex = previous;
        SendCommand(this, s_msgBdApproaching.Id(), nullptr);
        return;
    }
    m_pWaypoint = BdGeom(m_pWaypointList->Script_GetRefNr(m_nWaypointIndex));
    GetWayPointPos(m_pWaypoint, m_vWaypointPos);
}

// The force is the velocity wanted towards the target, at top speed, less the present velocity.
// The orientation is the frame for the side test below: the target geom's own, or the identity for
// a fixed point.
void ZTK3Boid::SeekPoint(const float* target, const float* orientation)
{
    float desired[3] = {target[0] - m_vPosition[0], target[1] - m_vPosition[1], target[2] - m_vPosition[2]};
    BdSetLength(desired, m_fMaxSpeed);
    float s[3] = {desired[0] - m_vVelocity[0], desired[1] - m_vVelocity[1], desired[2] - m_vVelocity[2]};
    const float* x = BdAxis(orientation, 0);
    // When the force runs along the frame's negative z, with less than 5 along x and y, 40 is
    // added along x, which takes the boid round to that side.
    if (BdDot(s, BdAxis(orientation, 1)) < 5.0f && BdDot(s, x) < 5.0f && BdDot(s, BdAxis(orientation, 2)) < 0.0f)
        BdAddScaled(s, x, 40.0f);
    BdAddScaled(m_vSteering, s, 1.0f);
}

void ZTK3Boid::StayInSphere()
{
    float centre[3];
    BdCopy(centre, m_vSphereCentre);
    if (m_pSphereCentreGeom) {
        BdSet(centre, 0.0f, 0.0f, 0.0f);
        m_pSphereCentreGeom->GetRootPoint(centre);
    }
    // The centre geom's frame turns the probe and back; only its length counts.
    float probe[3];
    // Tests a point a quarter of the vision range ahead rather than the boid itself, so the turn
    // begins before the boundary is reached.
    for (int k = 0; k < 3; ++k)
        probe[k] = m_vPosition[k] + m_vFacing[k] * (m_fVisionRange / 4.0f) - centre[k];
    const float d = BdLen(probe);
    const float r = m_fSphereRadius;
    if (d > 0.95f * r && d > 0.0f) {
        const float scale = d > r ? m_fMaxForce : (r - d) / r * m_fMaxForce;
        for (int k = 0; k < 3; ++k)
            m_vSpherePush[k] = -probe[k] / d * scale;
        BdAddScaled(m_vSteering, m_vSpherePush, 1.0f);
    }
    // What remains of the push is added again by ClassFrameUpdate at the next update, so the turn
    // fades out instead of stopping: 100 becomes 60, then 36.
    for (float& v : m_vSpherePush)
        v *= 0.6f;
}

// Moves the position by the old velocity first and only then changes the velocity by force over
// mass, so a force shows in the position one update later. The speed is then held between
// m_fMinSpeed and m_fMaxSpeed.
void ZTK3Boid::UpdatePosVel(float* position, float* velocity, const float* steering, float dt)
{
    float force[3];
    BdCopy(force, steering);
    // A wandering boid stays level: the vertical part is removed from the velocity, the force and
    // both stored steerings, so none of it comes back later.
    if (m_lMask & kWander2D) {
        velocity[1] = 0.0f;
        force[1] = 0.0f;
        m_vSteering[1] = 0.0f;
        m_vSmoothedSteering[1] = 0.0f;
    }
    BdAddScaled(position, velocity, dt);
    // A force that goes against the recent average is softened by adding that average: -10 against
    // 4 acts as -6. This damps quick swings from side to side.
    if (BdDot(force, m_vSmoothedSteering) < 0.0f)
        BdAddScaled(force, m_vSmoothedSteering, 1.0f);
    // A body without mass moves as one of mass 1.
    const float mass = m_fMass > 0.0f ? m_fMass : 1.0f;
    BdAddScaled(velocity, force, dt / mass);
    const float len = BdLen(velocity);
    if (len > m_fMaxSpeed)
        BdSetLength(velocity, m_fMaxSpeed);
    if (BdLen(velocity) < m_fMinSpeed)
        BdSetLength(velocity, m_fMinSpeed);
    const float speed = BdLen(velocity);
    // Almost at rest, the velocity's direction means little, so the last facing is kept.
    if (speed > 0.1f) {
        BdCopy(m_vFacing, velocity);
        BdNormalise(m_vFacing);
    }
    m_fSpeed = speed;
}

// Builds the orientation from the facing, handing over its reverse because the z row points
// backwards. With banking on, the up row is also leaned towards the side the steering pulls to.
void ZTK3Boid::UpdateLocalSpace(float* orientation, const float* direction, const float* steering)
{
    const float back[3] = {-direction[0], -direction[1], -direction[2]};
    createmat(orientation, back, nullptr);
    if (!(m_lMask & kBanking))
        return;
    float* x = BdAxis(orientation, 0);
    float* y = BdAxis(orientation, 1);
    float* z = BdAxis(orientation, 2);
    float up[3] = {};
    BdAddScaled(up, x, BdDot(x, steering));
    // The maximum force is the measure for the lean: a sideways steering of the same size asks for
    // an up vector tilted by 45 degrees.
    BdAddScaled(up, y, m_fMaxForce);
    if (BdNormalise(up))
        BdCopy(m_vBankUp, up);
    // Moves the up row 1% of the way to the wanted one.
    for (int k = 0; k < 3; ++k)
        y[k] += (m_vBankUp[k] - y[k]) * 0.01f;
    BdNormalise(y);
    // The leaned y is no longer at right angles to the others, so x and then z are rebuilt from
    // cross products.
    BdCross(x, y, z);
    BdNormalise(x);
    BdCross(z, x, y);
    BdNormalise(z);
}

void ZTK3Boid::SetBodyMatrix()
{
    if (m_pBody && m_pBody->m_pBaseGeom)
        m_pBody->m_pBaseGeom->SetRootTM(m_mOrientation, m_vPosition);
}

// Sets the member and the body together. ClassFrameUpdate begins by reading the pose back from the
// body, so a position written only to the member would be lost there.
void ZTK3Boid::SetPos(float x, float y, float z)
{
    BdSet(m_vPosition, x, y, z);
    SetBodyMatrix();
}

// Stands the orientation on a new up vector while keeping its heading as near as that allows: x
// comes from the new up and the old z, then z from x and y. The facing is set again to match; a
// zero vector is ignored.
void ZTK3Boid::SetUpVector(float x, float y, float z)
{
    float* xr = BdAxis(m_mOrientation, 0);
    float* yr = BdAxis(m_mOrientation, 1);
    float* zr = BdAxis(m_mOrientation, 2);
    float up[3] = {x, y, z};
    if (!BdNormalise(up))
        return;
    BdCopy(yr, up);
    BdCross(xr, yr, zr);
    if (!BdNormalise(xr))
        return;
    BdCross(zr, xr, yr);
    BdNormalise(zr);
    SetBodyMatrix();
    BdSet(m_vFacing, -zr[0], -zr[1], -zr[2]);
}

// Sets the boid upright on the ground, searching from 100 units above it to 100 below. From a
// height of 50 that covers 150 down to -50; with no hit nothing changes.
void ZTK3Boid::ShootIntoGround()
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return;
    COLI line;
    BdSet(line.m_vStart, m_vPosition[0], m_vPosition[1] + 100.0f, m_vPosition[2]);
    BdSet(line.m_vSegment, 0.0f, -200.0f, 0.0f);
    // The boid and its body are taken out of the check, or the line could find them instead of the
    // ground.
    const uint32_t bits = BdClear(m_pBody);
    const uint32_t ownBits = BdClear(this);
    const bool hit = root->ChkLineColi(&line, 0, kBdLineBits, -1, true, true);
    BdRestore(this, ownBits);
    BdRestore(m_pBody, bits);
    if (!hit)
        return;
    SetPos(line.m_vHit[0], line.m_vHit[1], line.m_vHit[2]);
    SetUpVector(0.0f, 1.0f, 0.0f);
}

void ZTK3Boid::ClassFrameUpdate()
{
    const bool inView = m_pBaseGeom && (m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
    // In view the boid updates every frame; out of view only in the one frame of eight that
    // matches its phase.
    if (!inView && g_pSysInterface && int(g_pSysInterface->m_lFrameCount % 8u) != m_iUpdatePhase)
        return;
    ZIKLNKOBJ::ClassFrameUpdate();
    // The body is the master copy of the pose, so a move made to it from elsewhere is picked up
    // here.
    if (m_pBody)
        m_pBody->GetRootTM(m_mOrientation, m_vPosition);
    // Runs when at least one behaviour is counted or a constant force is on. The steering is built
    // anew each time, starting from the constant force, and the behaviours add to it.
    if ((m_lMask & (kConstantForce | kCountBits)) != 0) {
        BdCopy(m_vSteering, m_vConstantForce);
        if (m_lMask & kStayInBox)
            StayInBox();
        if (m_lMask & kFlee)
            Flee();
        // Waits until 30 updates have passed since StayInBox last gave an impulse.
        if ((m_lMask & kWander2D) && m_nImpulseCounter >= 30)
            Wander2D();
        const uint32_t flock = kSeparation | kCohesion | kAlignment;
        if ((m_lMask & flock) == flock) {
            Flocking();
        } else {
            if (m_lMask & kSeparation)
                Separation();
            if (m_lMask & kCohesion)
                Cohesion();
            if (m_lMask & kAlignment)
                Alignment();
        }
        if (m_lMask & kFall)
            Fall();
        if (m_lMask & kFollowWaypoints)
            FollowWaypoints();
        if (m_lMask & kStayInSphere) {
            // Adds what is left of the last push before StayInSphere may set a new one.
            BdAddScaled(m_vSteering, m_vSpherePush, 1.0f);
            StayInSphere();
        }
        if (m_lMask & kSeek) {
            if (m_pSeekTarget) {
                float matrix[9];
                float target[3];
                m_pSeekTarget->GetRootTM(matrix, target);
                SeekPoint(target, matrix);
            } else {
                float identity[9];
                mreset(identity);
                SeekPoint(m_vSeekPos, identity);
            }
        }
        if (m_nImpulseCounter <= 29) {
            for (float& v : m_vImpulse)
                v *= 0.99f;
            ++m_nImpulseCounter;
        }
        BdAddScaled(m_vSteering, m_vImpulse, 1.0f);
        // Applied to each world axis: a factor of 0 takes steering along that axis away. It comes
        // before Truncate, so the force limits hold for the constrained force.
        for (int k = 0; k < 3; ++k)
            m_vSteering[k] *= m_vForceConstraint[k];
        Truncate(m_vSteering, m_fMinForce, m_fMaxForce);
        // Must be stored before the position changes, because Fall takes the last step from the
        // difference of the two.
        BdCopy(m_vPrevPosition, m_vPosition);
        UpdatePosVel(m_vPosition, m_vVelocity, m_vSteering, BdDeltaTime());
        SetPos(m_vPosition[0], m_vPosition[1], m_vPosition[2]);
        if (m_lMask & kUpdateLocalSpace) {
            UpdateLocalSpace(m_mOrientation, m_vFacing, m_vSteering);
            SetBodyMatrix();
        }
        // A running average, half old and half new, which UpdatePosVel uses next time to soften
        // reversals. A steady steering of 8 from rest gives 4, then 6, then 7.
        for (int k = 0; k < 3; ++k)
            m_vSmoothedSteering[k] = 0.5f * m_vSmoothedSteering[k] + 0.5f * m_vSteering[k];
    }
    // Outside the steering test, so a boid without behaviours still drags, and after it, so the
    // bone is read once the body has moved.
    if (m_pDragTarget)
        UpdateDrag();
}

// Turns a projectile's hit record into a damage report and sends it to the boid itself. Without
// hit details the position, direction and bone stay zero. The damage is a fixed 10 and does not
// depend on the projectile.
void ZTK3Boid::ProcessProjectileHit(void* data)
{
    if (!data)
        return;
    // The projectile's own record: the hit, the projectile, weapon, shooter and template.
    SProjectileHit record;
    std::memcpy(&record, data, sizeof record);
    SActorDamage report{};
    if (const COLI* hit = record.m_pColi) {
        BdCopy(report.m_vHitPos, hit->m_vHit);
        BdCopy(report.m_vHitDir, hit->m_vSegment);
        BdNormalise(report.m_vHitDir);
        float local[3];
        BdCopy(local, hit->m_vHit);
        float matrix[9];
        float position[3];
        GetRootTM(matrix, position);
        const float d[3] = {local[0] - position[0], local[1] - position[1], local[2] - position[2]};
        // Brings the hit into the boid's own axes, as GetBoneFromPoint is given a local point.
        for (int i = 0; i < 3; ++i)
            local[i] = BdDot(d, BdAxis(matrix, i));
        static const int32_t kBones[9] = {2, 1, 0, 0, 3, 5, 0, 4, 6};
        const int part = GetBoneFromPoint(local);
        // Parts are numbered from 1 and the table from 0, so part 2 reads the second entry, bone
        // 1. A part outside 1 to 9 gives bone 0.
        report.m_iBone = part >= 1 && part <= 9 ? kBones[part - 1] : 0;
    }
    report.m_iDamage = 10;
    report.m_rAttacker = record.m_rShooter;
    report.m_pHitAnimName = "";
    report.m_iKind = 1;
    report.m_rWeapon = 0;
    report.m_lHitFlags = 1;
    SendCommand(this, kBdMsgActorDamage, &report);
}

int ZTK3Boid::ClassCommand(unsigned short id, void* data)
{
    // Zero is ruled out first, so that a resolver whose id is 0 cannot match a command of 0.
    if (id != 0 && id == s_msgBdProjectileHit.Id()) {
        ProcessProjectileHit(data);
        return 1;
    }
    if (id != 0 && id == s_msgBdSound.Id()) {
        auto* heard = static_cast<REFTAB*>(data);
        if (!heard)
            return 1;
        RefRun run;
        heard->RunInitNxtRef(run);
        while (REF* entry = heard->RunNxtRefPtr(run)) {
            const auto* event = reinterpret_cast<const SHeardEvent*>(entry);
            // Each heard event of a listed kind sends its own command, so two such sounds in one
            // table send two.
            switch (event->m_lKind) {
            case 1: case 4: case 5: case 11: case 14: case 15: case 17:
                SendCommand(this, kBdMsgScarySound, nullptr);
                break;
            default:
                break;
            }
        }
        return 1;
    }
    return ZGEOM::ClassCommand(id, data);
}

// Takes hold of a body by the given bone, or asks for its release when the reference is zero. The
// release is only marked here; UpdateDrag carries it out and then forgets the target. A null
// offset keeps the one set before.
void ZTK3Boid::SetDragTarget(unsigned long body, uint8_t bone, const float* offset)
{
    if (!body) {
        m_lMask |= kReleaseDrag;
        return;
    }
    ZGEOM* geom = BdGeom(body);
    if (!geom || !geom->IsA<ZIKLNKOBJ>())
        return;
    m_pDragTarget = static_cast<ZIKLNKOBJ*>(geom);
    if (offset)
        BdCopy(m_vDragOffset, offset);
    m_nDragBone = bone;
    // Cancels a release still waiting, which would otherwise drop the new body at the next update.
    m_lMask &= ~kReleaseDrag;
    // A body carried off by an animal neither sees nor is seen any more.
    if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible) {
        service->RemoveSeer(m_pDragTarget);
        service->RemoveSeeableActor(m_pDragTarget);
    }
}

void ZTK3Boid::UpdateDrag()
{
    if (!m_pDragTarget || !m_pDragTarget->ActivateRagdoll(true, 1, 1))
        return;
    ZBoneModifyBase* modifier = m_pDragTarget->m_pBoneModify;
    CRagdoll2* ragdoll = modifier ? modifier->m_pRagdoll : nullptr;
    if (m_lMask & kReleaseDrag) {
        // The particles are freed first, since they would go on hanging at their last pinned
        // places after the boid has let go.
        if (ragdoll)
            for (int particle : {kBdPinBase, kBdPinSide, kBdPinUp})
                ragdoll->UnfixParticle(particle);
        if ((m_lMask & kReleaseAsRagdoll) && modifier) {
            // From a held body to one that falls and comes to rest by itself.
            modifier->m_bDragdoll = false;
            modifier->ActivateRagdoll(m_pDragTarget, true, true, false);
        }
        m_pDragTarget = nullptr;
        m_lMask &= ~(kReleaseDrag | kReleaseAsRagdoll);
        return;
    }
    float m[9], p[3];
    if (!ragdoll || !GetBoneMatPos(m, p, m_nDragBone))
        return;
    // The body hangs by three particles set out in the bone's frame as far apart as they are
    // in the body now.
    float base[3], side[3], up[3];
    ragdoll->GetParticlePos(base, kBdPinBase);
    ragdoll->GetParticlePos(side, kBdPinSide);
    ragdoll->GetParticlePos(up, kBdPinUp);
    const float sideGap[3] = {side[0] - base[0], side[1] - base[1], side[2] - base[2]};
    const float upGap[3] = {up[0] - base[0], up[1] - base[1], up[2] - base[2]};
    // The gaps are measured again at each update and laid along the bone's x and y axes. With no
    // offset and a side gap of 12, that particle is pinned at (12, 0, 0) in the bone's frame,
    // which gives the body the bone's orientation without stretching it.
    const float a = BdLen(sideGap), c = BdLen(upGap);
    const float local[3][3] = {{m_vDragOffset[0], m_vDragOffset[1], m_vDragOffset[2]},
                               {m_vDragOffset[0] + a, m_vDragOffset[1], m_vDragOffset[2]},
                               {m_vDragOffset[0], m_vDragOffset[1] + c, m_vDragOffset[2]}};
    const int particles[3] = {kBdPinBase, kBdPinSide, kBdPinUp};
    for (int i = 0; i < 3; ++i) {
        float world[3];
        // Turned by the bone's matrix and moved by its position, as the particles are fixed in
        // world space.
        vmmul(world, local[i], m);
        for (int k = 0; k < 3; ++k)
            world[k] += p[k];
        ragdoll->FixParticle(particles[i], world);
    }
}

// Measures from the drag bone to the object's origin. The result is -1 when the reference leads to
// no geom, so callers must test for that before comparing distances; if the bone gives no
// position, the boid's own is used.
float ZTK3Boid::GetDistanceFromBoneToObject(int, unsigned long object)
{
    ZGEOM* geom = BdGeom(object);
    if (!geom)
        return -1.0f;
    // The bone's pose is in the bird's own frame: taken to the world, as the object's point is.
    float bone[3] = {};
    if (GetIKBonePos(m_nDragBone, bone))
        GetRootPoint(bone);
    else
        BdCopy(bone, m_vPosition);
    float point[3] = {};
    geom->GetRootPoint(point);
    const float d[3] = {point[0] - bone[0], point[1] - bone[1], point[2] - bone[2]};
    return BdLen(d);
}
