/*
 * Runs a separate sort list through the desktop view's normal drawing cycle, even while the view
 * is inside another list, and logs the contents of such a list. The view keeps its drawing
 * position in members, so the nested run saves them first and puts them back at the end. The free
 * functions take base types and do the null checks for their callers.
 */
#include "host/gpu/viewentrylists.h"

#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/gpu/olddrawsdl.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// A view's draw pass repeats while a break entry leaves entries behind; a list of 768 entries
// has at most that many breaks.
constexpr int kSortListPassesMax = 1024;

// Reads a prim record by byte offset; the caller must make sure that the record is there and
// reaches that far.
template <class T>
T EntryPrimField(const SPrims* prim, uint32_t at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(prim) + at, sizeof v);
    return v;
}

}  // namespace

void ZOldViewSDL::EndDraw()
{
    // The base class finishes first, while the list pointer is still set.
    ZOldViewBase::EndDraw();
    m_pDrawingList = nullptr;
}

void ZOldViewSDL::DrawSortList(ZOldDrawSortListBase* sortList)
{
    if (!sortList || sortList->m_lCount == 0)
        return;
    // The view may be in the middle of its own list (the post filter runs from its entry).
    ZOldDrawSortListBase* const drawing = m_pDrawingList;
    // The list, cursor and camera key together are the place in the outer list. They are saved
    // before BeginDraw starts on the new list.
    const uint32_t cursor = m_lCursor;
    const int64_t cameraKey = m_iCurrentCameraKey;
    BeginDraw(sortList);
    // Draw does the work inside the condition and returns true when another pass is needed, hence
    // the empty body. The limit ends the loop even if it keeps returning true.
    for (int pass = 0; pass < kSortListPassesMax && Draw(); ++pass) {
    }
    EndDraw();
    // This must follow EndDraw, which sets the list pointer to null; restored earlier, the outer
    // list would be lost.
    m_pDrawingList = drawing;
    m_lCursor = cursor;
    m_iCurrentCameraKey = cameraKey;
}

bool ViewDrawSortList(ZRenderViewBase* view, ZOldDrawSortListBase* list)
{
    // The cast gives null both for a null view and for a view of another class, so one test covers
    // the two.
    auto* desktop = dynamic_cast<ZOldViewSDL*>(view);
    if (!desktop || !list || list->m_lCount == 0)
        return false;
    desktop->DrawSortList(list);
    return true;
}

void ViewTraceBloomEntries(ZOldDrawSortListBase* list)
{
    if (!list)
        return;
    const SDrawSortEntry* entries = list->Entries();
    for (uint32_t i = 0; i < list->m_lCount; ++i) {
        // Each link of the chain may be null. A broken chain still gives a line, with "?" for the
        // name and zeros for what could not be read, so the number of lines matches the list's
        // count.
        const ZPrimInstViewEntry* instance = entries[i].m_pEntry;
        const ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
        const ZGeomDrawEntry* draw = owner ? owner->m_pDrawEntry : nullptr;
        const ZBaseGeom* record = draw ? draw->m_pGeom : nullptr;
        const ZGEOM* geom = record ? record->m_pGeom : nullptr;
        const char* name = "?";
        if (geom)
            name = geom->GetName() ? geom->GetName() : "<NONAME>";
        const ZPrimInstDrawEntry* drawInstance = instance ? instance->m_pDrawEntry : nullptr;
        const SPrims* prim =
            drawInstance && drawInstance->m_pPrimEntry ? drawInstance->m_pPrimEntry->m_pPrim : nullptr;
        const float none[3] = {0, 0, 0};
        const float* at = draw ? draw->m_Pos : none;
        // The material is the low four bits of the sort key: a key ending in hex 2B prints 11.
        SDL_Log("  bloom entry: %s, material %u, prim type %u, destination %02x, texture %u, draw mode %08x, colour "
                "%08x, at %.0f %.0f %.0f",
                name, unsigned(entries[i].m_lKey & 15), prim ? unsigned(EntryPrimField<uint16_t>(prim, 2)) : 0u,
                prim ? unsigned(EntryPrimField<uint8_t>(prim, 0)) : 0u,
                prim ? unsigned(EntryPrimField<uint16_t>(prim, 4)) : 0u,
                prim ? unsigned(EntryPrimField<uint32_t>(prim, 16)) : 0u,
                prim ? unsigned(EntryPrimField<uint32_t>(prim, 20)) : 0u, double(at[0]), double(at[1]),
                double(at[2]));
    }
}
