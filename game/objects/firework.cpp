// Fireworks: the group's timed launches and the boxes' rocket series.
#include "game/objects/firework.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"

#include <cmath>
#include <cstdint>

namespace {

// Launches rockets in two stages. The group controller keeps time and sends one message down its
// whole group; each box that receives it starts a series of its own, counted and spaced in its
// FrameUpdate. Each launch duplicates the box's rocket into the box's room, tilted at random.
// Times are kept as float seconds but compared in clock ticks.
const ZRoutineRegistration<CFireworkGroupController> s_GroupRegistration("ZGROUP_FireworkGroupController",
                                                                         "FireworkGroupController", "ZGROUP", 16);
const ZRoutineRegistration<CFireworkBox> s_BoxRegistration("ZGEOM_FireworkBox", "FireworkBox", "ZGEOM", 48);

using RTP::kMember;
using G = CFireworkGroupController;
using B = CFireworkBox;
constexpr unsigned kFwScene = RTP::kSceneStream;
constexpr unsigned kFwSave = RTP::kSaveStream;

// Timers and counters go to the save stream and settings to the scene stream, so a saved game
// keeps its place in a running series.
const RTP::ZPropertyBase s_FgLast = {nullptr, nullptr, kFwSave, kMember<&G::m_fLastTime>};
const RTP::ZPropertyBase s_FgFired = {&s_FgLast, nullptr, kFwSave, kMember<&G::m_bFiredOnce>};
const RTP::ZPropertyBase s_FgAtOnce = {&s_FgFired, nullptr, kFwScene, kMember<&G::m_bFireAtOnce>};
const RTP::ZPropertyBase s_FgInterval = {&s_FgAtOnce, nullptr, kFwScene, kMember<&G::m_fInterval>};

const RTP::ZPropertyBase s_FbLastShot = {nullptr, nullptr, kFwSave, kMember<&B::m_fLastShotTime>};
const RTP::ZPropertyBase s_FbDone = {&s_FbLastShot, nullptr, kFwSave, kMember<&B::m_nShotsDone>};
const RTP::ZPropertyBase s_FbAtOnce = {&s_FbDone, nullptr, kFwScene, kMember<&B::m_bLaunchAtOnce>};
const RTP::ZPropertyBase s_FbOffset = {&s_FbAtOnce, nullptr, kFwScene, kMember<&B::m_fLaunchOffset>};
const RTP::ZPropertyBase s_FbCone = {&s_FbOffset, nullptr, kFwScene, kMember<&B::m_fConeAngle>};
const RTP::ZPropertyBase s_FbShots = {&s_FbCone, nullptr, kFwScene, kMember<&B::m_nShots>};
const RTP::ZPropertyBase s_FbDelay = {&s_FbShots, nullptr, kFwScene, kMember<&B::m_fShotDelay>};
const RTP::ZPropertyBase s_FbRocket = {&s_FbDelay, nullptr, kFwScene, kMember<&B::m_rRocket>};
const RTP::ZPropertyBase s_FbCondition = {&s_FbRocket, nullptr, kFwScene, kMember<&B::m_rCondition>};

ZMessageResolver s_msgFwActivateGroup("MSG_ACTIVATEFIREWORKGROUP");
ZMessageResolver s_msgFwActivate("Activate");

// The record's control flag a condition geom must carry for rockets to fly.
constexpr uint32_t kFwConditionFlag = 4096;

// Despite the field's name the value is in ticks, 1024 to the second, as FwNow's division shows.
int32_t FwTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FwNow()
{
    return float(FwTicks()) / 1024.0f;
}

float FwRandom()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// The game clock has passed `seconds` (compared as truncated ticks).
bool FwPassed(float seconds)
{
    // Strictly later: 2.5 seconds is tick 2560, so 2560 has not passed it and 2561 has.
    return double(FwTicks()) > std::trunc(double(seconds) * 1024.0);
}

}  // namespace

const RTP::ZPropertyInfo CFireworkGroupController::Info = {&s_FgInterval, &ZBaseConRout::Info,
                                                           "CFireworkGroupController"};
const RTP::ZPropertyInfo CFireworkBox::Info = {&s_FbCondition, &ZBaseConRout::Info, "CFireworkBox"};

void CFireworkGroupController::Init()
{
    // An interval of 0 would launch the group almost every frame, so it becomes 60 seconds.
    if (m_fInterval == 0.0f)
        m_fInterval = 60.0f;
    // Counting from now makes the first launch wait one full interval.
    if (!m_bFireAtOnce)
        m_fLastTime = FwNow();
    m_bFiredOnce = false;
}

void CFireworkGroupController::ActivateGroup()
{
    if (m_pGeom)
        m_pGeom->SendCommandRecursive(s_msgFwActivateGroup.Id(), nullptr, m_pGeom);
    // The next interval runs from the actual launch, so a late frame moves the following launches
    // back and none is made up for.
    m_fLastTime = FwNow();
}

void CFireworkGroupController::FrameUpdate()
{
    if (m_bFireAtOnce && !m_bFiredOnce) {
        ActivateGroup();
        m_bFiredOnce = true;
    } else if (FwPassed(m_fLastTime + m_fInterval)) {
        ActivateGroup();
    }
}

void CFireworkBox::Init()
{
    // The rocket is only a pattern for the copies and must not show up itself.
    if (ZGEOM* rocket = m_rRocket ? ZGEOM::RefToPtr(m_rRocket) : nullptr)
        if (rocket->m_pBaseGeom && !(rocket->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive))
            rocket->m_pBaseGeom->MakeInactive();
    DeactivateFrameUpdate();
}

int CFireworkBox::Command(unsigned short id, void*)
{
    if (id == 0 || id != s_msgFwActivateGroup.Id())
        return 0;
    // A message during a running series starts the count again from zero.
    m_nShotsDone = 0;
    // 0 marks that no shot has been fired, which lets FrameUpdate launch without waiting for the
    // delay.
    m_fLastShotTime = m_bLaunchAtOnce ? 0.0f : FwNow();
    if (m_nShots >= 1)
        ActivateFrameUpdate(false);
    return 0;
}

void CFireworkBox::FrameUpdate()
{
    if (m_fLastShotTime != 0.0f && !FwPassed(m_fLastShotTime + m_fShotDelay))
        return;
    ActivateFirework();
    // Each turn counts, whether or not a rocket flew. With three shots and a delay of 0.5, an
    // immediate series launches at once, then twice more, each just over half a second after the
    // last.
    if (++m_nShotsDone >= m_nShots)
        DeactivateFrameUpdate();
}

void CFireworkBox::ActivateFirework()
{
    if (!m_pGeom)
        return;
    // Only a condition geom that exists, has a record and lacks the flag holds the rocket back;
    // without a condition it flies.
    if (ZGEOM* condition = m_rCondition ? ZGEOM::RefToPtr(m_rCondition) : nullptr)
        if (condition->m_pBaseGeom && !(condition->m_pBaseGeom->GetControl() & kFwConditionFlag))
            return;
    m_fLastShotTime = FwNow();
    ZGEOM* rocket = m_rRocket ? ZGEOM::RefToPtr(m_rRocket) : nullptr;
    if (!rocket)
        return;
    float mat[9], pos[3];
    m_pGeom->GetRootTM(mat, pos);
    // Must come before the offset is rotated, so that the start point moves along the rocket's
    // tilted axis and not the box's upright one.
    CalculateRandomCone(mat);
    float offset[3] = {0.0f, FwRandom() * m_fLaunchOffset, 0.0f};
    vmmul(offset, mat);
    const float start[3] = {pos[0] + offset[0], pos[1] + offset[1], pos[2] + offset[2]};
    // The copy needs a group to live in, so a box without an owner room launches nothing.
    ZGEOM* room = m_pGeom->m_pBaseGeom ? m_pGeom->m_pBaseGeom->GetOwnerRoom() : nullptr;
    if (room && room->IsA<ZGROUP>())
        rocket->DuplicateInit(static_cast<ZGROUP*>(room), mat, start, nullptr, true);
}

// Picks an axis in the horizontal plane within a quarter turn and tilts about it by up to the cone
// angle either way. With an angle of 20, a random 0.5 gives no tilt and 0.75 gives 10.
void CFireworkBox::CalculateRandomCone(float* m)
{
    const float a = FwRandom() * 1.5707961f;
    const float tilt = FwRandom() * 2.0f * m_fConeAngle - m_fConeAngle;
    float r[9];
    mrotaxis(tilt, std::sin(a), 0.0f, std::cos(a), r);
    // The product goes to its own array, because m is still being read while it is formed.
    float out[9];
    mmmul(out, m, r);
    for (int i = 0; i < 9; ++i)
        m[i] = out[i];
}
