// ZTK3Item: the game's item; ZTK3ItemContainer: the game's container (suitcases, bags). The two
// are siblings: a container never passes the ZTK3Item class test. For now only their class
// registrations; bites, infection, pick-up and ground link objects are not kept yet.
#pragma once

#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"

class ZTK3Item : public ZItem {
public:
    using ZItem::ZItem;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1049642;
};

class ZTK3ItemContainer : public ZItemContainer {
public:
    using ZItemContainer::ZItemContainer;

    KVN_GEOM_CLASS_IDENTITY()
    // Metal detectors look into it (a lined case would not be; every container is for now).
    virtual bool IsDetectable() const { return m_bDetectable; }
    bool m_bDetectable = true;

    static constexpr unsigned kClass = 1049650;
};
