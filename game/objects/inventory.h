// CInventory ("ZGEOM_Inventory", "Inventory"): makes its geom (a character, a container, the
// player) an item owner. It keeps the items the geom carries in the order they came, gives the
// scene's start items, merges ammunition of one kind into one item, offers the player take
// actions while its owner is down, tells a connected selection display what comes and goes, and
// hands everything over to another geom's inventory.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"

class REFTAB;
class ZGEOM;
class ZAction;
class ZGROUP;
class ZItem;
class ZItemTemplate;

// The item list a carrier answers "MSG_GETINVENTORYLISTPTR" with (sent on behalf of `asker`),
// or null when nothing answers.
REFTAB* InventoryListOf(ZGEOM* carrier, ZGEOM* asker);

class CInventory : public ZBaseConRout {
public:
    // Fixed script ids: every item of the level; the owner died or fell unconscious (take
    // actions are offered), woke up (they go), is asleep (offered as well).
    enum : unsigned short {
        kMsgGiveAllItems = 2055,
        kMsgOwnerDied = 2149,
        kMsgOwnerAwake = 2150,
        kMsgOwnerUnconscious = 2151,
    };
    // The tag new items get: "ITEM" as a big-endian word.
    static constexpr unsigned kItemTag = 1230259533u;
    static constexpr int kTextSize = 128;

    // "IsItemInInventory"'s record.
    struct SIsItemInInventory {
        uint64_t m_rItem;
        uint8_t m_bFound;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    void Init() override {}
    void CopyData(ZEventBase*) override {}
    // Gives the scene's start items (not when a saved game is restored) and forgets the list.
    void PostInit() override;
    int Command(unsigned short id, void* data) override;
    void End() override {}

    // Gives the named item from the weapons, items and equipment groups, then fills every held
    // ammunition (6 for Molotov and frag grenade, 200 otherwise).
    virtual void GiveItem(const char* name);
    virtual bool GiveItemInGroup(ZGROUP* group, const char* name);
    virtual void GiveAllItemsInGroup(ZGROUP* group);
    // Every item of the items and weapons groups, ammunition filled to 999.
    virtual void GiveAllItems();
    // A take action on the geom for every takeable item, ranked 100, 90, 80, ...; a set already
    // offered is taken back first.
    virtual void CreateTakeActions();
    virtual unsigned long GetItemFromItemTemplate(ZItemTemplate* itemTemplate, bool byName);
    virtual const REFTAB32* GetInventoryList() const { return &m_Items; }
    // Moves every item to the target's inventory (made when it has none); null when the target
    // cannot have one, and then nothing moves.
    virtual CInventory* TransferInventoryTo(ZGEOM* target);

    // Adds an item, or an item made from a template; the item now holding it (a held ammunition
    // item takes over a new one's rounds), or null.
    ZItem* AddItem(unsigned long ref);
    void AddListToInventory(REFTAB* list);
    void RemoveItem(unsigned long ref);
    void RemoveWeapons();
    // Removes and deletes every item.
    void RemoveAll();
    void RemoveTakeActions();
    void IsItemInInventory(unsigned long ref, bool* found) const;
    unsigned long IsItemTypeInInventory(const char* templateName) const;

    ZGEOMREF m_rCUI;
    REFTAB m_InitialItems{1, 0};
    REFTAB32 m_Items;
    REFTAB32 m_TakeActions;

    static ZMessageResolver m_msgAddToInventorySelection;
    static ZMessageResolver m_msgRemoveFromInventorySelection;
    static ZMessageResolver m_msgConnectCUI;
    static ZMessageResolver m_msgDisconnectCUI;
    static ZMessageResolver m_msgInventorySetActiveLeft;
    static ZMessageResolver m_msgInventorySetActiveRight;
    static ZMessageResolver m_msgGiveItem;
    static ZMessageResolver m_msgAddItemToInventory;
    static ZMessageResolver m_msgRemoveItemFromInventory;
    static ZMessageResolver m_msgRemoveWeaponsFromInventory;
    static ZMessageResolver m_msgRemoveAllFromInventory;
    static ZMessageResolver m_msgGetInventoryList;
    static ZMessageResolver m_msgGetInventoryListPtr;
    static ZMessageResolver m_msgIsItemInInventory;
    static const RTP::ZPropertyInfo Info;

private:
    // The take action a ref names while it is one on this geom; null otherwise.
    ZAction* TakeAction(unsigned long ref) const;
    // Every ammunition item held gets `count` rounds (`small` for Molotov and frag grenades).
    void FillAmmunition(int count, int small);
    void GiveTemplate(ZItemTemplate* itemTemplate);
    bool HoldsTemplate(const ZItemTemplate* itemTemplate);
    void ToSelection(ZMessageResolver& message, unsigned long ref);
};
