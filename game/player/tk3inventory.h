// ZTK3Inventory: the player's view of what he carries outside his hands, a base of the player
// without virtual operations. The items are kept by the player's inventory routine (CInventory,
// the "Inventory" event); this adds the game's queries on its list (by name, template and game
// item kind), makes items from the level's template groups and puts them in, makes empty
// ammunition for weapons and cycles the carried items into the right hand on "CycleInventory".
// Everything it points to is borrowed. Main thread only.
#pragma once

#include "game/player/items/tk3itemtype.h"

class CInventory;
class REFTAB;
class ZGEOM;
class ZGROUP;
class ZItem;
class ZItemTemplate;
class ZTesker3;
class ZTK3ItemAmmo;
class ZTK3ItemTemplateWeapon;
class ZTK3ItemWeapon;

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

    // The player's "Inventory" event (the routine "ZGEOM_Inventory" is added when he has none),
    // the level's weapons group, and the routine's list.
    void Init2();
    ZTesker3* Tesker();
    // Asks the routine for its list again; true when there is one.
    bool InitInventoryPtr();
    // The carried list (fetched when not known yet), or null.
    REFTAB* InventoryList();

    // The first carried item whose own name (the template's with byTemplate) is `name`, case
    // ignored; 0 when none.
    unsigned long IsItemInInventory(const char* name, bool byTemplate);
    bool IsItemInInventory(unsigned long itemRef);
    bool IsItemTemplateInInventory(unsigned long templateRef);
    // The first carried game item (item, weapon, ammunition, container) of that kind, or null.
    ZItem* GetItemInInventory(ETK3ItemType kind);
    // The rounds carried for a weapon: the count of the first carried ammunition of its
    // ammunition template's kind; 0 without one.
    int GetInventoryAmmo(ZItem* weapon);
    bool IsAnyWeaponInInventory(bool detectableOnly);
    // Every carried weapon not in `keep` leaves the inventory (any weapon with none).
    void RemoveWeaponsFromInventory(REFTAB* keep);
    // A new item from the template of that name (weapons, items, equipment, containers groups
    // in order) joins the inventory; null when carried already (unless allowDuplicate) or when
    // no group has it.
    ZItem* AddItemToInventory(const char* templateName, bool allowDuplicate);
    ZItem* AddItemToInventory(ZItemTemplate* itemTemplate);
    // An item joins as it is, a template's new item does; null for anything else.
    ZItem* AddItemToInventory(unsigned long ref);
    ZItem* AddItemToInventory(ETK3ItemType kind, bool allowDuplicate);
    // Once a frame: on "CycleInventory" the next carried item goes into the hands, after the
    // last one the right hand empties.
    void CycleInventoryToHands();
    // One press of "CycleInventory" (the step CycleInventoryToHands takes).
    void CycleInventoryStep();
    // The position the next cycle step takes (reset at every engine restart).
    static int& InventoryNum();

    // The game item kind of a geom: the game classes each by its own kind; any other item by
    // its template's name; kNoType otherwise.
    static int GetItemType(ZGEOM* geom);
    // Whether the drop input may let the item go: not for items without a kind, the remote
    // bomb, the fibre wire or the binoculars, nor a coin in the left hand.
    static bool IsDroppable(ZItem* item, bool leftHand);
    ZTK3ItemTemplateWeapon* GetWeaponTemplateInWeaponsGroup(ETK3ItemType kind);
    // An empty ammunition item for the weapon's ammunition, owned by the player and hidden (not
    // in the inventory yet); null when it cannot be made.
    ZTK3ItemAmmo* CreateAmmoForWeapon(ZTK3ItemWeapon* weapon);

    CInventory* m_pInventoryRoutine = nullptr;
    REFTAB* m_pItemList = nullptr;
    ZGROUP* m_pWeaponsGroup = nullptr;
};
