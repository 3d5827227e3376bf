// ZPhysicsEffect: registration, properties, set-up on the physics-animated object, messages and
// the wind.
#include "engine/animphys/physicseffect.h"

#include "engine/animphys/boneextend.h"
#include "engine/animphys/physanimgeom.h"
#include "engine/foundation/rtpenum.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <cstring>

namespace {

// Blows wind on one body of the bone extension held by the geom's PhysicsBasedAnimated event. Init
// removes the effect when the geom has no such event, and Init2 fetches the bone extension and the
// body number. From then on FrameUpdate calls BlowWind while the effect is active. Command
// switches the effect on and off by message, or changes the wind, probability and strength mode
// that BlowWind reads.
const ZRoutineRegistration<ZPhysicsEffect> s_Registration("ZLNKOBJ_PhysicsEffect", "PhysicsEffect", "ZLNKOBJ", 0);

ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgDeactivate("Deactivate");
ZMessageResolver s_msgWindSpeed("ChangeWindSpeed");
ZMessageResolver s_msgBlowProbability("ChangeBlowProbability");
ZMessageResolver s_msgWindStrength("ChangeWindStrength");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const ZEnumItem kStrengths[] = {
    {nullptr, ZPhysicsEffect::CONSTANT, "CONSTANT"},
    {&kStrengths[0], ZPhysicsEffect::RANDOM_LINEAR, "RANDOM_LINEAR"},
    {&kStrengths[1], ZPhysicsEffect::RANDOM_SQUARED, "RANDOM_SQUARED"},
};
// The list is entered at its last item, and each item points back to the one before it, so a new
// mode must be linked in and become the entry here.
const ZEnumInfo s_StrengthInfo = {&kStrengths[2], "Strength", 4};

// In order: active (saved games), wind, strength mode, blow probability (both streams).
const RTP::ZPropertyBase s_Probability = {nullptr, nullptr, kSceneStream | kSaveStream,
                                          kMember<&ZPhysicsEffect::m_fBlowProbability>};
const RTP::ZPropertyBase s_Strength = {&s_Probability, nullptr, kSceneStream | kSaveStream,
                                       RTP::kEnum<&ZPhysicsEffect::m_eStrength, s_StrengthInfo>};
const RTP::ZPropertyBase s_Wind = {&s_Strength, nullptr, kSceneStream | kSaveStream,
                                   kMember<&ZPhysicsEffect::m_vWind>};
// Head of the property chain. The active flag goes to saved games only, so a scene cannot set it
// and a newly created effect starts active.
const RTP::ZPropertyBase s_Active = {&s_Wind, nullptr, kSaveStream, kMember<&ZPhysicsEffect::m_bActive>};

constexpr float kMinWind2 = 0.000001f;

// Without a system object the draw is 0, which passes the probability test in BlowWind, but the
// frame time is then 0 too and the push comes out zero.
float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

}  // namespace

const RTP::ZPropertyInfo ZPhysicsEffect::Info = {&s_Active, &ZEventBase::Info, "ZLNKOBJ_PhysicsEffect"};

void ZPhysicsEffect::Init()
{
    if (!m_pGeom || !m_pGeom->FindEvent("PhysicsBasedAnimated"))
        Remove();
}

void ZPhysicsEffect::Init2()
{
    auto* animated = m_pGeom ? dynamic_cast<ZPhysicsBasedAnimated*>(m_pGeom->FindEvent("PhysicsBasedAnimated"))
                             : nullptr;
    uint16_t body = 0;
    // A null result leaves the effect in place but inert: FrameUpdate and Command both test this
    // pointer first.
    m_pBoneExtend = animated ? animated->BoneExtend(&body) : nullptr;
    if (m_pBoneExtend)
        m_lBody = body;
    ActivateFrameUpdate(false);
}

void ZPhysicsEffect::FrameUpdate()
{
    if (m_bActive && m_pBoneExtend)
        BlowWind();
}

int ZPhysicsEffect::Command(unsigned short id, void* data)
{
    if (!m_pBoneExtend || id == 0)
        return 0;
    if (id == s_msgActivate.Id()) {
        m_bActive = true;
    } else if (id == s_msgDeactivate.Id()) {
        m_bActive = false;
    } else if (!m_bActive || !data) {
        // The settings below are accepted only while the effect is active, so a sender must
        // activate it before changing them. The data pointer must lead to three floats for the
        // wind, one float for the probability or a 32-bit integer for the mode.
        return 0;
    } else if (id == s_msgWindSpeed.Id()) {
        std::memcpy(m_vWind, data, sizeof m_vWind);
    } else if (id == s_msgBlowProbability.Id()) {
        std::memcpy(&m_fBlowProbability, data, sizeof m_fBlowProbability);
    } else if (id == s_msgWindStrength.Id()) {
        int32_t mode = 0;
        std::memcpy(&mode, data, sizeof mode);
        // A mode outside the enum, such as 3, is ignored and the previous one stays.
        if (mode >= CONSTANT && mode <= RANDOM_SQUARED)
            m_eStrength = static_cast<Strength>(mode);
    }
    return 0;
}

void ZPhysicsEffect::CopyData(ZEventBase* source)
{
    const auto* other = dynamic_cast<const ZPhysicsEffect*>(source);
    if (!other)
        return;
    // The copy shares the source's bone extension, which neither of them owns, and so pushes the
    // same body.
    m_pBoneExtend = other->m_pBoneExtend;
    m_lBody = other->m_lBody;
    m_bActive = other->m_bActive;
    std::memcpy(m_vWind, other->m_vWind, sizeof m_vWind);
    m_eStrength = other->m_eStrength;
    m_fBlowProbability = other->m_fBlowProbability;
}

void ZPhysicsEffect::BlowWind()
{
    // These tests come before the first draw, so an effect with no wind or no probability takes
    // nothing from the shared random sequence. The wind limit is on the squared length, which
    // means a length of 0.001.
    if (!m_pBoneExtend || !(m_fBlowProbability > 0.0f) || vlen2(m_vWind) < kMinWind2)
        return;
    const float r = Random();
    if (m_fBlowProbability < r)
        return;
    float s = 1.0f;
    if (m_eStrength == RANDOM_LINEAR || m_eStrength == RANDOM_SQUARED) {
        const float e = Random();
        // Squaring makes weak gusts more common. With a wind of 100 along x, a frame time of 0.02
        // and a draw of 0.5, the push is 2 for constant, 1 for linear and 0.5 for squared
        // strength.
        s = m_eStrength == RANDOM_SQUARED ? e * e : e;
    }
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    float push[3];
    vscalar(push, m_vWind, s * dt);
    m_pBoneExtend->Push(uint16_t(m_lBody), push);
}
