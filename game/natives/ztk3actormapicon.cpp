/*
 * Adds, changes and removes an actor's icon on the in-game map. Adding goes through the actor,
 * while changing and removing go to the map, which is looked up anew on each call.
 */
#include "game/natives/ztk3actormapicon.h"

#include "engine/script/natives/scriptflag.h"
#include "game/natives/ztk3actor.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"

namespace {

CIngameMap* Map()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pIngameMap : nullptr;
}

}  // namespace

void Ztk3Actor__Initmapicon(REF actor)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->InitMapIcon(false);
}

void Ztk3Actor__Forceshowmapicon(REF actor)
{
    if (ZTK3Actor* a = GetZTK3Actor(actor))
        a->InitMapIcon(true);
}

void Ztk3Actor__Changemapiconandcharactertype(REF actor, int type, int dead)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a)
        return;
    // The type is stored before the map is looked up, so it changes even when the actor has no
    // icon.
    a->m_eCharacterType = uint32_t(type);
    CIngameMap* map = Map();
    SIconInstance* icon = map ? map->GetIcon(actor) : nullptr;
    if (icon)
        icon->m_eType = ScriptFlag(dead) || a->IsDead() ? a->GetDeadIcon() : a->GetNormalIcon();
}

void Ztk3Actor__Removefrommap(REF actor)
{
    CIngameMap* map = Map();
    if (SIconInstance* icon = map ? map->GetIcon(actor) : nullptr)
        map->RemoveIcon(icon);
}
