// The player's end of a lock picking: the lock-pick target and flag cleared, and a weapon put
// into the left hand for it swapped back into the right one.
#include "game/player/tesker3.h"

#include "engine/objects/zitem.h"
#include "engine/actors/handactions.h"
#include "engine/objects/itemweapon.h"

void ZTesker3::PickLockEnd()
{
    m_pPickLockTarget = nullptr;
    m_bLockPicking = false;
    m_lVisibility[0] &= ~kVisPickingLock;
    ZItem* left = GetLHandItem();
    if (m_bSwapItemsPending && left && left->IsA<ZItemWeapon>())
        QueueHandAction(kHandSwap, 0);
    m_bSwapItemsPending = false;
}
