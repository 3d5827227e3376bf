#include "game/objects/inventory.h"

#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>
#include <cstring>

namespace {

const ZRoutineRegistration<CInventory> s_Registration("ZGEOM_Inventory", "Inventory", "ZGEOM", 32);

ZMessageResolver s_msgAddItem("MSG_ADDITEMTOINVENTORY");
ZMessageResolver s_msgRemoveItem("MSG_REMOVEITEMFROMINVENTORY");
ZMessageResolver s_msgGetInventoryList("MSG_GETINVENTORYLISTPTR");

// The item ref a message carries in its first 64-bit word.
unsigned long RefOf(const void* data)
{
    uint64_t word = 0;
    std::memcpy(&word, data, sizeof word);
    return static_cast<unsigned long>(word);
}

}  // namespace

int CInventory::Command(unsigned short id, void* data)
{
    if (!id || !data)
        return 0;
    if (id == s_msgAddItem.Id()) {
        if (const unsigned long ref = RefOf(data))
            m_Items.AddUnique(ref);
    } else if (id == s_msgRemoveItem.Id()) {
        m_Items.RemoveIfExists(RefOf(data));
    }
    return 0;
}

REFTAB* InventoryListOf(ZGEOM* carrier, ZGEOM* asker)
{
    REFTAB* items = nullptr;
    if (carrier)
        carrier->SendCommand(s_msgGetInventoryList.Id(), &items, asker);
    return items;
}
