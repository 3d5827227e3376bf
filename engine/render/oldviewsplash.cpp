// A room's splash textures: the textures of the room's rain-splash object are counted in while
// the view holds the room and let go with its room entry.
#include "engine/render/oldview.h"

#include "engine/render/drawbase.h"
#include "engine/render/drawentries.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"

#include <SDL3/SDL_log.h>

namespace {

constexpr int kSplashArrayBytes = int(ZRoomDrawEntry::kSplashTexturesMax * sizeof(ZTextureBase*));

ZTextureDrawEntry* TextureDrawEntryOf(ZOldDrawBase* draw, const ZTextureBase* texture)
{
    ZOldDrawResource* found = texture && texture->m_nDrawId ? draw->GetDrawIdEntry(texture->m_nDrawId) : nullptr;
    return found && found->m_nKind == eDrawKindTexture ? static_cast<ZTextureDrawEntry*>(found) : nullptr;
}

}  // namespace

void ZOldViewBase::RoomCreate(ZRoomViewEntry* entry)
{
    ZRoomDrawEntry* draw = entry->m_pDrawEntry;
    if (!draw || !m_pDrawBase)
        return;
    if (!draw->m_ppSplashTextures) {
        ZTextureBase* found[ZRoomDrawEntry::kSplashTexturesMax];
        const uint32_t count = draw->GetSplashTextures(found, ZRoomDrawEntry::kSplashTexturesMax);
        if (!count)
            return;
        auto* kept = static_cast<ZTextureBase**>(m_pDrawBase->Alloc(kSplashArrayBytes, "splash textures", 0));
        if (!kept) {
            SDL_Log("render view %u: no memory for a room's splash textures; its splashes go untextured", m_lIndex);
            return;
        }
        draw->m_ppSplashTextures = kept;
        draw->m_lSplashTextures = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (TextureCreate(found[i]))
                kept[draw->m_lSplashTextures++] = found[i];
        }
    }
    for (uint32_t i = 0; i < draw->m_lSplashTextures; ++i) {
        if (TextureCreate(draw->m_ppSplashTextures[i]))
            TextureEnter(TextureDrawEntryOf(m_pDrawBase, draw->m_ppSplashTextures[i]));
    }
}

void ZOldViewBase::RoomFree(ZRoomViewEntry* entry, uint32_t id)
{
    ZRoomDrawEntry* draw = entry->m_pDrawEntry;
    if (!draw || !draw->m_ppSplashTextures || !m_pDrawBase)
        return;
    for (uint32_t i = 0; i < draw->m_lSplashTextures; ++i)
        TextureLeave(TextureDrawEntryOf(m_pDrawBase, draw->m_ppSplashTextures[i]));
    for (uint32_t v = 0; id && v < m_pDrawBase->ViewCount(); ++v) {
        auto* view = static_cast<ZOldViewBase*>(m_pDrawBase->GetViewByIndex(int(v)));
        if (view && view != this && view->GetViewEntry(id))
            return;   // another view's room entry still counts them
    }
    m_pDrawBase->Free(draw->m_ppSplashTextures, kSplashArrayBytes);
    draw->m_ppSplashTextures = nullptr;
    draw->m_lSplashTextures = 0;
}
