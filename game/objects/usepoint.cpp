#include "game/objects/usepoint.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZUsePoint, ZUsePoint::kClass, "ZSTDOBJ")

namespace {

const bool s_bUsePointRegistered = ZRegisterGeomClass<ZUsePoint>();

}  // namespace

void ZUsePoint::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZUsePoint>())
        m_fProbability = static_cast<const ZUsePoint*>(source)->m_fProbability;
    ZSTDOBJ::CopyData(source);
}
