// ZTK3ItemTemplateAmmo, ZTK3ItemTemplateAmmoCustom and ZTK3ItemAmmo: kinds, registrations and the
// custom ammunition's values from before any upgrade.
#include "game/player/items/tk3itemammo.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3rawblock.h"

// Registers three geom classes for ammunition and lets custom ammunition return to its values from
// before any upgrade. A template fixes its kind from its name when built, and an item asks its
// template for that kind on each call. The custom template copies its live values aside at class
// init. Setters then change only the live fields, and applying the defaults copies the stored ones
// back. A savegame carries both sets, so an upgraded weapon can still be undone after loading.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateAmmo, ZTK3ItemTemplateAmmo::kClass, "ZItemTemplateAmmo")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateAmmoCustom, ZTK3ItemTemplateAmmoCustom::kClass, "ZTK3ItemTemplateAmmo")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemAmmo, ZTK3ItemAmmo::kClass, "ZItemAmmo")

namespace {

// The && chain stops at the first registration that returns false, so the classes after it are
// then not registered.
const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemTemplateAmmo>() &&
                           ZRegisterGeomClass<ZTK3ItemTemplateAmmoCustom>() && ZRegisterGeomClass<ZTK3ItemAmmo>();

const RTP::ZPropertyBase s_Penetrate = {nullptr, nullptr, RTP::kSaveStream,
                                        RTP::kMember<&ZTK3ItemTemplateAmmoCustom::m_bCanPenetrate>};

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemTemplateAmmoCustom::Info = {&s_Penetrate, &ZItemTemplateAmmo::Info,
                                                             "ZTK3ItemTemplateAmmoCustom"};

ZTK3ItemTemplateAmmo::ZTK3ItemTemplateAmmo(const char* name, ZBaseGeom* record)
    : ZItemTemplateAmmo(name, record), m_eTK3ItemType(ZTK3ItemTool::GetTK3Type(name))
{
}

unsigned ZTK3ItemTemplateAmmo::GetItemClassId() const
{
    return ZTK3ItemAmmo::kClass;
}

ETK3ItemType ZTK3ItemAmmo::GetTK3ItemType()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    return itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateAmmo>()
               ? static_cast<ZTK3ItemTemplateAmmo*>(itemTemplate)->GetTK3ItemType()
               : NoType;
}

bool ZTK3ItemAmmo::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    // A game template is accepted without asking the base; anything else, null included, is left
    // to the base's rule.
    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateAmmo>())
        return true;
    return ZItemAmmo::VerifyItemTemplate(itemTemplate);
}

void ZTK3ItemAmmo::PostClassInit()
{
    ZItemAmmo::PostClassInit();
    // A main geom that is already set after the base's init is kept; the template's child is only
    // a fallback.
    if (GetMain())
        return;
    if (ZItemTemplate* itemTemplate = GetItemTemplate())
        if (ZGEOM* ammo = itemTemplate->FindGeom("Ammo*"))
            SetMain(ammo->GetRef());
}

void ZTK3ItemTemplateAmmoCustom::ClassInit()
{
    // The base runs first, so the snapshot takes the values as its init leaves them.
    ZTK3ItemTemplateAmmo::ClassInit();
    SetupDefaultValues();
}

void ZTK3ItemTemplateAmmoCustom::SetupDefaultValues()
{
    m_DefaultValues.m_lProjectilesPerMagazine = m_lProjectilesPerMagazine;
    m_DefaultValues.m_lProjectilesPerShot = m_lProjectilesPerShot;
    m_DefaultValues.m_fNearDamage = m_fNearDamage;
    m_DefaultValues.m_fFarDamage = m_fFarDamage;
    // Penetration is not copied like the other values: both the default and the live flag are
    // forced off, whatever the flag held before.
    m_DefaultValues.m_bCanPenetrate = 0;
    m_bCanPenetrate = false;
}

void ZTK3ItemTemplateAmmoCustom::ApplyDefaultValues()
{
    // With a magazine of 30 in the snapshot and 45 set by an upgrade, this brings back 30; the
    // snapshot itself stays unchanged.
    m_lProjectilesPerMagazine = m_DefaultValues.m_lProjectilesPerMagazine;
    m_lProjectilesPerShot = m_DefaultValues.m_lProjectilesPerShot;
    m_fNearDamage = m_DefaultValues.m_fNearDamage;
    m_fFarDamage = m_DefaultValues.m_fFarDamage;
    m_bCanPenetrate = m_DefaultValues.m_bCanPenetrate != 0;
}

void ZTK3ItemTemplateAmmoCustom::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3ItemTemplateAmmo::SaveObject(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        ExchangeRecord(stream, true);
}

void ZTK3ItemTemplateAmmoCustom::LoadObject(IInputSerializerStream& stream)
{
    ZTK3ItemTemplateAmmo::LoadObject(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        ExchangeRecord(stream, false);
}

void ZTK3ItemTemplateAmmoCustom::ExchangeRecord(ISerializerStream& stream, bool save)
{
    // Saving and loading share this one sequence, so the order of the fields is part of the save
    // format. The defaults go as one raw block of 20 bytes, which ties the format to the struct's
    // layout as well.
    TK3ExchangeRawBlock(stream, save, "m_DefaultValues", &m_DefaultValues, sizeof m_DefaultValues,
                        GetName() ? GetName() : "<NONAME>");
    TK3ExchangeValue(stream, save, "m_lProjectilesPerMagazine", m_lProjectilesPerMagazine);
    TK3ExchangeValue(stream, save, "m_lProjectilesPerShot", m_lProjectilesPerShot);
    TK3ExchangeValue(stream, save, "m_fNearDamage", m_fNearDamage);
    TK3ExchangeValue(stream, save, "m_fFarDamage", m_fFarDamage);
    TK3ExchangeValue(stream, save, "m_bCanPenetrate", m_bCanPenetrate);
}
