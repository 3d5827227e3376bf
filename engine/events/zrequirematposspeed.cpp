/*
 * Answers a flying object's request for start values with the local placement of its own geom,
 * turned and shifted at random, and with a fixed velocity, spin and spin decay. Level data has to
 * pass through PostLoad first, because Command takes the rotation range and the spin to be in
 * radians. The results go into the caller's record; the geom itself is not moved.
 */
#include "engine/events/zrequirematposspeed.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathrand.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <cstring>

namespace {

const ZRoutineRegistration<ZRequireMatPosSpeed> s_RequireMatPosSpeedRegistration("ZGEOM_RequireMatPosSpeed",
                                                                                 "RequireMatPosSpeed", "ZGEOM", 0x20);

constexpr float kStartDegToRad = 0.01745329f;

using RTP::kMember;
using RTP::kSceneStream;

// In order after the event base's: the five members of the level data.
const RTP::ZPropertyBase s_StartVelocity = {nullptr, nullptr, kSceneStream,
                                            kMember<&ZRequireMatPosSpeed::m_vStartVelocity>};
const RTP::ZPropertyBase s_StartSpinDecay = {&s_StartVelocity, nullptr, kSceneStream,
                                             kMember<&ZRequireMatPosSpeed::m_vSpinDecay>};
const RTP::ZPropertyBase s_StartSpin = {&s_StartSpinDecay, nullptr, kSceneStream, kMember<&ZRequireMatPosSpeed::m_vSpin>};
const RTP::ZPropertyBase s_StartOffset = {&s_StartSpin, nullptr, kSceneStream,
                                          kMember<&ZRequireMatPosSpeed::m_vRandomOffset>};
const RTP::ZPropertyBase s_StartRotation = {&s_StartOffset, nullptr, kSceneStream,
                                            kMember<&ZRequireMatPosSpeed::m_vRandomRotation>};

}  // namespace

const RTP::ZPropertyInfo ZRequireMatPosSpeed::Info = {&s_StartRotation, &ZEventBase::Info, "ZRequireMatPosSpeed"};

bool ZRequireMatPosSpeed::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // Level data gives the angles in degrees; saved games keep the converted values.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME) {
        // A second conversion would shrink the angles: 90 degrees become 1.5708 radians, and once
        // more would leave 0.0274.
        vscalar(m_vSpin, kStartDegToRad);
        vscalar(m_vRandomRotation, kStartDegToRad);
    }
    return ok;
}

// Returns 0 even when it has answered, so the sender has to look at m_bAnswered.
int ZRequireMatPosSpeed::Command(unsigned short id, void* data)
{
    if (id != kMsgStartValues || !data || !m_pGeom)
        return 0;
    auto* record = static_cast<SGeomStartValues*>(data);
    record->m_bAnswered = 1;
    float matrix[9], position[3];
    m_pGeom->GetMatPos(matrix, position);
    float r[3];
    vrand(r);
    vmul(r, m_vRandomRotation);
    // The turn comes before the offset: the offset is then taken through the turned matrix and so
    // follows the object's new axes. Swapping the two steps would scatter positions along the
    // unturned ones.
    mrot(matrix, r);
    float o[3];
    vrand(o);
    vmul(o, m_vRandomOffset);
    vmmul(o, matrix);
    for (int i = 0; i < 3; ++i) {
        position[i] += o[i];
        record->m_vVelocity[i] = m_vStartVelocity[i];
        record->m_vSpin[i] = m_vSpin[i];
        record->m_vSpinDecay[i] = m_vSpinDecay[i];
    }
    std::memcpy(record->m_vPosition, position, sizeof position);
    std::memcpy(record->m_mOrientation, matrix, sizeof matrix);
    return 0;
}
