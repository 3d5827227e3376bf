/*
 * Defines a use point that can move itself to a random spot over its area. The area is kept as a
 * ref from the scene and resolved to a pointer after loading and again before each move.
 */
#include "game/objects/usepoint.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZUsePoint, ZUsePoint::kClass, "ZSTDOBJ")

namespace {

const bool s_bUsePointRegistered = ZRegisterGeomClass<ZUsePoint>();

using RTP::kMember;
const RTP::ZPropertyBase s_UseArea = {nullptr, nullptr, RTP::kSceneStream, kMember<&ZUsePoint::m_rArea>};
const RTP::ZPropertyBase s_UseLocked = {&s_UseArea, nullptr, RTP::kSaveStream, kMember<&ZUsePoint::m_bLocked>};
const RTP::ZPropertyBase s_UseProbability = {&s_UseLocked, nullptr, RTP::kSceneStream,
                                             kMember<&ZUsePoint::m_fProbability>};

}  // namespace

const RTP::ZPropertyInfo ZUsePoint::Info = {&s_UseProbability, &ZSTDOBJ::Info, "ZUsePoint"};

bool ZUsePoint::PostLoad(ISerializerStream& stream)
{
    // A ref of 0 means no area, and Relocate then leaves the point where it is.
    m_pArea = m_rArea ? ZGEOM::RefToPtr(m_rArea) : nullptr;
    return ZSTDOBJ::PostLoad(stream);
}

void ZUsePoint::CopyData(const ZGEOM* source)
{
    // Only the probability is copied here; the area and the lock are not taken from the source.
    if (source && source->IsA<ZUsePoint>())
        m_fProbability = static_cast<const ZUsePoint*>(source)->m_fProbability;
    ZSTDOBJ::CopyData(source);
}

void ZUsePoint::Relocate()
{
    // The area is resolved again: it may have gone since the scene was read.
    m_pArea = m_rArea ? ZGEOM::RefToPtr(m_rArea) : nullptr;
    if (!m_pArea || !g_pSysInterface)
        return;
    float size[3], at[3];
    m_pArea->m_pBaseGeom->GetSize(size);
    m_pArea->GetWorldPosition(at);
    const float r1 = g_pSysInterface->FRand(__FILE__, __LINE__);
    const float r2 = g_pSysInterface->FRand(__FILE__, __LINE__);
    // Spreads the point over the area's width and depth at the area's own height. With position 50
    // and size 200, a draw of 0.25 gives 50 - 100 + 50 = 0.
    const float to[3] = {at[0] - size[0] / 2.0f + r1 * size[0], at[1], at[2] - size[2] / 2.0f + r2 * size[2]};
    SetWorldPosition(to);
}
