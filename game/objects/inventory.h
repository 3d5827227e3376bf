// CInventory ("ZGEOM_Inventory", "Inventory"): the items a character or container owns. For now
// it only holds them: "MSG_ADDITEMTOINVENTORY" adds an item's ref once and
// "MSG_REMOVEITEMFROMINVENTORY" removes it. Take actions, transfers, merged ammunition, the
// selection display and saving are not done yet.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

class REFTAB;
class ZGEOM;

// The item list a carrier answers "MSG_GETINVENTORYLISTPTR" with (sent on behalf of `asker`),
// or null when nothing answers.
REFTAB* InventoryListOf(ZGEOM* carrier, ZGEOM* asker);

class CInventory : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override;

    const REFTAB32* GetInventoryList() const { return &m_Items; }

    REFTAB32 m_Items;
};
