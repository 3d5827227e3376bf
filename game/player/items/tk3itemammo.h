// ZTK3ItemTemplateAmmo: the game's ammunition template, which knows its game kind.
// ZTK3ItemAmmo: the game's ammunition item; it answers its template's kind, and takes the
// template's "Ammo*" child as its main geom when it has none. ZTK3ItemTemplateAmmoCustom: the
// custom weapons' ammunition, which keeps its values from before any upgrade (damage, magazine,
// penetration) so that upgrades can be undone. Main thread only.
#pragma once

#include "engine/objects/itemammo.h"
#include "game/player/items/tk3itemtype.h"

#include <cstddef>
#include <cstdint>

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
    // The values before any upgrade, saved raw as "m_DefaultValues".
    struct SDefaultValues {
        int32_t m_lProjectilesPerMagazine;
        int32_t m_lProjectilesPerShot;
        float m_fNearDamage;
        float m_fFarDamage;
        uint8_t m_bCanPenetrate;  // always 0
        uint8_t m_aPad[3];
    };

    using ZTK3ItemTemplateAmmo::ZTK3ItemTemplateAmmo;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The base's, then the snapshot.
    void ClassInit() override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;

    void SetupDefaultValues();
    void ApplyDefaultValues();
    void SetProjectilesPerMagazine(int count) { m_lProjectilesPerMagazine = count; }
    void SetNearDamage(float damage) { m_fNearDamage = damage; }
    void SetFarDamage(float damage) { m_fFarDamage = damage; }
    void SetCanPenetrate(bool on) { m_bCanPenetrate = on; }
    bool GetCanPenetrate() const override { return m_bCanPenetrate; }

    SDefaultValues m_DefaultValues = {};
    bool m_bCanPenetrate = false;

    static constexpr unsigned kClass = 1049646;
    static const RTP::ZPropertyInfo Info;

private:
    void ExchangeRecord(ISerializerStream& stream, bool save);
};

static_assert(sizeof(ZTK3ItemTemplateAmmoCustom::SDefaultValues) == 20);
static_assert(offsetof(ZTK3ItemTemplateAmmoCustom::SDefaultValues, m_fNearDamage) == 8);
static_assert(offsetof(ZTK3ItemTemplateAmmoCustom::SDefaultValues, m_bCanPenetrate) == 16);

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
