// Containers: the template ZItemTemplateContainer lists which item templates fit, how many and
// whether the contents are hidden; the item ZItemContainer holds items at the template's
// "Pos_Place" positions, offers place and retrieve actions, and takes items in and out, also
// while a character carries it in a hand. Main thread only.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZAction;

class ZItemTemplateContainer : public ZItemTemplate {
public:
    using ZItemTemplate::ZItemTemplate;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Visible contents take their capacity from the "Pos_Place" children; never deletes the
    // template.
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;
    unsigned GetItemClassId() const override;

    // Only items of the listed templates fit (never a container, nothing with an empty list).
    virtual bool CanContainItem(const ZItem* item);

    REFTAB m_ContainableItems{8, 0};
    int32_t m_lMaxItems = 1;
    bool m_bHideContents = false;

    static constexpr unsigned kClass = 1050585;
    static const RTP::ZPropertyInfo Info;
};

class ZItemContainer : public ZItem {
public:
    ZItemContainer(const char* name, ZBaseGeom* record);
    ~ZItemContainer() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CreateFromTemplate() override;
    bool VerifyItemTemplate(const ZItemTemplate* itemTemplate) override;
    void ClassInit2() override;
    void PostClassInit() override;
    void PostClassInit2() override {}
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override;

    // Adds the place and retrieve actions once.
    virtual void InitItemContainerAction();
    // Puts the item in (unless refused; see the container's rules). Force skips the template's
    // test.
    virtual void InsertItem(unsigned long ref, bool force);
    virtual void RemoveItem(unsigned long ref);
    virtual REFTAB* GetContainedItems() { return m_pItems; }
    virtual bool CanContainItem(ZItem* item);

    bool IsContainerFull();
    void EnablePlaceRetrieve(bool show);
    // One unoccupied place position for each "Pos_Place" child of the template.
    void CreateItemPoses();
    // The first free position takes the item: its geom, or null.
    ZGEOM* OccupyPos(ZItem* item);
    void FreePos(ZItem* item);
    ZItemTemplateContainer* GetContainerTemplate();

    ZAction* m_pPlaceAction = nullptr;
    unsigned short m_msgRemoveItemFromInventory = 0;
    REFTAB* m_pItems = nullptr;
    REFTAB m_PendingItems{8, 0};
    REFTAB m_ItemPoses{1, 1};   // ref of the position geom; extra word: the occupying item

    static constexpr unsigned kClass = 1050586;
    static const RTP::ZPropertyInfo Info;
};
