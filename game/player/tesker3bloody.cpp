// The player's weapon made bloody by a close-combat hit: the clean weapon leaves the hand and
// the inventory, hidden, and its bloody version takes its place in the right hand.
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

void ZTesker3::ChangeCurrentWeaponToBloody()
{
    ZItem* clean = GetRHandItem();
    if (!clean || !clean->IsA<ZTK3ItemWeapon>())
        return;
    ZItem* bloody = static_cast<ZTK3ItemWeapon*>(clean)->GetBloodyVersionOfWeapon();
    if (!bloody)
        return;
    const unsigned long bloodyRef = bloody->GetRef();
    m_RightHand.AttachItem(this, 0);
    clean->SetState(IS_HIDE, nullptr);
    uint64_t cleanRef = clean->GetRef();
    SendCommand(this, ZItem::m_msgRemoveItemFromInventory.Id(), &cleanRef);
    if (ZGEOM::RefToPtr(bloodyRef) != bloody)
        return;
    ZGEOM* parent = ParentGroup();
    bloody->SetItemOwner(GetRef(), parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr, true,
                         true);
    AttachRHandItem(bloodyRef);
    bloody->SetState(IS_SHOW, nullptr);
    bloody->SetState(IS_NORMAL, nullptr);
}
