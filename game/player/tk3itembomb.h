// ZTK3ItemBomb: the game's bomb item. For now only its class registration, for the class tests
// of bullets that hit a bomb's parts; it does not arm, time or explode yet.
#pragma once

#include "game/player/tk3item.h"

class ZTK3ItemBomb : public ZTK3Item {
public:
    using ZTK3Item::ZTK3Item;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1049644;
};
