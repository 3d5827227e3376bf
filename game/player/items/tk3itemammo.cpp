// ZTK3ItemTemplateAmmo, ZTK3ItemTemplateAmmoCustom and ZTK3ItemAmmo: kinds and registrations.
#include "game/player/items/tk3itemammo.h"

#include "engine/scene/classregistry.h"
#include "game/player/items/tk3itemtool.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateAmmo, ZTK3ItemTemplateAmmo::kClass, "ZItemTemplateAmmo")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateAmmoCustom, ZTK3ItemTemplateAmmoCustom::kClass, "ZTK3ItemTemplateAmmo")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemAmmo, ZTK3ItemAmmo::kClass, "ZItemAmmo")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemTemplateAmmo>() &&
                           ZRegisterGeomClass<ZTK3ItemTemplateAmmoCustom>() && ZRegisterGeomClass<ZTK3ItemAmmo>();

}  // namespace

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
    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateAmmo>())
        return true;
    return ZItemAmmo::VerifyItemTemplate(itemTemplate);
}

void ZTK3ItemAmmo::PostClassInit()
{
    ZItemAmmo::PostClassInit();
    if (GetMain())
        return;
    if (ZItemTemplate* itemTemplate = GetItemTemplate())
        if (ZGEOM* ammo = itemTemplate->FindGeom("Ammo*"))
            SetMain(ammo->GetRef());
}
