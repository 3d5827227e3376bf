// Extended prim instances: the instances objects that draw themselves hand the view at draw time
// (sprite and bone arrays) through the draw buffer. Each frame's requests reuse the spare
// instances of their prim; the update sorts the requested ones into their list and lets the
// others go.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/primhandles.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Used as a bit mask on draw ids, which keeps an id inside the view table only while the slot
// count is a power of two.
constexpr uint32_t kIdMask = ZOldViewBase::kViewTableSlots - 1;

// Copied byte by byte because the prim is a raw record and the offset carries no promise of
// alignment or type.
uint16_t Field16(const SPrims* prim, uint32_t offset)
{
    uint16_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(prim) + offset, 2);
    return value;
}

// The list an instance is sorted for: the draw buffer's list while one fills, else the main list.
uint8_t ListOf(uint8_t bufferList)
{
    // List 3 stays 3, while 0 and 16 both fall back to 15, so the result is a valid bit number for
    // a 16-bit list mask.
    return bufferList >= 1 && bufferList <= 15 ? bufferList : 15;
}

}  // namespace

// Id 0 and ids beyond the handle table give null, and a handle in range may still hold null, so
// callers test the result.
SPrims* ZOldViewBase::ExtendedPrim(int32_t id)
{
    if (id <= 0 || uint32_t(id) >= kPrimHandleCount)
        return nullptr;
    return reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[id]);
}

// Serves one request: takes a spare instance of the prim if its texture still matches, else makes
// a new one, then stamps it with the current list, owner and priority. The returned entry carries
// kViewFlagToSort, which is what keeps it alive through the next UpdateExtendedInstances. Null
// means that nothing was set up for the request.
ZPrimInstViewEntry* ZOldViewBase::ExtendPrimInstanceNotify(int32_t id, uint8_t sortPriority, bool forList)
{
    // Requests made for a list are served only while the draw buffer is on the main list; index 0
    // is refused here too, although ListOf would map it to 15.
    if (forList && m_DrawBuffer.m_nListIndex != 15)
        return nullptr;
    // A negative id has its top bit set, as in 0x80001000, and cannot index the handle table.
    if (id < 0) {
        SDL_Log("render view %u: an instance id with an address (0x%08x) is refused", m_lIndex, uint32_t(id));
        return nullptr;
    }
    SPrims* prim = ExtendedPrim(id);
    if (!prim || !m_ppViewTable || !m_pPrimInstEntries)
        return nullptr;
    // Draw id 0 means the prim has no entry in this view, so slot 0 is not read.
    const uint32_t primId = PrimDrawIdField(prim) & kIdMask;
    ZOldDrawResource* slot = primId ? m_ppViewTable[primId] : nullptr;
    auto* primEntry = slot && slot->m_nKind == eDrawKindPrim ? static_cast<ZPrimViewEntry*>(slot) : nullptr;
    ZTextureBase* texture = nullptr;
    // Texture id 0 leaves the pointer null, which then matches a prim whose first frame has no
    // texture.
    if (const uint16_t textureId = Field16(prim, kPrimTextureId))
        texture = GetTexture(textureId);
    ZPrimDrawEntry* primDraw = primEntry ? primEntry->m_pDrawEntry : nullptr;
    ZPrimInstViewEntry* entry = nullptr;
    if (primEntry && primEntry->m_pFirstSpare && primDraw && primDraw->GetTextureFrame(0) == texture) {
        // Pops the head of the spare chain. The link is cleared because the update pushes the
        // entry again, and a stale link would tie two chains together.
        entry = primEntry->m_pFirstSpare;
        primEntry->m_pFirstSpare = entry->m_pNextExtended;
        entry->m_pNextExtended = nullptr;
    } else {
        if (primEntry && primDraw && primDraw->GetTextureFrame(0) != texture) {
            // The prim's texture changed: its entry takes the new one.
            const bool entered = primEntry->InUse();
            if (entered)
                PrimLeave(primEntry);
            PrimCreate(primEntry);
            if (entered)
                PrimEnter(primEntry);
        }
        // Reached with no spare left as well as after a texture change, so a prim asked for three
        // times in a frame ends up with three instances.
        entry = ExtendPrimInstanceCreate(id, forList);
        if (!entry)
            return nullptr;
    }
    const uint8_t list = ListOf(m_DrawBuffer.m_nListIndex);
    // A reused instance may come from another list. Moving from 15 to 3 clears bit 0x8000,
    // otherwise it would still count as part of the main list.
    if (entry->m_nListIndex != 0xFF && entry->m_nListIndex != list)
        entry->m_nListMask &= uint16_t(~(1u << (entry->m_nListIndex & 15)));
    entry->m_nListIndex = list;
    entry->m_pOwner = m_DrawBuffer.m_pGeomEntry;
    entry->m_nFlags |= kViewFlagExtended | kViewFlagToSort;
    // Just the low four bits are kept, so 0x12 becomes 2.
    entry->m_nSortPriority = uint8_t(sortPriority & 0xF);
    return entry;
}

// Takes a draw entry, a view entry and, for some kinds, a matrix, and links them. Each failure
// returns what was taken so far, so a null result leaves no slot occupied.
ZPrimInstViewEntry* ZOldViewBase::ExtendPrimInstanceCreate(int32_t id, bool forList)
{
    SPrims* prim = ExtendedPrim(id);
    if (!prim || !m_pPrimInstEntries || !m_pExtended || !m_pDrawBase->m_pPrimInstances)
        return nullptr;
    ZPrimInstDrawEntry* draw = m_pDrawBase->m_pPrimInstances->AddEntry();
    if (!draw)
        return nullptr;
    ZPrimInstViewEntry* entry = m_pPrimInstEntries->AddEntry();
    if (!entry) {
        m_pDrawBase->m_pPrimInstances->RemoveEntry(draw);
        return nullptr;
    }
    ZMatrix* matrix = nullptr;
    // Prims of kind 0 and 1 go without a matrix of their own; from kind 2 on, a missing matrix
    // fails the whole request.
    if (Field16(prim, kPrimKind) >= 2) {
        matrix = m_pDrawBase->m_pMatrices ? m_pDrawBase->m_pMatrices->AddEntry() : nullptr;
        if (!matrix) {
            m_pPrimInstEntries->RemoveEntry(entry);
            m_pDrawBase->m_pPrimInstances->RemoveEntry(draw);
            return nullptr;
        }
    }
    ZGeomViewEntry* owner = m_DrawBuffer.m_pGeomEntry;
    draw->m_pGeomEntry = owner ? owner->m_pDrawEntry : nullptr;
    draw->m_nRow = 0xFF;   // in no sub-prim table
    // For failures from here on. Unlike the early exits above it also calls PrimInstanceFree,
    // because PrimInstanceCreate has been run on the draw entry by then; its slot goes back last.
    auto giveBack = [&] {
        if (matrix)
            m_pDrawBase->m_pMatrices->RemoveEntry(matrix);
        m_pPrimInstEntries->RemoveEntry(entry);
        m_pDrawBase->PrimInstanceFree(draw);
        m_pDrawBase->m_pPrimInstances->RemoveEntry(draw);
    };
    if (!m_pDrawBase->PrimInstanceCreate(draw, prim, draw->m_pGeomEntry)) {
        giveBack();
        return nullptr;
    }
    entry->m_pDrawEntry = draw;
    entry->m_pOwner = owner;
    entry->m_pMatrix = matrix;
    if (forList)
        entry->m_nFlags |= kViewFlagForList;
    if (!PrimInstanceCreate(entry)) {
        // This view's bit is dropped while the draw entry is still ours, before giveBack returns
        // its slot.
        draw->m_lViewMask &= ~ViewBit();
        giveBack();
        return nullptr;
    }
    // Listed before it enters, because the update and the flush find instances to remove only
    // through this list.
    if (!m_pExtended->Add(entry)) {
        draw->m_lViewMask &= ~ViewBit();
        giveBack();
        return nullptr;
    }
    PrimInstanceEnter(entry);
    return entry;
}

// Walks the links themselves rather than the entries, so the head and a middle entry are unhooked
// by the same assignment. An entry that is not in the chain just has its own link cleared.
void ZOldViewBase::UnlinkSpare(ZPrimInstViewEntry* entry)
{
    ZPrimViewEntry* prim = PrimViewEntryFor(entry, false);
    if (!prim)
        return;
    for (ZPrimInstViewEntry** link = &prim->m_pFirstSpare; *link; link = &(*link)->m_pNextExtended) {
        if (*link == entry) {
            *link = entry->m_pNextExtended;
            break;
        }
    }
    entry->m_pNextExtended = nullptr;
}

void ZOldViewBase::ExtendPrimInstanceRemove(ZPrimInstViewEntry* entry)
{
    // Leaves the spare chain first, so that no later request can be handed an instance that has
    // left the view.
    UnlinkSpare(entry);
    if (entry->m_nListIndex != 0xFF)
        entry->m_nListMask &= uint16_t(~(1u << (entry->m_nListIndex & 15)));
    if (entry->InUse())
        PrimInstanceLeave(entry);
    entry->m_nListMask = 0;
    entry->m_nFlags &= uint8_t(~kViewFlagToSort);
}

// An instance outlives its last request by one update. Requested in frame 1, it is sorted, loses
// its flag and becomes a spare; if frame 2 does not ask for it, the flag is still clear and the
// update of frame 2 removes it.
void ZOldViewBase::UpdateExtendedInstances()
{
    if (!m_pExtended)
        return;
    for (auto it = m_pExtended->begin(); it;) {
        ZPrimInstViewEntry* entry = ZOldDrawList<ZPrimInstViewEntry*>::Item(it);
        if (!(entry->m_nFlags & kViewFlagToSort)) {
            ExtendPrimInstanceRemove(entry);
            // There is no step on this path: the loop relies on Remove to leave the iterator at
            // the next item.
            m_pExtended->Remove(it);
            continue;
        }
        const int32_t list = entry->m_nListIndex == 0xFF ? 15 : entry->m_nListIndex;
        // The list may have been removed since the request; the instance then drops its bit and
        // stays as a spare.
        if (FindDrawIdList(list))
            GetEnterEntry(&m_Collections, entry, uint32_t(list));
        else
            entry->m_nListMask &= uint16_t(~(1u << (list & 15)));
        entry->m_nFlags &= uint8_t(~kViewFlagToSort);
        if (ZPrimViewEntry* prim = PrimViewEntryFor(entry, false)) {
            entry->m_pNextExtended = prim->m_pFirstSpare;
            prim->m_pFirstSpare = entry;
        }
        ++it;
    }
}

void ZOldViewBase::FlushExtendedInstances()
{
    if (!m_pExtended)
        return;
    // Starts again from the front after each removal, until the list is empty.
    for (auto it = m_pExtended->begin(); it; it = m_pExtended->begin()) {
        ExtendPrimInstanceRemove(ZOldDrawList<ZPrimInstViewEntry*>::Item(it));
        m_pExtended->Remove(it);
    }
}

void ZOldViewBase::ReleaseExtendedMatrix(ZPrimInstViewEntry* entry)
{
    // The pointer is cleared below even when the matrix array is already gone, so a second call
    // does nothing.
    if (entry && entry->m_pMatrix && m_pDrawBase && m_pDrawBase->m_pMatrices)
        m_pDrawBase->m_pMatrices->RemoveEntry(entry->m_pMatrix);
    if (entry)
        entry->m_pMatrix = nullptr;
}

int32_t ZOldViewBase::ExtendedInstances() const
{
    return m_pExtended ? m_pExtended->Count() : 0;
}
