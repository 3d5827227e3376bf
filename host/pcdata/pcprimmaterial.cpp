// The prim conversion does not record descriptors here yet: until it does, every lookup
// answers 0 and the collision module falls back to the texture's descriptor.
#include "host/pcdata/pcprimmaterial.h"

#include <cstring>

#include "engine/render/primhandles.h"

namespace {

uint32_t s_alDescriptor[kPrimHandleCount];

}  // namespace

uint32_t PcPrimMaterialDescription(uint32_t prim)
{
    return prim < kPrimHandleCount ? s_alDescriptor[prim] : 0;
}

void PcPrimMaterialSet(uint32_t prim, uint32_t descriptor)
{
    if (prim < kPrimHandleCount)
        s_alDescriptor[prim] = descriptor;
}

void PcPrimMaterialClear()
{
    std::memset(s_alDescriptor, 0, sizeof(s_alDescriptor));
}
