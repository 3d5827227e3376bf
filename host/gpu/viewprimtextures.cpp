// The desktop view's prim textures: a normal-mapped prim (kind 6) draws with two extra textures
// beside its main one, and the view counts them in and out with the prim.
#include "host/gpu/olddrawsdl.h"

#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"

#include <cstring>

namespace {

constexpr uint16_t kKindNormalMapped = 6;
// Its extra texture ids are the last two words of a kind-6 record, which the draw database
// registers only with all its kPrimNormalMappedBytes.
constexpr uint32_t kExtraTextureIds[2] = {92, 94};
static_assert(kExtraTextureIds[1] + 2 <= kPrimNormalMappedBytes);

uint16_t RecordWord(const SPrims* prim, uint32_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(prim) + at, 2);
    return v;
}

const SPrims* NormalMappedPrim(const ZPrimViewEntry* entry)
{
    const ZPrimDrawEntry* draw = entry ? entry->m_pDrawEntry : nullptr;
    if (!draw || !draw->m_pPrim || RecordWord(draw->m_pPrim, kPrimKind) != kKindNormalMapped)
        return nullptr;
    return draw->m_pPrim;
}

}  // namespace

bool ZOldViewSDL::PrimCreate(ZPrimViewEntry* entry)
{
    if (const SPrims* prim = NormalMappedPrim(entry)) {
        for (uint32_t at : kExtraTextureIds) {
            const uint16_t id = RecordWord(prim, at);
            if (ZTextureBase* texture = id ? GetTexture(id) : nullptr)
                TextureCreate(texture);
        }
    }
    return ZOldViewBase::PrimCreate(entry);
}

ZTextureViewEntry* ZOldViewSDL::ExtraTextureEntry(const ZPrimViewEntry* entry, int which) const
{
    const SPrims* prim = NormalMappedPrim(entry);
    const uint16_t id = prim && which >= 0 && which < 2 ? RecordWord(prim, kExtraTextureIds[which]) : 0;
    const ZTextureBase* texture = id ? GetTexture(id) : nullptr;
    if (!texture || !texture->m_nDrawId || !m_ppViewTable)
        return nullptr;
    ZOldDrawResource* slot = m_ppViewTable[texture->m_nDrawId & (kViewTableSlots - 1)];
    return slot && slot->m_nKind == eDrawKindTexture ? static_cast<ZTextureViewEntry*>(slot) : nullptr;
}

void ZOldViewSDL::PrimEnter(ZPrimViewEntry* entry)
{
    ZOldViewBase::PrimEnter(entry);
    for (int i = 0; i < 2; ++i) {
        if (ZTextureViewEntry* extra = ExtraTextureEntry(entry, i))
            TextureEnter(extra->m_pDrawEntry);
    }
}

void ZOldViewSDL::PrimLeave(ZPrimViewEntry* entry)
{
    ZOldViewBase::PrimLeave(entry);
    for (int i = 0; i < 2; ++i) {
        if (ZTextureViewEntry* extra = ExtraTextureEntry(entry, i))
            TextureLeave(extra->m_pDrawEntry);
    }
}
