/*
 * Carries out three item actions for the player: stowing a weapon in a container, destroying dual
 * weapons and letting go of a suitcase. The stowing and suitcase actions start an animation
 * segment in Execute and register a callback on one of its frames, and the hand and items change
 * only when CallBack runs. Destroying dual weapons plays no animation and finishes inside Execute.
 */
#include "game/player/actions/teskeritemactions.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/tesker3.h"

namespace {

ZAnimCallBack ItemActionCallBack()
{
    return static_cast<ZAnimCallBack>(&ZIKLNKOBJ::CallBackLnkActionBone);
}

constexpr float kHideReleaseTime = 0.3f;
// Counted from the start of the chosen segment: height 60 picks the segment from 46, so the
// callback falls on frame 51. The suitcase frame needs no offset, as its segment starts at 0.
constexpr float kHideCallBackFrames = 5.0f;
constexpr float kSuitcaseCallBackFrame = 10.0f;

}  // namespace

// ---- hide weapon ----

ZTeskerActionHideWeapon::ZTeskerActionHideWeapon(ZTesker3* player, ZItem* container, ZItemWeapon* weapon,
                                                 Animation::Header* pickup)
    : ZLnkAction(kId), m_pPlayer(player), m_pContainer(container), m_pWeapon(weapon), m_pPickupAnim(pickup)
{
}

// Each bound belongs to the lower band: exactly 80 gives 46 to 76, and exactly -60 gives 181 to
// 228. Negative heights mean a container above the pelvis.
void ZTeskerActionHideWeapon::SegmentFor(float height, float& start, float& end)
{
    if (height > 80.0f) {
        start = 0.0f, end = 31.0f;
    } else if (height > 50.0f) {
        start = 46.0f, end = 76.0f;
    } else if (height > 20.0f) {
        start = 91.0f, end = 121.0f;
    } else if (height > -60.0f) {
        start = 136.0f, end = 166.0f;
    } else {
        start = 181.0f, end = 228.0f;
    }
}

bool ZTeskerActionHideWeapon::Execute()
{
    if (!m_pPlayer || !m_pContainer || !m_pWeapon || !m_pPickupAnim)
        return false;
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    mreset(matrix);
    m_pContainer->GetMainMatPos(matrix, position, ZIKLNKOBJ::kRHandId);
    // Moves the container's position into the player's frame before the subtraction. A pelvis at
    // 100 and a container at 40 give height 60.
    m_pPlayer->GetLocalMatPos(matrix, position);
    float pelvis[3] = {0.0f, 0.0f, 0.0f};
    m_pPlayer->GetIKBonePos(m_pPlayer->PelvisBoneIndex(), pelvis);
    float start, end;
    SegmentFor(pelvis[1] - position[1], start, end);
    Animation::ActiveAnimation* layer = m_pPlayer->ActivateAnimSegment(m_pPickupAnim, 1, start, end, 1.0f);
    if (!layer)
        return false;
    layer->AddCallBack(start + kHideCallBackFrames, ItemActionCallBack(), 0, 1, 0);
    return true;
}

bool ZTeskerActionHideWeapon::CallBack()
{
    if (!m_pPlayer || !m_pContainer || !m_pWeapon)
        return false;
    // A container someone else owns is not opened; the one in the player's hand is his own.
    if (ZGEOM* owner = m_pContainer->GetItemOwner(); owner && owner != m_pPlayer)
        return false;
    // Checked before the hand is touched, so a container of another class leaves the hand and
    // weapon as they were.
    auto* container = dynamic_cast<ZTK3ItemContainer*>(m_pContainer);
    if (!container)
        return false;
    ZIKHAND* hand = m_pPlayer->GetRHand();
    // The order matters: the hand is emptied and the weapon loses its owner before it goes into
    // the container. The container returns to the hand last, once its QRigidBody event has been
    // freed.
    hand->Remove(m_pPlayer, 0.0f, nullptr);
    m_pPlayer->AttachRHandItem(0);
    m_pWeapon->SetItemOwner(0, nullptr, true, true);
    container->InsertItem(m_pWeapon->GetRef(), true);
    if (ZEventBase* body = container->FindEvent("QRigidBody"))
        container->FreeEvent(body);
    hand->Remove(m_pPlayer, kHideReleaseTime, nullptr);
    m_pPlayer->AttachRHandItem(container->GetRef());
    return false;
}

// ---- destroy dual weapons ----

bool ZTeskerActionDestroyDualWeapons::Execute()
{
    if (m_pPlayer)
        m_pPlayer->DualWeaponsDestroyWeapons(m_pWeaponTemplate, m_iKeepOne != 0);
    return false;
}

// ---- suitcase ----

ZTeskerActionSuitcase::ZTeskerActionSuitcase(ZTesker3* player, ZItem* suitcase, Animation::Header* anim, bool flag)
    : ZLnkAction(kId), m_pPlayer(player), m_pSuitcase(suitcase), m_pAnim(anim), m_bFlag(flag)
{
}

bool ZTeskerActionSuitcase::Execute()
{
    if (!m_pPlayer || !m_pSuitcase || !m_pAnim)
        return false;
    // Frames count from 0, so a 50-frame animation plays from 0 to 49.
    Animation::ActiveAnimation* layer =
        m_pPlayer->ActivateAnimSegment(m_pAnim, 1, 0.0f, float(m_pAnim->m_sFrames - 1), 1.0f);
    if (!layer)
        return false;
    layer->AddCallBack(kSuitcaseCallBackFrame, ItemActionCallBack(), 0, 1, 0);
    return true;
}

bool ZTeskerActionSuitcase::CallBack()
{
    if (!m_pPlayer || !m_pSuitcase)
        return false;
    m_pPlayer->GetRHand()->Remove(m_pPlayer, 0.0f, nullptr);
    // Another item in the right hand keeps its attachment; the suitcase is hidden in either case.
    if (m_pPlayer->GetRHandItem() == m_pSuitcase)
        m_pPlayer->AttachRHandItem(0);
    m_pSuitcase->SetState(IS_HIDE, nullptr);
    return false;
}
