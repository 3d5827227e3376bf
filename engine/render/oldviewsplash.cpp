// A room's splash textures: the textures of the room's rain-splash object are counted in while
// the view holds the room and let go with its room entry.
#include "engine/render/oldview.h"

#include "engine/foundation/spritevisikernel.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

namespace {

// Counts a room's splash textures in and out with the view's room entry, and draws the splashes of
// entered rooms that can be seen. RoomCreate collects the textures once into an array on the
// shared room draw entry, then creates and enters them for its own view. RoomFree lets this view's
// uses go and frees the array only when no other view holds the room. DrawRainSplashes tests each
// entered room with splash data against the camera before drawing it.
constexpr int kSplashArrayBytes = int(ZRoomDrawEntry::kSplashTexturesMax * sizeof(ZTextureBase*));

// The kind is checked before the cast. A null result is harmless to the callers here, since
// TextureEnter and TextureLeave ignore null.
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
    // A second view holding the same room finds the array made and goes straight to the loop that
    // enters the textures.
    if (!draw->m_ppSplashTextures) {
        ZTextureBase* found[ZRoomDrawEntry::kSplashTexturesMax];
        const uint32_t count = draw->GetSplashTextures(found, ZRoomDrawEntry::kSplashTexturesMax);
        if (!count)
            return;
        // Allocated at the full fixed size whatever the count, so RoomFree can pass the same size
        // when freeing.
        auto* kept = static_cast<ZTextureBase**>(m_pDrawBase->Alloc(kSplashArrayBytes, "splash textures", 0));
        if (!kept) {
            SDL_Log("render view %u: no memory for a room's splash textures; its splashes go untextured", m_lIndex);
            return;
        }
        draw->m_ppSplashTextures = kept;
        draw->m_lSplashTextures = 0;
        for (uint32_t i = 0; i < count; ++i) {
            // Textures without a view entry are left out and the rest close up: if the second of
            // three gets none, the first and third are kept and the count is 2.
            if (TextureCreate(found[i]))
                kept[draw->m_lSplashTextures++] = found[i];
        }
    }
    for (uint32_t i = 0; i < draw->m_lSplashTextures; ++i) {
        // The view that built the array finds its entries again here; another view makes its own
        // at this point.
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
    // With id 0 no other view is asked and the array is freed at once.
    for (uint32_t v = 0; id && v < m_pDrawBase->ViewCount(); ++v) {
        auto* view = static_cast<ZOldViewBase*>(m_pDrawBase->GetViewByIndex(int(v)));
        if (view && view != this && view->GetViewEntry(id))
            return;   // another view's room entry still counts them
    }
    m_pDrawBase->Free(draw->m_ppSplashTextures, kSplashArrayBytes);
    draw->m_ppSplashTextures = nullptr;
    draw->m_lSplashTextures = 0;
}

int32_t ZOldViewBase::CountRainSplashesRooms() const
{
    int32_t count = 0;
    if (!m_pEnteredRooms)
        return 0;
    for (auto it = m_pEnteredRooms->begin(); it; ++it) {
        const ZRoomViewEntry* entry = ZOldDrawList<ZRoomViewEntry*>::Item(it);
        if (entry && entry->m_pDrawEntry && entry->m_pDrawEntry->m_pSplashData)
            ++count;
    }
    return count;
}

int32_t ZOldViewBase::DrawRainSplashes(const ZCameraSpace& space, bool paused)
{
    m_alRainSplashStats[0] = 0;
    m_alRainSplashStats[1] = 0;
    int32_t drawn = 0;
    // Limits the count to the planes the camera space has room for, so the test never reads past
    // its array.
    const int planeCount = int(space.m_nClipPlanes < ZCameraSpace::kMaxPlanes ? space.m_nClipPlanes
                                                                               : ZCameraSpace::kMaxPlanes);
    for (auto it = m_pEnteredRooms ? m_pEnteredRooms->begin() : ZOldDrawListBase::iterator{}; it; ++it) {
        ZRoomViewEntry* entry = ZOldDrawList<ZRoomViewEntry*>::Item(it);
        const ZRoomDrawEntry* draw = entry ? entry->m_pDrawEntry : nullptr;
        const ZBaseGeom* record = draw && draw->m_pRoom ? draw->m_pRoom->m_pBaseGeom : nullptr;
        if (!record || !draw->m_pSplashData)
            continue;
        // The room's bound box in camera space: centre and axis rows.
        float world[3], offset[3], centre[3], rows[9];
        // The box centre is turned by the room's matrix, moved by the room's position and made
        // relative to the camera. With no rotation, x 10 in a room at 100 seen from 30 gives 80.
        vmmul(world, record->m_Cen, draw->m_Mat);
        for (int i = 0; i < 3; ++i)
            offset[i] = world[i] + draw->m_Pos[i] - space.m_Pos[i];
        vmtmul(centre, offset, space.m_Mat);
        for (int r = 0; r < 3; ++r)
            vmtmul(rows + 3 * r, draw->m_Mat + 3 * r, space.m_Mat);
        if (!RainRoomVisi(&space.m_aClipPlanes[0][0], centre, rows, record->m_Size, planeCount, kRainDistance))
            continue;
        DrawRoomRainSplashes(entry);
        ++drawn;
    }
    // Advances once per call, even when no room was drawn. From 2000 the step gives 2001, which is
    // over the limit and goes back to 1, not 0.
    if (!paused) {
        m_fRainSplashCounter += 1.0f;
        if (m_fRainSplashCounter > 2000.0f)
            m_fRainSplashCounter = 1.0f;
    }
    return drawn;
}
