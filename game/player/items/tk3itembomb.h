// ZTK3ItemBomb: the game's bomb item, a weapon of the game. For now only its class registration,
// for the class tests of bullets that hit a bomb's parts; it does not arm, time or explode yet.
#pragma once

#include "game/player/items/tk3itemweapon.h"

class ZTK3ItemBomb : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1049680;
};
