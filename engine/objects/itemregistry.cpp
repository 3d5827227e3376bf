// The registrations of the item file's classes, in the order the file has always made them:
// templates, items, the state events and the weapon test; then the inventory messages and the
// weapon test's input actions. The item pool itself is made with the engine's other fixed pools.
#include "engine/foundation/poolallocpools.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/weapontest.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/messageresolver.h"
#include "host/input/actionmanager.h"

KVN_GEOM_CLASS_DEFINE(ZItemTemplate, ZItemTemplate::kClass, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZItemTemplateWeapon, ZItemTemplateWeapon::kClass, "ZItemTemplate")
KVN_GEOM_CLASS_DEFINE(ZItemTemplateAmmo, ZItemTemplateAmmo::kClass, "ZItemTemplate")
KVN_GEOM_CLASS_DEFINE(ZItemTemplateContainer, ZItemTemplateContainer::kClass, "ZItemTemplate")
KVN_GEOM_CLASS_DEFINE(ZItem, ZItem::kClass, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZItemWeapon, ZItemWeapon::kClass, "ZItem")
KVN_GEOM_CLASS_DEFINE(ZItemAmmo, ZItemAmmo::kClass, "ZItem")
KVN_GEOM_CLASS_DEFINE(ZItemContainer, ZItemContainer::kClass, "ZItem")

namespace {

const bool s_bTemplates = ZRegisterGeomClass<ZItemTemplate>() && ZRegisterGeomClass<ZItemTemplateWeapon>() &&
                          ZRegisterGeomClass<ZItemTemplateAmmo>() && ZRegisterGeomClass<ZItemTemplateContainer>();
const bool s_bItems = ZRegisterGeomClass<ZItem>() && ZRegisterGeomClass<ZItemWeapon>() &&
                      ZRegisterGeomClass<ZItemAmmo>() && ZRegisterGeomClass<ZItemContainer>();
const ZRoutineRegistration<ZItemState> s_ItemState("ZGEOM_ItemState", "ItemState", "ZGEOM", 0);
const ZRoutineRegistration<ZItemStateProjectile> s_ItemStateProjectile("ZGEOM_ItemStateProjectile",
                                                                       "ItemStateProjectile", "ZGEOM", 0);
const ZRoutineRegistration<ZWeaponTest> s_WeaponTest("ZGROUP_WeaponTest", "WeaponTest", "ZGROUP",
                                                     ZEventBase::kFrameUpdate);

}  // namespace

ZMessageResolver ZItem::m_msgRemoveItemFromInventory("MSG_REMOVEITEMFROMINVENTORY");
ZMessageResolver ZItem::m_msgAddItemToInventory("MSG_ADDITEMTOINVENTORY");
Action::ZHandle ZWeaponTest::m_MenuUp("MenuUp");
Action::ZHandle ZWeaponTest::m_MenuDown("MenuDown");
Action::ZHandle ZWeaponTest::m_Fire("Fire");
Action::ZHandle ZWeaponTest::m_Reload("Reload");
Action::ZHandle ZWeaponTest::m_Chamber("Chamber");
ZPoolAllocator& ZItem::s_ItemMemoryAllocator = g_ItemMemoryPool;
