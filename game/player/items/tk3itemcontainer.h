// ZTK3ItemTemplateContainer: the game's container template, with its game kind and the same hold
// animations as the game's item template. ZTK3ItemContainer: the game's container (suitcases,
// bags); it answers its template's kind. A container is no ZTK3Item: it never passes that class
// test. What containers take and refuse is not decided here yet. Main thread only.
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

    // The game container template's kind; NoType for any other template.
    virtual ETK3ItemType GetTK3ItemType();
    // Metal detectors look into it (a lined case would not be; every container is for now).
    virtual bool IsDetectable() const { return m_bDetectable; }
    bool m_bDetectable = true;

    static constexpr unsigned kClass = 1049650;
};
