// Freeing a user's hand for a use, and taking the pocketed item back.
#include "scripts/library/useable/useablehands.h"

#include <SDL3/SDL_log.h>

// A user that is no civilian, an empty hand and a large item all give false with nothing moved.
// Piss sleeps its second only after true, that is, after an item went into a pocket.
bool UseFreeHand(const SUseFrame& f, bool right)
{
    SCivilianVars* c = UseUserCivilian(f);
    const uint32_t geom = UseUserGeom(f);
    if (!c)
        return false;
    const uint32_t item = right ? USE_NATIVE(Item__Getrhanditem)(geom) : USE_NATIVE(Item__Getlhanditem)(geom);
    if (!item || USE_NATIVE(Item__Isitemlarge)(item))
        return false;
    if (right) {
        USE_NATIVE(Ztk3Actor__Putiteminrightpocket)(geom, item);
        // Both pull functions go by this note; without it they would find nothing to take back and
        // leave the item pocketed.
        c->m_rRightPocketItem = item;
    } else {
        USE_NATIVE(Ztk3Actor__Putiteminleftpocket)(geom, item);
        c->m_rLeftPocketItem = item;
    }
    return true;
}

void UsePullBack(const SUseFrame& f, bool right)
{
    SCivilianVars* c = UseUserCivilian(f);
    if (!c)
        return;
    // A reference, so the clearing at the end reaches the user's own variable and a second call
    // finds nothing to pull.
    uint32_t& item = right ? c->m_rRightPocketItem : c->m_rLeftPocketItem;
    if (!item)
        return;
    const uint32_t geom = UseUserGeom(f);
    if (right)
        USE_NATIVE(Ztk3Actor__Pullitemfromrightpocket)(geom, item);
    else
        USE_NATIVE(Ztk3Actor__Pullitemfromleftpocket)(geom, item);
    item = 0;
}

bool UsePullBackBounded(const SUseFrame& f, bool right, int32_t& tries)
{
    SCivilianVars* c = UseUserCivilian(f);
    if (!c)
        return true;
    uint32_t& item = right ? c->m_rRightPocketItem : c->m_rLeftPocketItem;
    if (!item)
        return true;
    const uint32_t geom = UseUserGeom(f);
    const bool pulled = right ? USE_NATIVE(Ztk3Actor__Pullitemfromrightpocket)(geom, item) != 0
                              : USE_NATIVE(Ztk3Actor__Pullitemfromleftpocket)(geom, item) != 0;
    // The count rises only when the pull failed and the user still owns the item: failures 1 to 49
    // return false, the 50th gives up. With Piss's 0.2 s pauses that is about 9.8 s.
    if (!pulled && USE_NATIVE(Item__Getowner)(item) == geom && ++tries < kUsePocketTries)
        return false;
    if (!pulled)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: item %u stays in the %s pocket of geom %u", item,
                    right ? "right" : "left", geom);
    item = 0;
    return true;
}
