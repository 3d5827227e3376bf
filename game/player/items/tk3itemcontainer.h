// ZTK3ItemTemplateContainer: the game's container template, with its game kind and the same hold
// animations as the game's item template. ZTK3ItemContainer: the game's container (suitcases,
// bags); it answers its template's kind, refuses what the player may not put in it (see
// CanContainItem) and can be locked against pick-up. A container is no ZTK3Item: it never passes
// that class test. Main thread only.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/objects/itemcontainer.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZTK3ItemTemplateContainer : public ZItemTemplateContainer {
public:
    ZTK3ItemTemplateContainer(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    unsigned GetItemClassId() const override;

    virtual ETK3ItemType GetTK3ItemType() const { return m_eTK3ItemType; }

    ETK3ItemType m_eTK3ItemType = NoType;
    ZRTString m_sUBHoldAnim;
    ZRTString m_sUBHoldAnim2;
    ZRTString m_sActorUBHoldAnim;
    int32_t m_iUBHoldAnimIdx = -1;
    int32_t m_iUBHoldAnim2Idx = -1;
    int32_t m_iActorUBHoldAnimIdx = -1;

    static constexpr unsigned kClass = 1049649;
    static const RTP::ZPropertyInfo Info;
};

class ZTK3ItemContainer : public ZItemContainer {
public:
    using ZItemContainer::ZItemContainer;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostClassInit() override;
    bool VerifyItemTemplate(const ZItemTemplate* itemTemplate) override;
    // Enabling passes the lock's negation; disabling passes false.
    void EnablePickup(bool show) override;
    // A strict suitcase of the player's gets no container action.
    void InitItemContainerAction() override;
    void InsertItem(unsigned long ref, bool force) override { ZItemContainer::InsertItem(ref, force); }
    void RemoveItem(unsigned long ref) override { ZItemContainer::RemoveItem(ref); }
    // Not the painkillers, adrenaline or a coin, nor what the player may never drop; a loose
    // suitcase (one that holds no rifle) takes no rifle, sniper rifle, submachine gun or custom
    // long weapon; otherwise the engine's rules.
    bool CanContainItem(ZItem* item) override;

    // The game container template's kind; NoType for any other template.
    virtual ETK3ItemType GetTK3ItemType();
    // Metal detectors look into it; the sniper case not once the campaign's suitcase is lined
    // (its available-item record's tenth byte, bit 1).
    virtual bool IsDetectable() const;
    // The ground object (the child "Ground*"), and the pick-up lock (scene and save property).
    ZGEOM* m_pGround = nullptr;
    uint8_t m_bPickupLocked = 0;

    static constexpr unsigned kClass = 1049650;
    static const RTP::ZPropertyInfo Info;
};
