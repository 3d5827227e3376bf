#include "game/player/tk3inventory.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "game/player/items/tk3itemtool.h"

static_assert(ZTK3Inventory::kNoType == NoType && ZTK3Inventory::kCustomPistol == Custom_Pistol &&
              ZTK3Inventory::kCustomPistolPickup == Custom_Pistol_PICKUP &&
              ZTK3Inventory::kBombRemote == Equip_BombRemote_01 && ZTK3Inventory::kFiberWire == CC_FiberWire_01 &&
              ZTK3Inventory::kBinoculars == Equip_Binoculars_01 && ZTK3Inventory::kCoin == Item_Coin_01);

int ZTK3Inventory::GetItemType(ZItem* item)
{
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    return ZTK3ItemTool::GetTK3Type(itemTemplate ? itemTemplate->GetName() : nullptr);
}

bool ZTK3Inventory::IsDroppable(ZItem* item, bool leftHand)
{
    const int kind = GetItemType(item);
    if (kind == kNoType || kind == kBombRemote || kind == kFiberWire || kind == kBinoculars)
        return false;
    return !(leftHand && kind == kCoin);
}
