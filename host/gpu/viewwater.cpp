// The view's water run: the leading water entries are taken together. The surfaces themselves
// are not drawn yet; the run gives the "not drawn yet" line of its kind.
#include "host/gpu/olddrawsdl.h"

#include "host/gpu/waterpatches.h"

unsigned ZOldViewSDL::DrawWater(const SDrawSortEntry* entries, unsigned count)
{
    const uint32_t run = WaterRunLength(entries, count);
    if (run)
        NotDrawnYet(entries->m_lKey & 15);
    return run;
}
