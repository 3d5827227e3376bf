// ZTK3Inventory: the player's inventory, a base of the player without virtual operations. So
// far only the game item kinds of items and the kinds the player's own rules test; the items it
// keeps and their use are not here yet.
#pragma once

class ZItem;

class ZTK3Inventory {
public:
    // Game item kinds the player tests (ETK3ItemType's values).
    enum : int {
        kNoType = 0,
        kCustomPistol = 2,
        kCustomPistolPickup = 3,
        kBombRemote = 9,
        kFiberWire = 38,
        kBinoculars = 266,
        kCoin = 300,
    };

    void Init2() {}
    // The game item kind of an item, named by its template's geom name (case ignored); kNoType
    // without a template or for a name that is no kind.
    static int GetItemType(ZItem* item);
    // Whether the drop input may let the item go: not for items without a kind, the remote
    // bomb, the fibre wire or the binoculars, nor a coin in the left hand.
    static bool IsDroppable(ZItem* item, bool leftHand);
};
