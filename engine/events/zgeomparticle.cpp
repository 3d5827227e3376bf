/*
 * Starts, moves, restarts and ends a geom that flies along the curve in m_Curve. PostLoad keeps
 * the level's velocity and acceleration and the geom's placement; Init2 begins the first flight,
 * with values another event may supply, and Command begins a new one from the kept values.
 * FrameUpdate checks the lifetime, applies the spin, then either places the geom straight on the
 * curve or hands the step to Collide. The clock and m_tStart count ticks, 1024 to a second, while
 * the curve takes seconds.
 */
#include "engine/events/zgeomparticle.h"

#include "engine/events/eventgeomdelete.h"
#include "engine/events/eventticks.h"
#include "engine/events/zrequirematposspeed.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/rtanimtrunc.h"
#include "engine/scene/zgroup.h"

#include <cstring>

namespace {

const ZRoutineRegistration<ZGeomParticle> s_GeomParticleRegistration("ZGEOM_GeomParticle", "GeomParticle", "ZGEOM",
                                                                      0x30);

using RTP::kMember;
using RTP::kSceneStream;

// In order after the event base's: the fourteen members of the level data.
const RTP::ZPropertyBase s_FlyReserved = {nullptr, nullptr, kSceneStream, kMember<&ZGeomParticle::m_bReserved>};
const RTP::ZPropertyBase s_FlyImpactSound = {&s_FlyReserved, nullptr, kSceneStream,
                                             kMember<&ZGeomParticle::m_rImpactSound>};
const RTP::ZPropertyBase s_FlyFirstSound = {&s_FlyImpactSound, nullptr, kSceneStream,
                                            kMember<&ZGeomParticle::m_rFirstImpactSound>};
const RTP::ZPropertyBase s_FlyDeactivate = {&s_FlyFirstSound, nullptr, kSceneStream,
                                            kMember<&ZGeomParticle::m_bDeactivateOnExpiry>};
const RTP::ZPropertyBase s_FlyRemoveParent = {&s_FlyDeactivate, nullptr, kSceneStream,
                                              kMember<&ZGeomParticle::m_bRemoveParent>};
const RTP::ZPropertyBase s_FlyPasses = {&s_FlyRemoveParent, nullptr, kSceneStream,
                                        kMember<&ZGeomParticle::m_nCollisionPasses>};
const RTP::ZPropertyBase s_FlyBounce = {&s_FlyPasses, nullptr, kSceneStream, kMember<&ZGeomParticle::m_fBounce>};
const RTP::ZPropertyBase s_FlySlide = {&s_FlyBounce, nullptr, kSceneStream, kMember<&ZGeomParticle::m_fSlide>};
const RTP::ZPropertyBase s_FlyDrag = {&s_FlySlide, nullptr, kSceneStream, kMember<&ZGeomParticle::m_fDrag>};
const RTP::ZPropertyBase s_FlyAcceleration = {&s_FlyDrag, nullptr, kSceneStream,
                                              kMember<&ZGeomParticle::m_vAcceleration>};
const RTP::ZPropertyBase s_FlyVelocity = {&s_FlyAcceleration, nullptr, kSceneStream,
                                          kMember<&ZGeomParticle::m_vVelocity>};
const RTP::ZPropertyBase s_FlyAlign = {&s_FlyVelocity, nullptr, kSceneStream,
                                       kMember<&ZGeomParticle::m_bAlignToVelocity>};
const RTP::ZPropertyBase s_FlyCollide = {&s_FlyAlign, nullptr, kSceneStream, kMember<&ZGeomParticle::m_bCollide>};
const RTP::ZPropertyBase s_FlyLifeTime = {&s_FlyCollide, nullptr, kSceneStream, kMember<&ZGeomParticle::m_fLifeTime>};

void Copy3(float* out, const float* in)
{
    std::memcpy(out, in, 3 * sizeof(float));
}

}  // namespace

// Points at the last node of the chain above, in which each node links to the one before it. A
// member left out of the chain is not described to the streams, and moving a node changes the
// order.
const RTP::ZPropertyInfo ZGeomParticle::Info = {&s_FlyLifeTime, &ZEventBase::Info, "ZGeomParticle"};

ZMessageResolver ZGeomParticle::s_msgActivate("Activate");

bool ZGeomParticle::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The start pair is the level data's velocity and acceleration, kept for every restart.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME) {
        Copy3(m_vStartVelocity, m_vVelocity);
        Copy3(m_vStartAcceleration, m_vAcceleration);
    }
    // Collide multiplies the speed along a surface by this at each hit, so a factor above 1 would
    // make the object gain speed by sliding.
    if (m_fSlide > 1.0f)
        m_fSlide = 1.0f;
    Copy3(m_vVelocity, m_vStartVelocity);
    // The placement within the parent, which Command puts back when the message carries no data.
    if (m_pGeom)
        m_pGeom->GetMatPos(m_mStart, m_vStart);
    std::memset(m_vSpin, 0, sizeof m_vSpin);
    std::memset(m_vSpinDecay, 0, sizeof m_vSpinDecay);
    // Init2 starts the curve at this time, so PostLoad has to run before it.
    m_tStart = EventNow();
    m_bResting = false;
    m_rContact = 0;
    return ok;
}

// Begins a new curve at the given tick with the current m_vAcceleration and m_fDrag, so both must
// be set before the call. A start at tick 2560 reaches the curve as 2.5 seconds.
void ZGeomParticle::Restart(const float* position, const float* velocity, float ticks)
{
    m_Curve.Init(position, velocity, m_vAcceleration, m_fDrag, ticks / 1024.0f);
}

void ZGeomParticle::Init2()
{
    Copy3(m_vVelocity, m_vStartVelocity);
    Copy3(m_vAcceleration, m_vStartAcceleration);
    if (!m_pGeom)
        return;
    // The message goes to the geom itself, so another event on it can fill in the struct.
    // m_bAnswered tells whether one did; without an answer the level's velocity and the geom's
    // present place are used.
    SGeomStartValues start;
    m_pGeom->SendCommand(ZRequireMatPosSpeed::kMsgStartValues, &start, m_pGeom);
    float matrix[9], position[3];
    if (start.m_bAnswered) {
        Copy3(m_vVelocity, start.m_vVelocity);
        Copy3(m_vSpin, start.m_vSpin);
        Copy3(m_vSpinDecay, start.m_vSpinDecay);
        std::memcpy(matrix, start.m_mOrientation, sizeof matrix);
        Copy3(position, start.m_vPosition);
        // The answered placement is relative to the parent, while the curve runs in root space.
        // Without a parent it is taken as root space already.
        if (ZGEOM* parent = m_pGeom->ParentGroup())
            parent->GetRootMatPos(matrix, position);
        m_pGeom->SetRootTM(matrix, position);
    } else {
        m_pGeom->GetRootTM(matrix, position);
    }
    float velocity[3];
    // The velocity is given along the object's own axes and is turned into root space here. The
    // acceleration is not turned, so it keeps its direction however the object is placed.
    vmmul(velocity, m_vVelocity, matrix);
    Restart(position, velocity, float(m_tStart));
}

int ZGeomParticle::Command(unsigned short id, void* data)
{
    // An id of 0 never counts as the activation message, even if the resolver's own id is 0.
    if (id == 0 || id != s_msgActivate.Id() || !m_pGeom)
        return 0;
    m_bResting = false;
    // A restart from the start values leaves the surface it last touched.
    m_rContact = 0;
    Copy3(m_vVelocity, m_vStartVelocity);
    Copy3(m_vAcceleration, m_vStartAcceleration);
    m_tStart = EventNow();
    // With data the object starts again from where it is now; without data it first goes back to
    // its kept placement.
    if (!data)
        m_pGeom->SetMatPos(m_mStart, m_vStart);
    float matrix[9], position[3], velocity[3];
    m_pGeom->GetRootTM(matrix, position);
    vmmul(velocity, m_vVelocity, matrix);
    Restart(position, velocity, float(m_tStart));
    return 0;
}

bool ZGeomParticle::Expired(int32_t now)
{
    // A lifetime of 0 never runs out. With a start at tick 1000 and 2.5 seconds, the end is 1000 +
    // 2560 = 3560, and the object expires at the first frame after tick 3560.
    if (m_fLifeTime == 0.0f || !(EventAdd(m_tStart, RtAnimTrunc(m_fLifeTime * 1024.0f)) < now))
        return false;
    // The parent goes too only when this geom is its one child, so that no sibling is deleted with
    // it. The geom may be gone after this, and FrameUpdate returns at once on true.
    ZGEOM* parent = m_pGeom->ParentGroup();
    if (m_bRemoveParent && parent && parent->IsA<ZGROUP>() && static_cast<ZGROUP*>(parent)->m_nChildCount == 1)
        EventDeleteGeom(m_pGeom, true);
    else if (m_bDeactivateOnExpiry)
        m_pGeom->MakeInactive();
    else
        EventDeleteGeom(m_pGeom, false);
    return true;
}

void ZGeomParticle::FrameUpdate()
{
    const int32_t now = EventNow();
    // Expired is asked before m_bResting, so an object at rest still ends with its lifetime.
    if (!m_pGeom || now == m_tStart || Expired(now) || m_bResting)
        return;
    float matrix[9], position[3];
    m_pGeom->GetRootTM(matrix, position);
    if (m_vSpin[0] != 0.0f || m_vSpin[1] != 0.0f || m_vSpin[2] != 0.0f) {
        // The decay works once a frame and before the turn: a spin of 0.2 with a decay of 0.9
        // turns by 0.18 in the first frame and 0.162 in the next.
        vmul(m_vSpin, m_vSpinDecay);
        mrot(matrix, m_vSpin);
    }
    if (!m_bCollide) {
        CurvePlace(matrix, position, float(now));
        m_pGeom->SetRootTM(matrix, position);
        return;
    }
    Collide(matrix, position, now);
}
