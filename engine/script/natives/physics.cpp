/*
 * Sends commands to physics objects: each native resolves the REF, fills a zeroed record and
 * passes its address with a message id looked up by name. The result 1 says that the command was
 * sent, not that the object acted on it. The records live on the stack, so a receiver must not
 * keep the pointer.
 */
#include "engine/script/natives/physics.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"

#include <cstring>

namespace {

// The REF of a signed script word; a negative one names nothing.
ZGEOM* Target(long ref) { return ZGEOM::RefToPtr(static_cast<unsigned long>(ref)); }

unsigned short MessageId(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// Identity in the reversed-row layout.
constexpr float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

}  // namespace

int Physics__Releasebone(long ref, ZVector3<float> position, float value)
{
    ZGEOM* geom = Target(ref);
    if (!geom)
        return 0;
    SBodyGMR record;
    std::memset(&record, 0, sizeof record);
    record.m_vPoint[0] = position.x;
    record.m_vPoint[1] = position.y;
    record.m_vPoint[2] = position.z;
    record.m_fRadius = value;
    geom->SendCommand(MessageId("Release"), &record, nullptr);
    return 1;
}

int Physics__Setvelocity(long ref, float angleX, float angleY, float angleZ, ZVector3<float> displacement)
{
    ZGEOM* geom = Target(ref);
    if (!geom)
        return 0;
    SScriptRigidBodyVelocity record;
    std::memset(&record, 0, sizeof record);
    // The memset has already put the first pose at the origin, but an all-zero matrix is no
    // rotation, so the identity must be copied in.
    std::memcpy(record.m_mFirst, kIdentity, sizeof kIdentity);
    // Turned about x, then y, then z: v·Rx·Ry·Rz.
    float rx[9], ry[9], rz[9], xy[9];
    mrotaxis(angleX, 1.0f, 0.0f, 0.0f, rx);
    mrotaxis(angleY, 0.0f, 1.0f, 0.0f, ry);
    mrotaxis(angleZ, 0.0f, 0.0f, 1.0f, rz);
    // Matrix products do not commute, so swapping these factors would change the second pose as
    // soon as two angles are nonzero.
    mmmul(xy, rx, ry);
    mmmul(record.m_mSecond, xy, rz);
    record.m_vSecondPos[0] = displacement.x;
    record.m_vSecondPos[1] = displacement.y;
    record.m_vSecondPos[2] = displacement.z;
    geom->SendCommand(MessageId("SetVelocity"), &record, nullptr);
    return 1;
}
