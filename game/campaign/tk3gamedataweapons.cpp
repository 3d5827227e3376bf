// The standard equipment packed when a mission starts.
#include "game/campaign/tk3gamedata.h"

#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Tries the seven letters at each position of the scene name, in any case, so "M13_Hideout"
// matches at its fifth character. Without engine data or a scene name the answer is false.
bool InHideout()
{
    const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    if (!scene)
        return false;
    for (const char* p = scene; *p; ++p)
        if (SDL_strncasecmp(p, "hideout", 7) == 0)
            return true;
    return false;
}

// Packs the item when it is available (packed or not).
void PackWhenAvailable(ZLevelLinking& linking, int type)
{
    sSuitcaseItem item;
    if (linking.GetAvailableItem(type, item) >= 0)
        linking.PutItemInSuitcase(type);
}

// The second type is looked up only when the first is not packed, and 0 means there is no second.
// Either bit of 0x600 (0x200 or 0x400) is enough for a 1.
uint32_t Silenced(const ZLevelLinking& linking, int type, int dualType)
{
    sSuitcaseItem item;
    if (!linking.GetSuitcaseItem(type, item) && (dualType == 0 || !linking.GetSuitcaseItem(dualType, item)))
        return 0;
    return (item.upgrade_mask & 0x600) ? 1 : 0;
}

}  // namespace

// Packing comes first because the silenced flags at the end are read from the suitcase.
void ZTK3GameData::GiveDefaultWeapons()
{
    ZLevelLinking& linking = m_LevelLinking;
    const bool hideout = InHideout();
    const int level = linking.GetCurrentLevelNum();
    // This return also skips the statistics, so their flags keep their earlier values.
    if (level == 12 && !hideout)
        return;
    for (int type : {38, 266, 300})
        PackWhenAvailable(linking, type);
    if (level != 0 || hideout)
        for (int type : {51, 54, 8, 9})
            PackWhenAvailable(linking, type);
    sSuitcaseItem item;
    if (linking.GetAvailableItem(265, item) >= 0 && (item.upgrade_mask & 0x1))
        linking.PutItemInSuitcase(265);
    if (linking.GetAvailableItem(267, item) >= 0 && (item.upgrade_mask & 0x20))
        linking.PutItemInSuitcase(267);
    // Any one of the bits 0x400, 0x80 and 0x8 is enough.
    if (linking.GetAvailableItem(174, item) >= 0 && (item.upgrade_mask & 0x488))
        linking.PutItemInSuitcase(174);
    // The lookup that ends the condition fills the record, so it must stay last: the two masks are
    // changed on that copy, which is then handed back to the list.
    if (ZLevelLinking::IsDemo() && level == 0 && linking.GetAvailableItem(266, item) >= 0) {
        item.upgrade_mask |= 0x2;
        item.upgrades_available |= 0x2;
        linking.AddAvailableItem(item, true);
    }
    // Outside a campaign the items above are still packed, but there is no statistics entry to
    // write.
    if (level == -1)
        return;
    // The statistics entry is the level's statistics number, where the mission's statistics are
    // kept (the level number unless the build is tagged).
    const int stat = ZLevelLinking::LevelNumToStatNum(level);
    if (stat < 0 || stat >= sDifficultyRecord::kLevels)
        return;
    sStatStruct& stats = linking.Active().stats[stat];
    stats.custom_hardballer_silenced = Silenced(linking, 2, 3);
    stats.custom_sniper_silenced = Silenced(linking, 4, 0);
    stats.custom_smg_silenced = Silenced(linking, 5, 0);
    stats.custom_mg_silenced = Silenced(linking, 6, 0);
    stats.custom_sg_silenced = Silenced(linking, 7, 0);
}
