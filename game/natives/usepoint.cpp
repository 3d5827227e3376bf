/*
 * Lets scripts change a use point's fields directly or ask it to relocate. The lock is a plain
 * flag, not a count: after two calls of Lock, one Unlock opens the point again. Relocate does not
 * look at the flag here.
 */
#include "game/natives/usepoint.h"

#include "engine/script/scriptrefs.h"
#include "game/objects/usepoint.h"

namespace {

ZUsePoint* UsePointOf(REF ref)
{
    ZGEOM* geom = GetGeom(ref);
    return geom && geom->IsA<ZUsePoint>() ? static_cast<ZUsePoint*>(geom) : nullptr;
}

}  // namespace

void Zusepoint__Lock(REF point)
{
    if (ZUsePoint* p = UsePointOf(point))
        p->m_bLocked = 1;
}

void Zusepoint__Unlock(REF point)
{
    if (ZUsePoint* p = UsePointOf(point))
        p->m_bLocked = 0;
}

void Zusepoint__Changeprobability(REF point, float probability)
{
    if (ZUsePoint* p = UsePointOf(point))
        p->m_fProbability = probability;
}

void Zusepoint__Relocate(REF point)
{
    if (ZUsePoint* p = UsePointOf(point))
        p->Relocate();
}

int Zusepoint__Islocked(REF point)
{
    ZUsePoint* p = UsePointOf(point);
    return p ? int(p->m_bLocked) : 0;
}
