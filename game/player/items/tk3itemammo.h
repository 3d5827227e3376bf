// ZTK3ItemTemplateAmmo: the game's ammunition template, which knows its game kind.
// ZTK3ItemAmmo: the game's ammunition item; it answers its template's kind, and takes the
// template's "Ammo*" child as its main geom when it has none. ZTK3ItemTemplateAmmoCustom: the
// custom weapons' ammunition; its upgrade values are not kept yet. Main thread only.
#pragma once

#include "engine/objects/itemammo.h"
#include "game/player/items/tk3itemtype.h"

class ZTK3ItemTemplateAmmo : public ZItemTemplateAmmo {
public:
    ZTK3ItemTemplateAmmo(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    unsigned GetItemClassId() const override;

    virtual ETK3ItemType GetTK3ItemType() const { return m_eTK3ItemType; }

    ETK3ItemType m_eTK3ItemType = NoType;

    static constexpr unsigned kClass = 1049651;
};

class ZTK3ItemTemplateAmmoCustom : public ZTK3ItemTemplateAmmo {
public:
    using ZTK3ItemTemplateAmmo::ZTK3ItemTemplateAmmo;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1049646;
};

class ZTK3ItemAmmo : public ZItemAmmo {
public:
    using ZItemAmmo::ZItemAmmo;

    KVN_GEOM_CLASS_IDENTITY()
    void PostClassInit() override;
    bool VerifyItemTemplate(const ZItemTemplate* itemTemplate) override;

    // The game ammunition template's kind; NoType for any other template.
    virtual ETK3ItemType GetTK3ItemType();

    static constexpr unsigned kClass = 1049652;
};
