#include "game/player/tk3inventory.h"

#include "engine/foundation/strutil.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"

namespace {

const struct {
    const char* m_pName;
    int m_eKind;
} kInventoryKinds[] = {
    {"NoType", ZTK3Inventory::kNoType},
    {"Custom_Pistol", ZTK3Inventory::kCustomPistol},
    {"Custom_Pistol_PICKUP", ZTK3Inventory::kCustomPistolPickup},
    {"Equip_BombRemote_01", ZTK3Inventory::kBombRemote},
    {"CC_FiberWire_01", ZTK3Inventory::kFiberWire},
    {"Equip_Binoculars_01", ZTK3Inventory::kBinoculars},
    {"Item_Coin_01", ZTK3Inventory::kCoin},
};

}  // namespace

int ZTK3Inventory::GetItemType(ZItem* item)
{
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    const char* name = itemTemplate ? itemTemplate->GetName() : nullptr;
    if (!name)
        return kNoType;
    for (const auto& kind : kInventoryKinds)
        if (AsciiStrICmp(kind.m_pName, name) == 0)
            return kind.m_eKind;
    return kNoType;
}

bool ZTK3Inventory::IsDroppable(ZItem* item, bool leftHand)
{
    const int kind = GetItemType(item);
    if (kind == kNoType || kind == kBombRemote || kind == kFiberWire || kind == kBinoculars)
        return false;
    return !(leftHand && kind == kCoin);
}
