#include "game/player/tk3weaponscontrol.h"

#include "engine/objects/itemweapon.h"
#include "game/player/tesker3.h"

bool ZTK3WeaponsControl::IsFiringWeapon() const
{
    ZItem* right = m_pPlayer ? m_pPlayer->GetRHandItem() : nullptr;
    return right && right->IsA<ZItemWeapon>() && (m_lFlags & kFireHeld) != 0;
}
