/*
 * Starts from a copy of the level control's statistics record and overwrites the fields whose
 * values are worked out from the level and the player. The result can go to the rating rules while
 * the mission runs, since the level is only read.
 */
#include "game/campaign/portlivestats.h"

#include "engine/actors/actor.h"
#include "engine/scene/geom.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/tesker3.h"

namespace {

// A witness counts while it is an actor of the scene that is not dead.
uint32_t LiveStatsWitnesses(const ZTK3LevelControl& level)
{
    uint32_t living = 0;
    for (int i = 0; i < level.m_Witnesses.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(level.m_Witnesses.GetRefNr(i));
        auto* actor = geom && geom->IsA<ZActor>() ? static_cast<ZActor*>(geom) : nullptr;
        if (actor && actor->GetActorState() != ZActor::ACTORSTATE_DEAD && !actor->IsDead())
            ++living;
    }
    return living;
}

}  // namespace

void PortLiveRatingStats(const ZTK3LevelControl& level, sStatStruct* out)
{
    *out = ZTK3LevelControl::m_stats;
    // A negative count would wrap to a huge unsigned number and swamp the rating, so it counts as
    // none.
    out->disguises_used = uint32_t(level.m_iNumDisguises < 0 ? 0 : level.m_iNumDisguises);
    out->witnesses = LiveStatsWitnesses(level);
    // Without this game's data or a player, the suit field keeps the record's value.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (const ZTesker3* player = game ? game->m_pTesker : nullptr)
        out->suit_left_on_level = player->m_pCurrentOutfit != player->m_pDefaultOutfit ? 1u : 0u;
    out->custom_weapons_left_on_level = level.CustomWeaponsLeftOnLevel();
    uint32_t kills = 0;
    if (const ZTK3ItemTemplateWeapon* weapon = level.GetMostUsedWeapon(&kills)) {
        out->preferred_weapon = int32_t(weapon->GetTK3ItemType());
        out->preferred_weapon_kills = kills;
    }
}
