/*
 * Fills a post-filter record with its empty state and finds records inside prim blocks, checking
 * the block's size before viewing it as a record.
 */
#include "engine/render/postfilterdata.h"

#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"

#include <SDL3/SDL_log.h>

#include <cstring>

void ZPostFilterData::SetNone()
{
    // The markers must be written after this, because a zeroed palette entry would name palette 0.
    std::memset(this, 0, sizeof(*this));
    m_afColorOffset[0] = kPostFilterNone;
    m_fNoiseScale = kPostFilterNone;
    m_fBloomAmount = kPostFilterNone;
    for (uint16_t& n : m_anPalettes)
        n = kPostFilterNoPalette;
}

ZPostFilterData* PostFilterDataOfPrim(uint32_t handle)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (handle == 0 || !prims || !prims->GetPrimData(handle))
        return nullptr;
    uint32_t size = 0;
    unsigned char* block = PrimBlock(handle, &size);
    if (!block || size < sizeof(ZPostFilterData)) {
        SDL_Log("render: post-filter record %u holds %u bytes, fewer than a record", handle, size);
        return nullptr;
    }
    // The result points into the block, so the caller must not free it.
    return reinterpret_cast<ZPostFilterData*>(block);
}
