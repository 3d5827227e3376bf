// ZWeaponUpgradeUtils: the fitted upgrades of the custom weapons.
#include "game/campaign/weaponupgradeutils.h"

#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

ZTK3ItemWeaponCustomTemplate* ZWeaponUpgradeUtils::GetCustomTemplate(ETK3ItemType type)
{
    int ref = 0;
    if (!ZTK3ItemTool::IsCustomWeapon(type) || !g_pEngineData ||
        !g_pEngineData->GetSceneCom()->GetVal("WeaponsGroup", &ref) || ref == 0)
        return nullptr;
    ZGEOM* group = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
    if (!group || !group->IsA<ZGROUP>())
        return nullptr;
    ZGEOM* found = ZTK3ItemTemplate::FindInGroup(static_cast<ZGROUP*>(group), ZTK3ItemTool::GetTK3ItemName(type));
    return found && found->IsA<ZTK3ItemWeaponCustomTemplate>() ? static_cast<ZTK3ItemWeaponCustomTemplate*>(found)
                                                                : nullptr;
}

bool ZWeaponUpgradeUtils::IsUpgradeEquipped(ETK3ItemType type, EUpgradeType upgrade)
{
    ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate(type);
    return t && t->IsUpgradeInList(upgrade);
}

bool ZWeaponUpgradeUtils::GetNextEnabledUpgrade(ETK3ItemType type, EUpgradeType& upgrade, bool first)
{
    ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate(type);
    if (!t)
        return false;
    if (first)
        m_lEnabledCursor = 0;
    for (int32_t next = m_lEnabledCursor + 1; next < UT_NumUpgradeTypes; ++next) {
        if (t->IsUpgradeInList(EUpgradeType(next))) {
            m_lEnabledCursor = m_lLastEnabled = next;
            upgrade = EUpgradeType(next);
            return true;
        }
    }
    m_lLastEnabled = m_lEnabledCursor + 1 > UT_NumUpgradeTypes ? m_lEnabledCursor + 1 : UT_NumUpgradeTypes;
    return false;
}
