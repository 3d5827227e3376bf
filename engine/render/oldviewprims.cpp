// The view's entries of prims, prim instances and textures: the instances a collected geom gets
// for the rows of its draw entry's sub-prim table, the prim entry each instance counts in, and
// the texture entries (every frame of an animated texture) a prim counts in while it is used.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Links a geom's drawable prims to what they need. AllocatePrimInstances walks the sub-prim rows
// and makes an instance for a row drawn at the current level, PrimInstanceCreate finds or makes
// the view's prim entry, and PrimCreate makes the texture entries behind it. Creating and entering
// are separate steps: creation fills slots of the view table, indexed by masked draw id, while the
// enter functions count users. An entry is entered when its count rises from 0 and leaves when it
// falls back to 0, so an enter needs its matching leave. Draw entries are shared between views;
// view entries belong to one.
constexpr uint32_t kIdMask = ZOldViewBase::kViewTableSlots - 1;
// A normal-mapped prim (kind 6) names two further textures (the normal and specular maps).
constexpr uint16_t kPrimKindNormalMapped = 6;
// Byte offsets into the prim record of two 16-bit texture ids, read with PrimField16; an id of 0
// gets no texture entry in PrimCreate.
constexpr uint32_t kPrimExtraTextures[2] = {92, 94};

// Copies the two bytes out, so the offset needs no alignment and the record is not read through a
// pointer of another type.
uint16_t PrimField16(const SPrims* prim, uint32_t offset)
{
    uint16_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(prim) + offset, 2);
    return value;
}

}  // namespace

// View 3 gives 0x8. The bit marks, in an instance draw entry's m_lViewMask, that this view has an
// instance for that row.
uint32_t ZOldViewBase::ViewBit() const
{
    return 1u << (m_lIndex & 31);
}

ZTextureBase* ZOldViewBase::GetTexture(uint32_t id)
{
    // Ids from 2048 up are folded down once, so 2050 asks for slot 2; the check below compares
    // with the number's low 11 bits for the same reason.
    if (id >= 2048)
        id -= 2048;
    ZTextureBase* texture = g_pRenderDll ? g_pRenderDll->GetTexture(id) : nullptr;
    // Prims and textures both come from the scene's files: one naming a texture whose slot holds
    // another texture is drawn without it.
    if (texture && (texture->m_nTextureNumber & 2047u) != id) {
        SDL_Log("render: texture %u asked for, but its slot holds texture %u (%s)", id,
                unsigned(texture->m_nTextureNumber), texture->GetName());
        return nullptr;
    }
    return texture;
}

// Only looks up: the result is null until TextureCreate has put a texture entry of this view into
// the slot.
ZTextureDrawEntry* ZOldViewBase::ExtraTexture(const SPrims* prim, int which) const
{
    const ZTextureBase* texture = GetTexture(PrimField16(prim, kPrimExtraTextures[which & 1]));
    if (!texture || !texture->m_nDrawId || !m_ppViewTable)
        return nullptr;
    const ZOldDrawResource* slot = m_ppViewTable[texture->m_nDrawId & kIdMask];
    return slot && slot->m_nKind == eDrawKindTexture ? static_cast<const ZTextureViewEntry*>(slot)->m_pDrawEntry
                                                      : nullptr;
}

// Finds the view's entry for a texture or makes it. Null means the texture goes without one, which
// callers treat as not counted rather than as an error.
ZTextureViewEntry* ZOldViewBase::TextureViewEntryFor(ZTextureBase* texture)
{
    if (!texture || !m_ppViewTable || !m_pTextureEntries)
        return nullptr;
    ZTextureDrawEntry* draw = m_pDrawBase->OnTextureNotify(texture);
    if (!draw)
        return nullptr;
    const uint32_t id = texture->m_nDrawId & kIdMask;
    if (ZOldDrawResource* slot = m_ppViewTable[id]) {
        // The slot is about to be cast to a texture entry; an entry of another kind there would be
        // read with the wrong layout, so this stops instead.
        if (slot->m_nKind != eDrawKindTexture)
            ZFatalTrap("render view %u: draw id %u names a %s entry, not a texture", m_lIndex, id,
                       DrawKindName(slot->m_nKind));
        return static_cast<ZTextureViewEntry*>(slot);
    }
    ZTextureViewEntry* entry = m_pTextureEntries->AddEntry();
    if (!entry)
        return nullptr;
    entry->m_pDrawEntry = draw;
    m_ppViewTable[id] = entry;
    return entry;
}

ZTextureViewEntry* ZOldViewBase::TextureCreate(ZTextureBase* texture)
{
    ZTextureViewEntry* first = TextureViewEntryFor(texture);
    if (!first)
        return nullptr;
    const uint32_t frames = first->m_pDrawEntry->GetTextureNrFrames();
    // Starts at 1 because the texture itself was handled above. With 4 frames, frames 1 to 3 are
    // given entries here.
    for (uint32_t f = 1; f < frames; ++f) {
        ZTextureBase* frame = TextureFrame(texture, f);
        if (frame && frame != texture)
            TextureViewEntryFor(frame);   // a frame that gets none is not counted
    }
    return first;
}

// TextureEnter and TextureLeave both go through this lookup, so a frame without an entry is passed
// over on both sides and the counts stay paired.
ZTextureViewEntry* ZOldViewBase::FrameEntry(ZTextureDrawEntry* texture, uint32_t frame) const
{
    ZTextureBase* t = texture->GetTextureFrame(frame);
    if (!t || !t->m_nDrawId || !m_ppViewTable)
        return nullptr;
    ZOldDrawResource* slot = m_ppViewTable[t->m_nDrawId & kIdMask];
    return slot && slot->m_nKind == eDrawKindTexture ? static_cast<ZTextureViewEntry*>(slot) : nullptr;
}

void ZOldViewBase::TextureEnter(ZTextureDrawEntry* texture)
{
    if (!texture)
        return;
    const uint32_t frames = texture->GetTextureNrFrames();
    for (uint32_t f = 0; f < frames; ++f) {
        ZTextureViewEntry* entry = FrameEntry(texture, f);
        // The count goes up even when the loop moves on: a frame at 2 becomes 3 and nothing more
        // happens, while one at 0 becomes 1 and is entered below.
        if (!entry || entry->m_lUsers++ != 0)
            continue;
        // Another view may have entered the shared draw entry already, so it is entered only when
        // not in use.
        if (entry->m_pDrawEntry && !entry->m_pDrawEntry->InUse())
            m_pDrawBase->Enter(entry->m_pDrawEntry);
        m_pDrawBase->Enter(entry);
    }
}

void ZOldViewBase::TextureLeave(ZTextureDrawEntry* texture)
{
    if (!texture)
        return;
    const uint32_t frames = texture->GetTextureNrFrames();
    for (uint32_t f = 0; f < frames; ++f) {
        ZTextureViewEntry* entry = FrameEntry(texture, f);
        // The zero test comes before the decrement, so a leave without an enter cannot wrap the
        // unsigned count around.
        if (!entry || entry->m_lUsers == 0 || --entry->m_lUsers != 0)
            continue;
        Leave(entry);
        ZTextureDrawEntry* draw = entry->m_pDrawEntry;
        // The shared draw entry has no user count here; it leaves only once no other view uses the
        // texture's slot.
        if (draw && draw->InUse() && draw->m_pTexture && !OtherViewUses(draw->m_pTexture->m_nDrawId & kIdMask))
            m_pDrawBase->Leave(draw);
    }
}

// A missing texture does not fail the prim: each path returns true, and the prim simply has no
// texture entry to count in.
bool ZOldViewBase::PrimCreate(ZPrimViewEntry* entry)
{
    ZPrimDrawEntry* draw = entry->m_pDrawEntry;
    if (!draw || !draw->m_pPrim)
        return true;
    const uint16_t kind = PrimField16(draw->m_pPrim, kPrimKind);
    const uint16_t textureId = PrimField16(draw->m_pPrim, kPrimTextureId);
    if (kind == 11 && textureId == 0xFFFF)
        return true;
    ZTextureBase* texture = textureId ? GetTexture(textureId) : nullptr;
    // A normal-mapped prim goes on without its base texture, because its two further textures
    // still need their entries.
    if (!texture && kind != kPrimKindNormalMapped)
        return true;
    if (kind == kPrimKindNormalMapped) {
        for (uint32_t offset : kPrimExtraTextures) {
            if (const uint16_t id = PrimField16(draw->m_pPrim, offset)) {
                if (ZTextureBase* extra = GetTexture(id))
                    TextureCreate(extra);
            }
        }
    }
    if (!texture)
        return true;
    // Kept in the shared prim draw entry, where PrimEnter later picks it up as the first texture
    // to count in.
    if (ZTextureViewEntry* t = TextureCreate(texture))
        draw->m_pTexture = t->m_pDrawEntry;
    return true;
}

// With make false this is a pure lookup, which PrimInstanceLeave relies on so that leaving never
// creates an entry. Instances of the same prim share the one entry found by the prim's draw id.
ZPrimViewEntry* ZOldViewBase::PrimViewEntryFor(ZPrimInstViewEntry* instance, bool make)
{
    ZPrimDrawEntry* prim = instance->m_pDrawEntry ? instance->m_pDrawEntry->m_pPrimEntry : nullptr;
    if (!prim || !prim->m_pPrim || !m_ppViewTable || !m_pPrimEntries)
        return nullptr;
    const uint32_t id = PrimDrawIdField(prim->m_pPrim) & kIdMask;
    // Draw id 0 means the prim has none, so slot 0 is never used for a prim.
    if (!id)
        return nullptr;
    if (ZOldDrawResource* slot = m_ppViewTable[id]) {
        if (slot->m_nKind != eDrawKindPrim)
            ZFatalTrap("render view %u: draw id %u names a %s entry, not a prim", m_lIndex, id,
                       DrawKindName(slot->m_nKind));
        return static_cast<ZPrimViewEntry*>(slot);
    }
    if (!make)
        return nullptr;
    ZPrimViewEntry* entry = m_pPrimEntries->AddEntry();
    if (!entry)
        return nullptr;
    entry->m_pDrawEntry = prim;
    if (!PrimCreate(entry)) {
        m_pPrimEntries->RemoveEntry(entry);
        return nullptr;
    }
    // The slot is filled last, so an entry removed on failure is never reachable through the
    // table.
    m_ppViewTable[id] = entry;
    return entry;
}

bool ZOldViewBase::PrimInstanceCreate(ZPrimInstViewEntry* instance)
{
    if (!instance->m_pDrawEntry)
        return false;
    // Set before the outcome is known; when this returns false the caller has to clear the bit
    // again, as AllocatePrimInstances does.
    instance->m_pDrawEntry->m_lViewMask |= ViewBit();
    return PrimViewEntryFor(instance, true) != nullptr;
}

void ZOldViewBase::PrimEnter(ZPrimViewEntry* entry)
{
    m_pDrawBase->Enter(entry);
    const ZPrimDrawEntry* draw = entry->m_pDrawEntry;
    if (!draw)
        return;
    // The entered textures are remembered in the view entry, so PrimLeave lets go exactly these
    // even if the draw entry's texture has changed since.
    entry->m_apEnteredTextures[0] = draw->m_pTexture;
    if (draw->m_pPrim && PrimField16(draw->m_pPrim, kPrimKind) == kPrimKindNormalMapped) {
        entry->m_apEnteredTextures[1] = ExtraTexture(draw->m_pPrim, 0);
        entry->m_apEnteredTextures[2] = ExtraTexture(draw->m_pPrim, 1);
    }
    for (ZTextureDrawEntry* texture : entry->m_apEnteredTextures)
        TextureEnter(texture);
}

void ZOldViewBase::PrimLeave(ZPrimViewEntry* entry)
{
    Leave(entry);
    for (ZTextureDrawEntry*& texture : entry->m_apEnteredTextures) {
        TextureLeave(texture);
        texture = nullptr;
    }
}

// Three counts rise here: the instance draw entry's uses, the shared prim's users and this view's
// prim users. Two instances of one prim in this view bring the last to 2, but PrimEnter runs only
// for the first.
void ZOldViewBase::PrimInstanceEnter(ZPrimInstViewEntry* instance)
{
    m_pDrawBase->Enter(instance);
    ZPrimInstDrawEntry* draw = instance->m_pDrawEntry;
    if (!draw)
        return;
    if (draw->m_nUses++ == 0)
        m_pDrawBase->PrimInstanceEnter(draw);
    ZPrimDrawEntry* prim = draw->m_pPrimEntry;
    if (prim && prim->m_nUsers++ == 0)
        m_pDrawBase->Enter(prim);
    if (ZPrimViewEntry* mine = PrimViewEntryFor(instance, true); mine && mine->m_lUsers++ == 0)
        PrimEnter(mine);
    if (prim && prim->GetTextureNrFrames() > 1)
        instance->m_nFlags |= kViewFlagMultiFrame;
}

// Takes back the three counts of PrimInstanceEnter. Each is tested for zero before it is lowered,
// and the shared entries leave only if they are still in use.
void ZOldViewBase::PrimInstanceLeave(ZPrimInstViewEntry* instance)
{
    Leave(instance);
    instance->m_nListMask = 0;   // its sort entries go at the next merge
    ZPrimInstDrawEntry* draw = instance->m_pDrawEntry;
    if (!draw)
        return;
    if (ZPrimViewEntry* mine = PrimViewEntryFor(instance, false); mine && mine->m_lUsers && --mine->m_lUsers == 0)
        PrimLeave(mine);
    if (draw->m_nUses && --draw->m_nUses == 0 && draw->InUse())
        m_pDrawBase->PrimInstanceLeave(draw);
    ZPrimDrawEntry* prim = draw->m_pPrimEntry;
    if (prim && prim->m_nUsers && --prim->m_nUsers == 0 && prim->InUse())
        m_pDrawBase->Leave(prim);
}

// Works in two passes: instances not drawn at the current mask are unlinked first, then rows
// without an instance in this view get one. A failure ends the second pass but keeps what was
// linked before it.
void ZOldViewBase::AllocatePrimInstances(ZGeomViewEntry* geom)
{
    ZGeomDrawEntry* draw = geom->m_pDrawEntry;
    if (!draw || !m_pPrimInstEntries || !m_pDrawBase->m_pPrimInstances)
        return;
    const uint8_t mask = EffectiveLevelMask(geom);
    bool changed = false;
    // Instances of prims not drawn at the mask leave; their release does not touch the row's
    // instance draw entry again, which a later level may take up.
    for (void** link = reinterpret_cast<void**>(&geom->m_pFirstInstance); *link;) {
        // link is the address of the pointer that led here, so unlinking works the same for the
        // first instance and for later ones.
        auto* instance = static_cast<ZPrimInstViewEntry*>(*link);
        const ZPrimDrawEntry* prim = instance->m_pDrawEntry ? instance->m_pDrawEntry->m_pPrimEntry : nullptr;
        if (prim && PrimAtLevel(prim->m_pPrim, mask)) {
            link = &instance->m_pNext;
            continue;
        }
        *link = instance->m_pNext;
        // An entered instance must give back its counts; one that was never entered only needs to
        // leave, and not if it is already queued.
        if (instance->InUse())
            PrimInstanceLeave(instance);
        else if (instance->m_nQueueSlot == kDrawNotQueued)
            Leave(instance);
        instance->m_nListMask = 0;
        // Without this the second pass of a later call would take the row as already served and
        // skip it.
        if (instance->m_pDrawEntry)
            instance->m_pDrawEntry->m_lViewMask &= ~ViewBit();
        instance->m_pOwner = nullptr;
        instance->m_pNext = nullptr;
        changed = true;
    }
    for (uint32_t i = 0; draw->m_pSubPrims && i < draw->m_nSubPrims; ++i) {
        SGeomSubPrim& row = draw->m_pSubPrims[i];
        if (!row.m_pPrim || !PrimAtLevel(row.m_pPrim, mask))
            continue;
        ZPrimInstDrawEntry* instance = row.m_pInstance;
        const bool made = instance == nullptr;
        if (instance && (instance->m_lViewMask & ViewBit()))
            continue;   // this view has it already
        // Sets the geom's level to a value that differs from the wanted one, so a wanted 0x80
        // gives 0x40 and anything else gives 0x80. Captures by reference, so it sees an instance
        // made after this point.
        auto dropMade = [&] {
            if (made) {
                m_pDrawBase->PrimInstanceFree(instance);
                m_pDrawBase->m_pPrimInstances->RemoveEntry(instance);
            }
            // Not all of the level is there: the next update tries again.
            geom->m_nLod = geom->m_nWantedLod == 0x80 ? 0x40 : 0x80;
            if (changed)
                ForceReenterEverywhere(geom);
        };
        if (made) {
            instance = m_pDrawBase->m_pPrimInstances->AddEntry();
            if (!instance) {
                dropMade();
                return;
            }
            instance->m_pGeomEntry = draw;
            instance->m_nRow = uint8_t(i);
            row.m_pInstance = instance;
            if (!m_pDrawBase->PrimInstanceCreate(instance, row.m_pPrim, draw)) {
                dropMade();
                return;
            }
        }
        ZPrimInstViewEntry* entry = m_pPrimInstEntries->AddEntry();
        if (!entry) {
            dropMade();
            return;
        }
        entry->m_pDrawEntry = instance;
        entry->m_pOwner = geom;
        // Only the low four bits are kept, so a geom priority of 0x19 gives 9.
        entry->m_nSortPriority = uint8_t(geom->m_nSortPriority & 0xF);
        if (!PrimInstanceCreate(entry)) {
            // PrimInstanceCreate has set the bit even though it failed; left set, the row would be
            // skipped on the next try.
            instance->m_lViewMask &= ~ViewBit();
            m_pPrimInstEntries->RemoveEntry(entry);
            dropMade();
            return;
        }
        entry->m_pNext = geom->m_pFirstInstance;
        geom->m_pFirstInstance = entry;
        // A geom already entered will not enter its instances again for this one, so the new
        // instance is entered on the spot.
        if (geom->InUse())
            PrimInstanceEnter(entry);
        changed = true;
    }
    if (changed)
        ForceReenterEverywhere(geom);
}

int32_t ZOldViewBase::HeldPrimEntries() const
{
    return m_pPrimEntries ? m_pPrimEntries->Count() : 0;
}

int32_t ZOldViewBase::HeldPrimInstanceEntries() const
{
    return m_pPrimInstEntries ? m_pPrimInstEntries->Count() : 0;
}

int32_t ZOldViewBase::HeldTextureEntries() const
{
    return m_pTextureEntries ? m_pTextureEntries->Count() : 0;
}

// Removes the instance of one draw entry from a geom's chain, at most one per call. An id that
// names no geom entry in this view, or a null draw entry, does nothing.
void ZOldViewBase::UnlinkPrimInstance(uint32_t id, ZPrimInstDrawEntry* drawEntry)
{
    ZOldDrawResource* found = GetViewEntry(id);
    if (!found || found->m_nKind != eDrawKindGeom || !drawEntry)
        return;
    auto* geom = static_cast<ZGeomViewEntry*>(found);
    for (void** link = reinterpret_cast<void**>(&geom->m_pFirstInstance); *link;
         link = &static_cast<ZPrimInstViewEntry*>(*link)->m_pNext) {
        auto* instance = static_cast<ZPrimInstViewEntry*>(*link);
        if (instance->m_pDrawEntry != drawEntry)
            continue;
        *link = instance->m_pNext;
        drawEntry->m_lViewMask &= ~ViewBit();
        if (instance->InUse())
            PrimInstanceLeave(instance);
        else if (instance->m_nQueueSlot == kDrawNotQueued)
            Leave(instance);
        instance->m_nListMask = 0;
        instance->m_pOwner = nullptr;
        instance->m_pNext = nullptr;
        // Returning here matters: the instance's m_pNext has just been cleared, so the loop's step
        // could not go on from it.
        return;
    }
}
