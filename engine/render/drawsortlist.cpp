/*
 * Keeps an array of prim instance entries in ascending key order and updates it in place. An
 * update first drops stale entries, then filters and sorts the new ones, and finally merges both
 * runs within the fixed capacity. The list number is part of each key, and a matching bit in the
 * instance's m_nListMask says that the instance holds a place in that list. The mask and the array
 * have to change together, because the next update trusts the bit when it decides what stays. The
 * statistics pass relies on the resulting order to count changes from one list to the next.
 */
#include "engine/render/drawcontainers.h"
#include "engine/render/drawinfo.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"

#include <SDL3/SDL_log.h>

#include <cstdlib>

// Compares instead of subtracting, as the difference of two 32-bit unsigned keys may not fit the
// int that qsort expects.
int ZOldDrawSortListBase::CompareEnters(const void* a, const void* b)
{
    const uint32_t ka = static_cast<const SDrawSortEntry*>(a)->m_lKey;
    const uint32_t kb = static_cast<const SDrawSortEntry*>(b)->m_lKey;
    return ka > kb ? 1 : ka < kb ? -1 : 0;
}

// The array newEntries must have space for newCapacity entries, not just count, because instances
// marked for re-entry are appended to it.
void ZOldDrawSortListBase::UpdatePrimInstanceEnters(SDrawSortEntry* newEntries, uint32_t count, uint32_t newCapacity,
                                                    ZOldViewBase* view)
{
    SDrawSortEntry* entries = Entries();
    const uint32_t capacity = GetSize();
    uint32_t dropped = 0;

    // The entries whose instance still holds their list stay, in order; those marked for
    // re-entry get a fresh entry among the new ones.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        const SDrawSortEntry e = entries[i];
        ZPrimInstViewEntry* instance = e.m_pEntry;
        const uint32_t list = SortKeyList(e.m_lKey);
        const uint16_t bit = uint16_t(1u << list);
        if (!instance || !instance->InUse() || !(instance->m_nListMask & bit))
            continue;
        if (instance->m_nFlags & kViewFlagReenter) {
            // The bit goes before the new entry is requested. The entry passes the filter below
            // only if its bit is set again by then; without space or a view the instance stays out
            // of the list.
            instance->m_nListMask &= uint16_t(~bit);
            if (count < newCapacity && view) {
                view->GetEnterEntry(&newEntries[count], instance, list);
                ++count;
            } else {
                ++dropped;
            }
            continue;
        }
        entries[kept++] = e;
    }

    uint32_t added = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ZPrimInstViewEntry* instance = newEntries[i].m_pEntry;
        if (instance && (instance->m_nListMask & (1u << SortKeyList(newEntries[i].m_lKey))))
            newEntries[added++] = newEntries[i];
    }
    std::qsort(newEntries, added, sizeof *newEntries, &ZOldDrawSortListBase::CompareEnters);

    // Merge from the back; new entries go before existing ones with the same key. Places past
    // the capacity are not written: those entries (the highest keys) lose their list bit.
    int64_t i = int64_t(kept) - 1;
    // Since k is always i + j + 1, no write reaches an existing entry that is still unread. With
    // old keys 2 5, new keys 5 7 and capacity 3, the 7 is dropped and the array becomes 2, new 5,
    // old 5. The indices are signed because they run down to -1.
    int64_t j = int64_t(added) - 1;
    for (int64_t k = int64_t(kept) + int64_t(added) - 1; k >= 0; --k) {
        SDrawSortEntry e;
        if (i >= 0 && (j < 0 || entries[i].m_lKey >= newEntries[j].m_lKey))
            e = entries[i--];
        else
            e = newEntries[j--];
        if (k < int64_t(capacity)) {
            entries[k] = e;
        } else {
            e.m_pEntry->m_nListMask &= uint16_t(~(1u << SortKeyList(e.m_lKey)));
            ++dropped;
        }
    }
    const uint32_t total = kept + added;
    m_lCount = total < capacity ? total : capacity;
    if (dropped)
        SDL_Log("render: sort list of %u entries full, %u prim instances not drawn", capacity, dropped);
}

void ZOldDrawSortListBase::GetDrawInfo(ZOldDrawInfo* info)
{
    // List 15 serves as "none yet" and is not counted as a change itself. The lists 0 0 1 15 1
    // give five draws and three changes.
    uint32_t previous = 15;
    for (SDrawSortEntry* e = Entries(); e != EntriesEnd(); ++e) {
        if (!e->m_pEntry)
            continue;
        ++info->m_lDraws;
        const uint32_t list = SortKeyList(e->m_lKey);
        if (list != previous && list != 15)
            ++info->m_lListChanges;
        previous = list;
        e->m_pEntry->GetDrawInfo(e, info);
    }
}
