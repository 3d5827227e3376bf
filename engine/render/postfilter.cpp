/*
 * Resets the three sort lists through their common base, so one loop serves their different
 * capacities.
 */
#include "engine/render/postfilter.h"

#include <cstring>

void ZPostFilter::Flush()
{
    ZOldDrawSortListBase* lists[] = {&m_BloomList, &m_DepthBlurList, &m_FirstPersonList};
    for (ZOldDrawSortListBase* list : lists) {
        list->m_lCount = 0;
        std::memset(static_cast<void*>(list->Entries()), 0, sizeof(SDrawSortEntry) * list->GetSize());
    }
}
