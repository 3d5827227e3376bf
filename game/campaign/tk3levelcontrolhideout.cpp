#include "game/campaign/tk3levelcontrolhideout.h"

#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustom.h"

namespace {

const ZLevelControlRegistration<ZTK3LevelControlHideout> s_HideoutRegistration("ZBoxPrimitive_LevelControlHideout",
                                                                               "LevelControlHideout");

ZItem* HideoutItem(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

bool HideoutAvailable(ZItem* item)
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    sSuitcaseItem entry{};
    return data && data->m_LevelLinking.GetAvailableItem(int(ZTK3ItemTool::GetTK3Type(item)), entry) >= 0;
}

}  // namespace

void ZTK3LevelControlHideout::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::StartSingleSceneRun();
}

bool ZTK3LevelControlHideout::CheckItem(unsigned long ref)
{
    ZItem* item = HideoutItem(ref);
    if (!item)
        return false;
    const bool available = HideoutAvailable(item);
    item->Hide(!available);
    return available;
}

bool ZTK3LevelControlHideout::CheckCustomWeaponState(unsigned long ref)
{
    ZItem* item = HideoutItem(ref);
    return item && item->IsA<ZTK3ItemWeaponCustom>() && HideoutAvailable(item);
}
