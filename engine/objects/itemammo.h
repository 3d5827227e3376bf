// Ammunition: the template ZItemTemplateAmmo describes one kind of round (rounds per magazine
// and per shot, damage near and far, damage type, the projectile and the cartridge particle)
// and keeps a ring of prepared projectile copies that weapons fire in turn; the item ZItemAmmo
// is a box of rounds with a count. Main thread only.
#pragma once

#include "engine/objects/itemtemplate.h"
#include "engine/objects/weaponenums.h"
#include "engine/objects/zitem.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZItemTemplateAmmo : public ZItemTemplate {
public:
    ZItemTemplateAmmo(const char* name, ZBaseGeom* record);
    ~ZItemTemplateAmmo() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The group's record, then the ring: its size and each slot.
    void LoadSave(ISerializerStream& stream, bool save) override;
    // Takes the ammunition kind from the name; never deletes the template.
    void ClassInit() override;
    void ClassInit2() override {}
    // Makes the ring of projectile copies unless a loaded game brought one.
    void PostClassInit() override;
    void CopyData(const ZGEOM* source) override;
    unsigned GetItemClassId() const override;

    virtual int GetDefaultProjectilesPerMagazine() const { return m_lProjectilesPerMagazine; }
    virtual int GetProjectilesPerShot() const { return m_lProjectilesPerShot; }
    virtual float GetNearDamage() { return m_fNearDamage; }
    virtual float GetFarDamage() { return m_fFarDamage; }
    virtual int GetMaterialEnumId() const { return m_lMaterialEnumId; }
    virtual bool GetSplashDamage() const { return m_bSplashDamage; }
    virtual bool GetCanPenetrate() const { return false; }
    // The projectile its shots copy (null when none).
    virtual ZGEOM* GetProjectile();
    virtual ZGEOM* GetCartridge();
    // The next copy of the ring, made active; null for an empty slot, a gone copy or no ring.
    virtual ZGEOM* GetProjectileInstance();
    virtual eDamageType GetDamageType() const { return m_eDamageType; }

    uint32_t RingSize() const { return m_pProjectileList ? m_lProjectileListSize : 0; }
    uint64_t RingSlot(uint32_t i) const { return i < RingSize() ? m_pProjectileList[i] : 0; }

    int32_t m_lProjectilesPerMagazine = 0;
    int32_t m_lProjectilesPerShot = 1;
    float m_fNearDamage = 0.0f;
    float m_fFarDamage = 0.0f;
    bool m_bSplashDamage = false;
    bool m_bImpactSound = true;
    int32_t m_lMaterialEnumId = 0;
    ZGEOMREF m_rProjectile;
    ZGEOMREF m_rCartridge;
    eDamageType m_eDamageType = LETHAL;
    uint64_t* m_pProjectileList = nullptr;
    uint32_t m_lProjectileListSize = 10;
    uint32_t m_lNextProjectile = 0;

    // A saved ring longer than this is damage: it is refused.
    static constexpr uint32_t kMaxRing = 4096;
    static constexpr unsigned kClass = 1050581;
    static const RTP::ZPropertyInfo Info;

private:
    // A fresh ring of `size` empty slots (none for 0); the cursor is kept inside it.
    void MakeRing(uint32_t size);
    void FreeRing();
};

class ZItemAmmo : public ZItem {
public:
    using ZItem::ZItem;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;
    bool VerifyItemTemplate(const ZItemTemplate* itemTemplate) override;

    virtual int GetNrProjectiles() const { return m_lNrProjectiles; }
    virtual void SetNrProjectiles(int n) { m_lNrProjectiles = n; }
    virtual void AddNrProjectiles(int n) { m_lNrProjectiles += n; }
    virtual void SubNrProjectiles(int n) { m_lNrProjectiles -= n; }

    int32_t m_lNrProjectiles = 0;

    static constexpr unsigned kClass = 1050584;
    static const RTP::ZPropertyInfo Info;
};
