// ZItem: an item instance, a group in the scene standing for one thing a character can pick up,
// carry, hold, drop or store, made from an item template. Entering a state has the template's
// state events put their geometry into the scene (at once, after a delay, for a duration); the
// item keeps its owner (with inventory messages to both sides), its main geom, its pick-up
// action, its entry in the visibility service and four tables of state geometry taken from the
// fixed item pool. Main thread only.
#pragma once

#include "engine/objects/itemenums.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"

#include <cstddef>
#include <cstdint>

class CCom;
class ZAction;
class ZItemState;
class ZItemTemplate;
class ZPoolAllocator;
class ZPoolAllocRefTab;
class ZPoolAllocLinkSortRefTab;
class ZMessageResolver;

// Items alive, and state-table entries restored from saved games (frame statistics).
extern int32_t g_DebugLiveItems;
extern int32_t g_DebugItemStateRefs;

class ZItem : public ZGROUP {
public:
    ZItem(const char* name, ZBaseGeom* record);
    ~ZItem() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void CalcCenSize() override;
    void CorrectOwnerDrawMatrix(float*, float*, ZGEOM*, int) override {}
    void ClassInit2() override;
    void PostClassInit() override;
    void PostClassInit2() override {}
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override;

    // Makes the waiting geometry at once and takes the main geom from the template's markers.
    virtual void CreateFromTemplate();
    virtual void GetItemRootTM(float* mat, float* pos);
    virtual void GetMainItemRootTM(float* mat, float* pos);
    virtual ITEMSTATE GetState() const { return m_eState; }
    // True when the item is in the state afterwards (or was); false when it is refused.
    virtual bool SetState(ITEMSTATE state, CCom* values);
    // Puts the item so that its main geom ends at mat and pos (nothing without a main geom).
    virtual void Place(const float* mat, const float* pos);
    // Stores the main geom's ref and answers the old one.
    virtual unsigned long SetMain(unsigned long ref);
    virtual ZGEOM* GetMain();
    virtual void GetMainMatPos(float* mat, float* pos, unsigned attach);
    virtual void SetItemTemplate(unsigned long ref);
    virtual ZItemTemplate* GetItemTemplate();
    virtual bool VerifyItemTemplate(const ZItemTemplate* itemTemplate);
    virtual void SetItemOwner(unsigned long owner, ZGROUP* group, bool sendInventoryMessages, bool visible);
    virtual ZGEOM* GetItemOwner();
    virtual ZAction* GetAction(unsigned type);
    virtual void InitPickup();
    virtual void EnablePickup(bool show);
    // A physics body starts or stops moving the item.
    virtual void OnMoved();
    virtual void OnMoving();
    // Leaves the visibility service, then deletes the item as a scene object.
    virtual void Delete();
    // Deletes every child; with a prim makes one child "NewObject" of it. Answers the first child.
    virtual ZGEOM* Clear(unsigned prim);
    // Takes the first reusable state geom of that name out of the tables and answers it.
    virtual ZGEOM* GetMarkedGeom(const char* name);
    virtual void AddActivate(ZItemState* event, float time);
    virtual void AddDeactivate(unsigned long ref, float time);
    virtual void UpdateActivate();
    virtual void UpdateDeactivate();

    // Whether a saved game may make the record one of the item's children: never an item
    // template, a group holding one, or a room (the item deletes its children).
    bool MayHoldSavedChild(const ZBaseGeom* record) const;

    void SetVisibleToNPCs(bool visible);
    bool GetVisibleToNPCs() const { return m_bVisibleToNPCs; }

    // Empties the item pool and the counters when a game session is torn down.
    static void NukeIt();

    ITEMSTATE m_eState = IS_NORMAL;
    ZGEOMREF m_rTemplate;
    bool m_bVisibleToNPCs = false;
    ZGEOMREF m_rOwner;
    ZGEOMREF m_rMain;
    ZPoolAllocRefTab* m_pStateRemove = nullptr;
    ZPoolAllocRefTab* m_pStateReuse = nullptr;
    ZPoolAllocLinkSortRefTab* m_pDeactivateStates = nullptr;
    ZPoolAllocLinkSortRefTab* m_pActivateStates = nullptr;
    unsigned short m_msgItemSetState = 0;
    unsigned short m_msgGetAvailableStates = 0;
    unsigned short m_msgSetItem = 0;
    // The item's id in the visibility service; 255 while it is not registered.
    uint32_t m_lSeeableId = 255;
    float m_fLastSeeableUpdate = 0.0f;
    uint8_t m_bMoving = 0;
    bool m_bCreateFromTemplate = true;

    static constexpr unsigned kClass = 1050577;
    static const RTP::ZPropertyInfo Info;
    static ZMessageResolver m_msgRemoveItemFromInventory;
    static ZMessageResolver m_msgAddItemToInventory;
    static ZPoolAllocator& s_ItemMemoryAllocator;

protected:
    // Deletes what the remove table lists and empties it.
    void DeleteRemoveTable();
    // The id of a class-wide message (registered now when no scene resolved it yet).
    static unsigned short ResolverId(ZMessageResolver& resolver);
};

// Fills a localized pick-up label: the format's first "%s" takes the name, every other '%' is
// printed as it stands. Always terminated within size.
void ItemFormatPickupLabel(char* out, size_t size, const char* format, const char* name);

// Whether an item may delete `copy` as one of its own copies (state geometry, weapon parts, the
// muzzle light): saved games name those by ref, and a damaged one may name anything, so never
// the item itself, a group it lies in, a room, the scene's root, an item template or anything
// inside one.
bool ItemMayDeleteCopy(const ZItem& item, const ZGEOM* copy);
