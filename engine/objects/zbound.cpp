/*
 * Registers the bounding class and, after loading, adjusts the control flags of its base geom if
 * present.
 */
#include "engine/objects/zbound.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZBOUND, 0x20001C, "ZSTDOBJ")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZBOUND>();
}  // namespace

bool ZBOUND::PostLoad(ISerializerStream&)
{
    if (m_pBaseGeom)
        m_pBaseGeom->SetControl(ZBaseGeom::kControlDisabled, 0x1 | 0x2);
    return true;
}
