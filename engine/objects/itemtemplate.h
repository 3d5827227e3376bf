// ZItemTemplate: a hidden group that defines one kind of item. Its children are the item's model
// and marker boxes ("PosBox_Hand", "PosBox_Center", "PosBox_Camera", "Ground*"); item-state
// events on its direct children fill its state table, which says which geometry each item state
// shows. Items are made from it with CreateItem and ask it every question about their states.
// Never shown itself: a plain template left active deletes itself at class init. Main thread only.
#pragma once

#include "engine/objects/itemenums.h"
#include "engine/scene/zgroup.h"

#include <cstdint>

class CCom;
class REFTAB;
class ZItem;

class ZItemTemplate : public ZGROUP {
public:
    ZItemTemplate(const char* name, ZBaseGeom* record);
    ~ZItemTemplate() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;

    // A new item of GetItemClassId() in the group, named as the template, initialised, made
    // visible to non-player characters as asked (or as the template's default) and put on the
    // ground list; null when it could not be made.
    virtual ZItem* CreateItem(ZGROUP* group, unsigned id, bool setVisibility, bool visible);
    virtual ZItem* CreateItemAndActuallyUseDestinationParameter(ZGROUP* group, unsigned id, bool setVisibility,
                                                                 bool visible);
    // A new item of GetItemClassId() in the group, named as the template and initialised; null
    // when it could not be made or removed itself while initialising.
    ZItem* NewInitialisedItem(ZGROUP* group, unsigned id);
    virtual unsigned GetItemClassId() const;
    // Enters the state geom once under each state of the set (bit j: state 2^j).
    virtual void StateNotify(ZGEOM* stateGeom, int states);
    // Asks every state event of the state in "lState" for its animation name and schedules it.
    virtual void SetStates(CCom* values);
    virtual bool ModifyState(CCom*) { return true; }
    // Has the state geom's item-state event make its geometry for the item.
    virtual void SetStateGeometry(ZItem* item, ZGEOM* stateGeom);
    // A new table (the caller owns it) of each state of the state table once, in order of first
    // occurrence.
    virtual REFTAB* GetAvailableStates();
    virtual REFTAB* GetStates() { return m_pStates; }
    // The state has an entry (whose object, with a name, exists and has that name, letter case
    // ignored).
    virtual bool CheckStateExists(ITEMSTATE state, const char* name);
    // Appends the state's geoms (with a name: those matching it as a '*' pattern).
    virtual void FindStateGeoms(REFTAB* out, ITEMSTATE state, const char* name);
    // Appends the state geoms whose event makes the item's main geom.
    virtual void FindMainState(REFTAB* out);
    virtual ITEMHANDS GetItemHands() const { return m_eItemHands; }
    virtual void SetItemHands(ITEMHANDS hands) { m_eItemHands = hands; }
    virtual ITEMSIZE GetItemSize() const { return m_eItemSize; }
    // "PosBox_Hand", or the template itself.
    virtual ZGEOM* GetMainPos();
    // "PosBox_Center", or the template itself.
    virtual ZGEOM* GetCenterPos();
    // "PosBox_Camera", or null.
    virtual ZGEOM* GetCameraPos();
    virtual uint32_t GetMaterial() const { return m_rMaterial; }

    // The item-state event on a geom ("ItemState" or "ItemStateProjectile"), or null.
    static class ZItemState* StateEventOf(ZGEOM* geom);

    ITEMHANDS m_eItemHands = IH_NONE;
    ITEMSIZE m_eItemSize = ITEMSIZE_SMALL;
    bool m_bDefaultVisibleToNPCs = false;
    REFTAB* m_pStates = nullptr;          // ref = state geom, one extra word = the state
    unsigned short m_msgItemSetState = 0;
    unsigned short m_msgItemGetAnimName = 0;
    uint32_t m_rMaterial = 0;
    bool m_bSendImpactEvent = true;
    uint64_t m_aReserved[3] = {};

    static constexpr unsigned kClass = 1050579;
    static const RTP::ZPropertyInfo Info;
};
