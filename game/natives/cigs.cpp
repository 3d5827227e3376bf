#include "game/natives/cigs.h"

#include "engine/scene/geom.h"
#include "game/objects/cigs.h"

namespace {

ZCigs* CigsOf(REF ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
    return geom && geom->IsA<ZCigs>() ? static_cast<ZCigs*>(geom) : nullptr;
}

}  // namespace

REF Cigs__Getcig(REF cigs, REF& emitter)
{
    ZCigs* pool = CigsOf(cigs);
    if (!pool)
        return 0;
    // The out REF starts at 0, so a pool that is used up answers 0 for both.
    unsigned long ref = 0;
    const unsigned long item = pool->GetCig(ref);
    emitter = ref;
    return item;
}

void Cigs__Freecig(REF cigs, REF item)
{
    if (ZCigs* pool = CigsOf(cigs))
        pool->FreeCig(static_cast<unsigned long>(item));
}
