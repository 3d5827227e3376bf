#include "game/player/tk3weaponscontrol.h"

#include "engine/objects/itemweapon.h"
#include "game/player/tesker3.h"

#include <initializer_list>

bool ZTK3WeaponsControl::IsFiringWeapon() const
{
    return m_pPlayer && m_pPlayer->GetRHandWeapon() && (m_lFlags & kFireHeld) != 0;
}

void ZTK3WeaponsControl::ResetFireWeapon()
{
    if (m_pPlayer) {
        for (ZItem* item : {m_pPlayer->GetRHandItem(), m_pPlayer->GetLHandItem()})
            if (item && item->IsA<ZItemWeapon>() && item->GetState() == IS_ACTIVATE)
                item->SetState(IS_NORMAL, nullptr);
    }
    m_lFlags = uint16_t((m_lFlags & ~(kFireHeld | kFireHeldBefore | kFirePressed)) | kFireReleased);
}
