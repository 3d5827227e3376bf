// The icons that stand for a game actor on the in-game map, alive and dead, by character type.
#include "game/actors/tk3actor.h"

#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"

namespace {

// Character types 0-6: neutral, enemy, VIP, target, animal, police, optional target.
constexpr int kNormalIcons[7] = {12, 11, 23, 13, 15, 20, 28};
constexpr int kDeadIcons[7] = {17, 16, 17, 18, 19, 21, 29};

}  // namespace

int ZTK3Actor::NormalIconOf(uint32_t type)
{
    return type < 7 ? kNormalIcons[type] : 0;
}

int ZTK3Actor::DeadIconOf(uint32_t type)
{
    return type < 7 ? kDeadIcons[type] : 0;
}

int ZTK3Actor::GetNormalIcon() const
{
    return NormalIconOf(m_eCharacterType);
}

int ZTK3Actor::GetDeadIcon() const
{
    return DeadIconOf(m_eCharacterType);
}

void ZTK3Actor::InitMapIcon(bool force)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game || !game->m_pIngameMap)
        return;
    SIconInstance icon;
    icon.m_rGeom = GetRef();
    icon.m_bVisible = 1;
    icon.m_eType = GetNormalIcon();
    game->m_pIngameMap->AddIcon(&icon, force);
}
