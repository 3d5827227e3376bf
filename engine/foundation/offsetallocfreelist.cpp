// The offset allocator's free ranges as a ref table (kept apart so that the allocator itself
// needs no container).
#include "engine/foundation/offsetalloc.h"

#include "engine/foundation/reftab.h"

void ZOffsetAlloc::GetFreeList(REFTAB* table) const
{
    for (uint32_t i = 0; i < m_lCount; ++i) {
        const ZLink& l = m_pLinks[i];
        if (table->Size() == 1) {
            table->Add(l.m_lOffset);
            table->Add(l.m_lSize);
        } else if (REF* extra = table->Add(l.m_lSize)) {
            extra[0] = l.m_lOffset;
        }
    }
}
