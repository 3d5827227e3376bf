#include "engine/objects/zbound.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZBOUND, 0x20001C, "ZSTDOBJ")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZBOUND>();
}  // namespace
