// Tests that give the player items to carry without the pick-up: the list of his inventory
// routine (the routine is added when he has none yet).
#pragma once

#include "engine/foundation/reftab.h"
#include "game/objects/inventory.h"
#include "game/player/tesker3.h"

namespace kvntest {

inline REFTAB& CarriedList(ZTesker3* hero)
{
    if (!hero->InventoryList()) {
        hero->ZTK3Inventory::Init2();
        // Without the messages resolved the routine's list is taken directly.
        if (!hero->m_pItemList && hero->m_pInventoryRoutine)
            hero->m_pItemList = &hero->m_pInventoryRoutine->m_Items;
    }
    static REFTAB s_None{1, 0};
    REFTAB* list = hero->InventoryList();
    return list ? *list : s_None;
}

}  // namespace kvntest
