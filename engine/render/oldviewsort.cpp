// The view's sort entries: the 32-bit key of an entered prim instance, the routing of instances
// into the four sort collections, and the merge of the collections into the view's sort list
// and the post filter's three lists.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawinfo.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/postfilter.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Turns entered prim instances into sort entries and hands them on to the lists that are drawn.
// GetEnterEntry with a controller picks the collections, the other overload fills in the entry
// with its key from SortKey, and MergeSortCollections later moves the collections into the lists
// and empties them. The instance's m_nListMask ties the steps together: a set bit means it is
// already listed there, so it must be cleared before the instance can be listed again.
const unsigned char* PrimRecord(const ZPrimInstViewEntry* instance)
{
    const ZPrimInstDrawEntry* draw = instance->m_pDrawEntry;
    const ZPrimDrawEntry* prim = draw ? draw->m_pPrimEntry : nullptr;
    return prim && prim->m_pPrim ? reinterpret_cast<const unsigned char*>(prim->m_pPrim) : nullptr;
}

// Follows instance, geom, camera entry and camera draw entry, giving null as soon as a link is
// missing.
ZCAMERA* OwnerCamera(const ZPrimInstViewEntry* instance)
{
    const ZGeomViewEntry* owner = instance->m_pOwner;
    const ZCameraViewEntry* camera = owner ? owner->m_pCamera : nullptr;
    return camera && camera->m_pDrawEntry ? camera->m_pDrawEntry->m_pCamera : nullptr;
}

}  // namespace

// Parts that cannot be found count as 0 in the key: no camera gives position 0, no prim record
// gives kind and pack type 0, and no texture gives id 0.
uint32_t ZOldViewBase::SortKey(ZPrimInstViewEntry* instance, uint32_t list)
{
    const ZGeomViewEntry* owner = instance->m_pOwner;
    const uint32_t position = owner && owner->m_pCamera ? owner->m_pCamera->m_nListPosition : 0;
    const unsigned char* record = PrimRecord(instance);
    uint32_t packType = 0, kind = 0;
    if (record) {
        packType = record[1];
        uint16_t k = 0;
        std::memcpy(&k, record + kPrimKind, 2);
        kind = k;
    }
    const ZTextureDrawEntry* texture = instance->m_pDrawEntry ? instance->m_pDrawEntry->TextureDrawEntry() : nullptr;
    const uint32_t textureId = texture && texture->m_pTexture ? texture->m_pTexture->m_nDrawId : 0;
    return MakeSortKey(position, list, packType, instance->m_nSortPriority, TexturePriority(instance), textureId, kind);
}

// Requires an entered instance and traps otherwise. It marks the list before filling the entry:
// list 15 sets 0x8000 in the mask.
void ZOldViewBase::GetEnterEntry(SDrawSortEntry* out, ZPrimInstViewEntry* instance, uint32_t list)
{
    if (!instance->InUse())
        ZFatalTrap("render view %u: sort entry for a prim instance that is not entered", m_lIndex);
    instance->m_nListMask |= uint16_t(1u << (list & 15));
    out->m_pEntry = instance;
    out->m_lKey = SortKey(instance, list & 15);
}

void ZOldViewBase::GetEnterEntry(ZSortEntryControler* controller, ZPrimInstViewEntry* instance, uint32_t list)
{
    list &= 15;
    // Unlike the overload above, this one quietly passes over an instance that is not entered, and
    // the mask test keeps one from being added twice.
    if (!instance->InUse() || (instance->m_nListMask & (1u << list)))
        return;
    const unsigned char* record = PrimRecord(instance);
    uint16_t kind = 0;
    if (record)
        std::memcpy(&kind, record + kPrimKind, 2);
    ZCAMERA* camera = OwnerCamera(instance);
    SDrawSortEntry entry;
    // Instances that meet these conditions go to the special pass collection instead of the main
    // one, before the record's flags are looked at.
    if (list == 15 && instance->m_nSortPriority == 9 && kind != 2 && camera &&
        (camera->m_lFlags & kCameraSpecialPass)) {
        GetEnterEntry(&entry, instance, list);
        // When the collection is full the bit is taken back, so that a later call can try again.
        if (!controller->m_SpecialPass.Add(entry))
            instance->m_nListMask &= uint16_t(~(1u << list));
        if (instance->m_pOwner)
            instance->m_pOwner->m_nEntryFlags |= kGeomViewSpecialPass;
        return;
    }
    const uint8_t flags = record ? record[0] : 0;
    // A record with 0x80 but not 0x01 is not listed: 0x82 stops here, 0x83 goes on. The bit is not
    // yet set at this point.
    if ((flags & 0x80) && !(flags & 0x01))
        return;
    GetEnterEntry(&entry, instance, list);
    if (!controller->m_Main.Add(entry)) {
        instance->m_nListMask &= uint16_t(~(1u << list));
        return;
    }
    if (!(flags & 0x80) || list != 15)
        return;
    // These entries are extra copies beside the main one. With flags 0x87 in list 15, an instance
    // of the main camera lands in three collections; if an extra collection is full, the main
    // entry still stands.
    if ((flags & 0x02) && instance->m_pOwner && instance->m_pOwner->m_pCamera &&
        instance->m_pOwner->m_pCamera == m_pMainCamera)
        controller->m_MainCameraFlag02.Add(entry);
    if (flags & 0x04)
        controller->m_Flag04.Add(entry);
}

void ZOldViewBase::MergeSortCollections()
{
    ZSortEntryControler& c = m_Collections;
    m_SortList.UpdatePrimInstanceEnters(c.m_Main.m_aEntries, c.m_Main.m_lCount, c.m_Main.kCapacity, this);
    // Without a post filter the three further collections are not merged, but their counts are
    // still reset below, so nothing carries over to the next merge.
    if (ZPostFilter* filter = GetPostfilter()) {
        filter->m_BloomList.UpdatePrimInstanceEnters(c.m_MainCameraFlag02.m_aEntries, c.m_MainCameraFlag02.m_lCount,
                                                     c.m_MainCameraFlag02.kCapacity, this);
        filter->m_DepthBlurList.UpdatePrimInstanceEnters(c.m_Flag04.m_aEntries, c.m_Flag04.m_lCount,
                                                         c.m_Flag04.kCapacity, this);
        filter->m_FirstPersonList.UpdatePrimInstanceEnters(c.m_SpecialPass.m_aEntries, c.m_SpecialPass.m_lCount,
                                                           c.m_SpecialPass.kCapacity, this);
    }
    c.m_Main.m_lCount = 0;
    c.m_SpecialPass.m_lCount = 0;
    c.m_MainCameraFlag02.m_lCount = 0;
    c.m_Flag04.m_lCount = 0;
}

void ZPrimInstViewEntry::GetDrawInfo(const SDrawSortEntry* sortEntry, ZOldDrawInfo* info) const
{
    // For an extended instance m_pNext is read as the address of a 32-bit sprite count, not as a
    // link to another instance, so the flag has to be tested before it is followed.
    if ((sortEntry->m_lKey & 0xF) == 2 && (m_nFlags & kViewFlagExtended) && m_pNext)
        info->m_lSprites += *static_cast<const uint32_t*>(m_pNext);
}

void ZOldViewBase::ClearSortList()
{
    m_SortList.m_lCount = 0;
    std::memset(m_SortList.m_aEntries, 0, sizeof m_SortList.m_aEntries);
    // The resident entries went with the list: they are listed again before the next draw.
    for (uint32_t i = 0; i < m_lAlwaysDraw; ++i)
        m_aAlwaysDraw[i].m_pEntry->m_nListMask &= uint16_t(~(1u << 15));
    // Emptied only after the loop has cleared bit 15 of these entries' masks; with the bit still
    // set, GetEnterEntry would turn them away as already listed.
    m_lAlwaysDraw = 0;
    m_bResidentMade = false;
}
