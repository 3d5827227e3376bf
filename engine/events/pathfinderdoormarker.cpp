/*
 * Gives a standard object a box defined by m_vHalfSize alone, from which the bounds, the point
 * test and the box test are all worked out. Both tests work in the marker's own space, with the
 * box centred on the origin.
 */
#include "engine/events/pathfinderdoormarker.h"

#include "engine/foundation/collide.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZPathfinderDoorMarker, ZPathfinderDoorMarker::kClass, "ZSTDOBJ")

const float ZPathfinderDoorMarker::DefaultScale[3] = {10.0f, 10.0f, 10.0f};

namespace {

const bool s_bDoorMarkerRegistered = ZRegisterGeomClass<ZPathfinderDoorMarker>();

const RTP::ZPropertyBase s_HalfSize = {nullptr, nullptr, RTP::kSceneStream,
                                       RTP::kMember<&ZPathfinderDoorMarker::m_vHalfSize>};

// The identity in the engine's reversed-row layout.
const float kDoorMarkerIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

}  // namespace

const RTP::ZPropertyInfo ZPathfinderDoorMarker::Info = {&s_HalfSize, &ZSTDOBJ::Info, "ZPathfinderDoorMarker"};

bool ZPathfinderDoorMarker::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZSTDOBJ::PostLoad(stream);
    // The marker is displayed even when the base load fails; the result still reports that
    // failure.
    Display(true);
    return ok;
}

void ZPathfinderDoorMarker::CalcCenSize()
{
    SetSize(m_vHalfSize);
    float size[3];
    GetSize(size);
    // The radius reaches the box's corner plus one unit: a size of 10, 10, 10 gives about 17.3 + 1
    // = 18.3.
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

bool ZPathfinderDoorMarker::CheckPointInside(const float* point, float margin)
{
    // A positive margin shrinks the box and a negative one grows it: with a half size of 10,
    // margin 2 accepts up to 8 and margin -10 up to 20. A margin above the half size accepts
    // nothing.
    return std::fabs(point[0]) <= m_vHalfSize[0] - margin && std::fabs(point[1]) <= m_vHalfSize[1] - margin &&
           std::fabs(point[2]) <= m_vHalfSize[2] - margin;
}

bool ZPathfinderDoorMarker::CheckBoxInside(const float* matrix, const float* centre, const float* halfSize)
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    return rectBoxColi(kDoorMarkerIdentity, origin, m_vHalfSize, matrix, centre, halfSize);
}

void ZPathfinderDoorMarker::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    // A source of another class leaves this marker's half size as it was.
    if (source && source->IsA<ZPathfinderDoorMarker>()) {
        std::memcpy(m_vHalfSize, static_cast<const ZPathfinderDoorMarker*>(source)->m_vHalfSize, sizeof(m_vHalfSize));
        SetSize(m_vHalfSize);
    }
    Display(true);
}
