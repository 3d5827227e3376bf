/*
 * Three frame-driven events run here, two of which share a waypoint helper that reads a geom's
 * position from a ref table and advances a wrapping index. The gliding event integrates its own
 * position, writes it to the geom and picks a new leg after passing its target. The jumping event
 * takes the same steps at once, but waits a random delay between them. The notifying event moves
 * nothing: it polls the sound object and switches its own updates off after one attempt. Init sets
 * the waypoint count on which the helper wraps, so it has to come before the frame updates.
 */
#include "engine/sound/soundmovers.h"

#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/audioevents.h"

#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

const ZRoutineRegistration<ZSoundMove> s_Move("ZSNDOBJ_SoundMoveAround", "SoundMoveAround", "ZSNDOBJ",
                                               ZEventBase::kFrameUpdate);
const ZRoutineRegistration<ZSoundReposition> s_Reposition("ZSNDOBJ_SoundReposition", "SoundReposition", "ZSNDOBJ",
                                                           ZEventBase::kFrameUpdate);
const ZRoutineRegistration<ZSoundNotify> s_Notify("ZSNDOBJ_SoundNotify", "SoundNotify", "ZSNDOBJ",
                                                   ZEventBase::kFrameUpdate);

using M = ZSoundMove;
// The links run backwards: the chain starts at s_MPos, which ZSoundMove::Info takes as its head,
// and ends here. m_pMoved has no entry, so FrameUpdate sets it again from m_pGeom when it is null.
const RTP::ZPropertyBase s_MNext = {nullptr, nullptr, kBoth, kMember<&M::m_lNextIndex>};
const RTP::ZPropertyBase s_MCount = {&s_MNext, nullptr, kBoth, kMember<&M::m_lWaypointCount>};
const RTP::ZPropertyBase s_MWaypoints = {&s_MCount, nullptr, kBoth, kMember<&M::m_Waypoints>};
const RTP::ZPropertyBase s_MLast = {&s_MWaypoints, nullptr, kBoth, kMember<&M::m_fLastTime>};
const RTP::ZPropertyBase s_MSpeed = {&s_MLast, nullptr, kBoth, kMember<&M::m_fSpeed>};
const RTP::ZPropertyBase s_MDir = {&s_MSpeed, nullptr, kBoth, kMember<&M::m_vDirection>};
const RTP::ZPropertyBase s_MTarget = {&s_MDir, nullptr, kBoth, kMember<&M::m_vTarget>};
const RTP::ZPropertyBase s_MPos = {&s_MTarget, nullptr, kBoth, kMember<&M::m_vPosition>};

using P = ZSoundReposition;
// Delay, last time, index and count have no entry in this chain; they hold what Init or the member
// defaults gave them.
const RTP::ZPropertyBase s_PWaypoints = {nullptr, nullptr, kBoth, kMember<&P::m_Waypoints>};
const RTP::ZPropertyBase s_PLongest = {&s_PWaypoints, nullptr, kBoth, kMember<&P::m_fLongest>};
const RTP::ZPropertyBase s_PShortest = {&s_PLongest, nullptr, kBoth, kMember<&P::m_fShortest>};

using N = ZSoundNotify;
const RTP::ZPropertyBase s_NTime = {nullptr, nullptr, kBoth, kMember<&N::m_fTimeLeft>};
const RTP::ZPropertyBase s_NMessage = {&s_NTime, nullptr, kBoth, kMember<&N::m_nMessage>};
const RTP::ZPropertyBase s_NTarget = {&s_NMessage, nullptr, kBoth, kMember<&N::m_rTarget>};

// The position of waypoint `index` into out (unchanged when it is missing), then the index
// advanced, wrapping to 0 at the count.
void NextWaypoint(const REFTAB32& table, uint32_t count, uint32_t& index, float (&out)[3])
{
    if (index < static_cast<uint32_t>(table.Count())) {
        if (ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(table[static_cast<int>(index)])))
            geom->GetPos(out);
    }
    // The index advances even when the geom was missing, so one dead ref does not stop the walk.
    // With count 3 it runs 0, 1, 2, 0; with count 0 or 1 it stays at 0.
    index = index + 1 < count ? index + 1 : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZSoundMove::Info = {&s_MPos, &ZEventBase::Info, "ZSoundMove"};
const RTP::ZPropertyInfo ZSoundReposition::Info = {&s_PShortest, &ZEventBase::Info, "ZSoundReposition"};
const RTP::ZPropertyInfo ZSoundNotify::Info = {&s_NTarget, &ZEventBase::Info, "ZSoundNotify"};

void ZSoundMove::GetNextPos(float (&out)[3])
{
    NextWaypoint(m_Waypoints, m_lWaypointCount, m_lNextIndex, out);
}

void ZSoundMove::CalculateNewDirection()
{
    float d[3] = {m_vTarget[0] - m_vPosition[0], m_vTarget[1] - m_vPosition[1], m_vTarget[2] - m_vPosition[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The direction has unit length, so speed alone sets the pace: an offset of (3, 0, 4) has
    // length 5 and gives (0.6, 0, 0.8). A zero offset gives a zero direction instead of a division
    // by zero, and the emitter stays where it is.
    for (int k = 0; k < 3; ++k)
        m_vDirection[k] = length > 0.0f ? d[k] / length : 0.0f;
}

void ZSoundMove::Init()
{
    m_pMoved = m_pGeom;
    m_lNextIndex = 0;
    m_lWaypointCount = static_cast<uint32_t>(m_Waypoints.Count());
    // The order matters, as both calls advance the same index: the first waypoint becomes the
    // start, the second the target. With a single waypoint both are the same point and the
    // direction is zero.
    GetNextPos(m_vPosition);
    GetNextPos(m_vTarget);
    CalculateNewDirection();
    m_fLastTime = Audio::GameSeconds();
}

void ZSoundMove::FrameUpdate()
{
    if (!m_pMoved)
        m_pMoved = m_pGeom;
    const int32_t now = Audio::GameTicks();
    // Time is kept in seconds but subtracted in ticks of 1/1024 s. A last time of 2.0 is tick
    // 2048; at tick 2064 elapsed is 0.015625 and s is 0.15625, so speed 10 moves the emitter
    // 1.5625 units.
    const float elapsed = float(now - static_cast<int32_t>(m_fLastTime * 1024.0f)) / 1024.0f;
    const float s = 10.0f * elapsed;
    for (int k = 0; k < 3; ++k)
        m_vPosition[k] += m_vDirection[k] * m_fSpeed * s;
    if (m_pMoved)
        m_pMoved->SetPos(m_vPosition);
    // This is the signed distance past the target along the direction. With the target at x = 100,
    // direction (1, 0, 0) and position 101.5 it is 1.5, so the position snaps back to 100 and the
    // overshoot is not carried into the next leg.
    const float passed = (m_vPosition[0] - m_vTarget[0]) * m_vDirection[0] +
                         (m_vPosition[1] - m_vTarget[1]) * m_vDirection[1] +
                         (m_vPosition[2] - m_vTarget[2]) * m_vDirection[2];
    if (passed > 0.0f) {
        std::memcpy(m_vPosition, m_vTarget, sizeof m_vPosition);
        GetNextPos(m_vTarget);
        CalculateNewDirection();
    }
    m_fLastTime = float(now) * 0.0009765625f;
}

void ZSoundReposition::GetNextPos(float (&out)[3])
{
    NextWaypoint(m_Waypoints, m_lWaypointCount, m_lNextIndex, out);
    // Each step draws a new delay and restarts the clock. With limits 2 and 6, a random value of
    // 0.25 gives 3 seconds.
    m_fDelay = m_fShortest + (m_fLongest - m_fShortest) * Audio::Random();
    m_fLastTime = Audio::GameSeconds();
}

void ZSoundReposition::Init()
{
    if (m_Waypoints.Count() == 0)
        return;
    m_pMoved = m_pGeom;
    m_lNextIndex = 0;
    m_lWaypointCount = static_cast<uint32_t>(m_Waypoints.Count());
    m_fLastTime = 0.0f;
    m_fDelay = 0.0f;
    // This uses up the first waypoint without moving the geom and draws the first delay; the first
    // jump then goes to the second waypoint, if there is one.
    GetNextPos(m_vPosition);
}

void ZSoundReposition::FrameUpdate()
{
    if (m_Waypoints.Count() == 0)
        return;
    m_pMoved = m_pGeom;
    if (!m_pMoved)
        return;
    if (m_fDelay < Audio::GameSeconds() - m_fLastTime) {
        GetNextPos(m_vPosition);
        m_pMoved->SetPos(m_vPosition);
    }
}

void ZSoundNotify::Init()
{
    if (ZSoundObject* sound = Audio::EventSound(*this))
        m_fTimeLeft = sound->m_fTimeLeft;
}

void ZSoundNotify::FrameUpdate()
{
    ZSoundObject* sound = Audio::EventSound(*this);
    // ZDllSound::ProcessSynthCmdArray writes m_fTimeOffset when the synthesizer reports the start.
    // Zero is taken as not started, and the event polls again next frame.
    if (!sound || sound->m_fTimeOffset == 0.0f)
        return;
    if (ZGEOM* target = ZGEOM::RefToPtr(m_rTarget.m_rRef))
        target->SendCommand(static_cast<unsigned short>(m_nMessage), nullptr, nullptr);
    // This is reached even when the target ref gives no geom, so the message is tried once and not
    // repeated.
    DeactivateFrameUpdate();
}
