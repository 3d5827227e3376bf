#include "engine/objects/ztrianglelist.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTriangleList, 0x2000FE, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTriangleList>();

}  // namespace
