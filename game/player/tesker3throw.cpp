// ZTesker3: starting a throw: the wind-up and release animations chosen by the hand and the
// kind of what is thrown.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/player/actions/teskeractionthrowitem.h"
#include "game/player/tesker3.h"

namespace {

// Picks a wind-up, a straight release and a downward release by the thrown item's kind, its size
// and the hand that holds it, then runs a link action with them. StartActionThrowItem refuses
// while another action is running or queued, has ChooseThrowAnims name the animations and turns
// each name into a header through ThrowAnim. The item itself only steers the choice.
bool ThrowStartIsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

}  // namespace

Animation::Header* ZTesker3::ThrowAnim(const char* name)
{
    // Anim is asked only for a name that has a slot; a name without one, or a slot that yields
    // null, goes to LookupAnim.
    Animation::Header* header = AnimSlot(name) >= 0 ? Anim(name) : nullptr;
    return header ? header : LookupAnim(name);
}

ZTesker3::SThrowAnims ZTesker3::ChooseThrowAnims(ZItem* item)
{
    SThrowAnims anims;
    const bool left = item && item == GetLHandItem();
    const bool leftEmpty = GetLHandItem() == nullptr;
    const bool large = ThrowStartIsLarge(item);
    if (IsSuitcaseKind(item) || left) {
        anims.m_pTighten = "/Weapon/UB_Tighten_Suitcase";
        anims.m_bFlag = true;
    } else if (GetRHandWeapon() && IsKnifeKind(GetRHandItem())) {
        anims.m_pTighten = "/Weapon/UB_Throw_Knife_Tighten";
    } else if (large && leftEmpty) {
        anims.m_pTighten = "/Weapon/UB_Tighten_R_Hand";
    } else {
        anims.m_pTighten = "/Weapon/UB_Throw_Item_Tighten";
    }
    // Wind-up and release are chosen apart: a large right-hand item, neither case nor knife, gets
    // UB_Tighten_R_Hand and Throw_Suitcase_Straight while the left hand is empty, but
    // UB_Throw_Item_Tighten and the item release pair when it is full.
    if (IsSuitcaseKind(item) || (large && (left || leftEmpty))) {
        anims.m_pStraight = anims.m_pDown = "/Weapon/Throw_Suitcase_Straight";
    } else {
        anims.m_pStraight = "/Weapon/UB_Throw_Item_Release_Straight";
        anims.m_pDown = "/Weapon/UB_Throw_Item_Release_Down";
    }
    return anims;
}

bool ZTesker3::StartActionThrowItem(ZItem* item)
{
    if (!item || CurrentLnkActionId() != 0 || IsItemActionQueued(this) || CheckActionQueueForId(kActionThrowItem))
        return false;
    auto* action = ZLnkAction::Create<ZTeskerActionThrowItem>();
    if (!action)
        return false;
    const SThrowAnims anims = ChooseThrowAnims(item);
    action->m_pTightenAnim = ThrowAnim(anims.m_pTighten);
    action->m_pReleaseAnimStraight = ThrowAnim(anims.m_pStraight);
    action->m_pReleaseAnimDown = ThrowAnim(anims.m_pDown);
    action->m_bLeftHand = anims.m_bFlag;
    return RunLnkAction(action);
}
