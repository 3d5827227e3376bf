// Get, put, pick up, drop and swap: the hand actions that move items between the world, the
// body's possession and its hands.
#include "engine/actors/handactions.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"

namespace {

// Each action here splits its work in two: Execute chooses and starts an animation, and CallBack
// later changes what the hand holds. Get, put, drop and swap hang that callback on a frame of the
// animation, while pick-up hangs it on the arrival of the hand's IK target. Without an animation,
// those first four run CallBack straight from Execute and return false, so the item still changes
// place. Callbacks ask the hand again for its item instead of trusting what Execute saw, since the
// hand can change in between.
constexpr float kCallBackFrame = 12.5f;
constexpr float kPickupReachTime = 0.84f;
constexpr float kPickupReleaseTime = 0.3f;

// Bit 0x8000 joins the plain flag 1 only when mirroring is asked for and the hand is this actor's
// left one; the right hand and a null actor get 1.
unsigned PlayFlags(const ZLNKWHANDS* actor, const ZIKHAND* hand, bool mirror)
{
    return mirror && actor && hand == &actor->m_LeftHand ? 0x8001u : 1u;
}

void RegisterCallBack(Animation::ActiveAnimation* layer, float frame)
{
    if (layer)
        layer->AddCallBackAlways(frame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
}

// A null item or a missing template counts as no weapon, so callers fall back to the item
// animation.
bool IsWeaponTemplate(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->IsA<ZItemTemplateWeapon>();
}

void RemoveHandTarget(ZLNKWHANDS* actor, ZIKHAND* hand, float time)
{
    if (hand)
        hand->Remove(actor, time, nullptr);
}

}  // namespace

float GetMetaFrameNr(Animation::Header* animation, uint32_t value)
{
    if (!animation || !Animation::manager)
        return -1.0f;
    // The manager answers 0xFFFFFFFF when the value is not found. Cast to float that would be a
    // huge frame number, so it becomes -1 and callers can test for below zero.
    const uint32_t frame = Animation::manager->GetFrameFromMetaValue(animation->m_lMetaKeyOffset, value, nullptr);
    return frame == 0xFFFFFFFFu ? -1.0f : float(frame);
}

// ---- get ----

ZActionGetItem::ZActionGetItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* getItem,
                               Animation::Header* getWeapon, bool mirror)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand), m_bMirrorLHandAnims(mirror), m_pAnimGetItem(getItem),
      m_pAnimGetWeapon(getWeapon)
{
}

bool ZActionGetItem::Execute()
{
    if (!m_pActor || !m_pHand)
        return false;
    // A large item cannot be put away, so it goes into the world at once. It is detached first, so
    // the later CallBack finds the hand empty and does not hide it. A smaller item stays in the
    // hand until CallBack hides it.
    if (ZItem* held = m_pHand->GetItem()) {
        ZItemTemplate* t = held->GetItemTemplate();
        if (t && t->GetItemSize() == ITEMSIZE_LARGE) {
            m_pActor->AttachItemToHand(m_pHand, 0);
            held->SetState(IS_NORMAL, nullptr);
            m_pActor->PerformDrop(held, true, false);
        }
    }
    Animation::Header* animation = IsWeaponTemplate(m_pItem) ? m_pAnimGetWeapon : m_pAnimGetItem;
    if (!animation) {
        CallBack();
        return false;
    }
    Animation::ActiveAnimation* layer = m_pActor->ActivateAnimSegment(
        animation, PlayFlags(m_pActor, m_pHand, m_bMirrorLHandAnims), 0.0f, -1.0f, m_pActor->GetDrawWeaponSpeed());
    // Meta value 12 marks the frame of the exchange. A key at frame 20 gives 20; an animation
    // without the key gives -1 and falls back to frame 12. A key at frame 0 is kept.
    float frame = GetMetaFrameNr(animation, 12);
    if (frame < 0.0f)
        frame = 12.0f;
    RegisterCallBack(layer, frame);
    m_SequenceID = layer ? layer->SequenceId : -1;
    return true;
}

bool ZActionGetItem::CallBack()
{
    if (!m_pActor || !m_pHand)
        return false;
    RemoveHandTarget(m_pActor, m_pHand, 0.0f);
    // The old item has to leave the hand before the new one is attached. With no m_pItem set, the
    // action simply empties the hand.
    if (ZItem* held = m_pHand->GetItem()) {
        m_pActor->AttachItemToHand(m_pHand, 0);
        held->SetState(IS_HIDE, nullptr);
    }
    if (m_pItem) {
        m_pActor->AttachItemToHand(m_pHand, m_pItem->GetRef());
        m_pItem->SetState(IS_SHOW, nullptr);
        m_pItem->SetState(IS_NORMAL, nullptr);
    }
    return true;
}

bool ZActionGetItem::AnimEnd(Animation::ActiveAnimation* layer)
{
    // Matching by sequence id rather than by layer pointer lets the link be saved as a plain
    // number. A null layer never matches, so the initial -1 is not compared against one.
    return layer && layer->SequenceId == m_SequenceID;
}

// ---- put ----

ZActionPutItem::ZActionPutItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* putItem,
                               Animation::Header* putWeapon, bool mirror)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand), m_pAnimPutItem(putItem), m_pAnimPutWeapon(putWeapon),
      m_bMirrorLHandAnims(mirror)
{
}

bool ZActionPutItem::Execute()
{
    if (!m_pActor || !m_pHand)
        return false;
    ZItem* held = m_pHand->GetItem();
    Animation::Header* animation = IsWeaponTemplate(held) ? m_pAnimPutWeapon : m_pAnimPutItem;
    // With an empty hand CallBack does nothing; with an item but no animation it puts the item
    // away immediately.
    if (!held || !animation) {
        CallBack();
        return false;
    }
    m_pActiveAnim = m_pActor->ActivateAnim(animation, PlayFlags(m_pActor, m_pHand, m_bMirrorLHandAnims));
    m_fHideItemFrame = GetMetaFrameNr(animation, 11);
    // Zero means no early hiding. A missing key (-1) or one after frame 12.5 ends up there,
    // because CallBack hides the item by then anyway: 8 stays 8, 14 becomes 0.
    if (m_fHideItemFrame < 0.0f || m_fHideItemFrame > kCallBackFrame)
        m_fHideItemFrame = 0.0f;
    RegisterCallBack(m_pActiveAnim, kCallBackFrame);
    return true;
}

bool ZActionPutItem::Update()
{
    // The test is "reached or passed", as playback may step over the exact frame. Clearing the
    // field makes this happen once; the item is hidden but stays attached until CallBack.
    if (m_pActiveAnim && m_fHideItemFrame != 0.0f && m_fHideItemFrame <= m_pActiveAnim->Frame) {
        m_fHideItemFrame = 0.0f;
        if (ZItem* held = m_pHand ? m_pHand->GetItem() : nullptr)
            held->SetState(IS_HIDE, nullptr);
    }
    return true;
}

bool ZActionPutItem::CallBack()
{
    ZItem* held = m_pHand ? m_pHand->GetItem() : nullptr;
    if (held && m_pActor) {
        RemoveHandTarget(m_pActor, m_pHand, 0.0f);
        m_pActor->AttachItemToHand(m_pHand, 0);
        held->SetState(IS_HIDE, nullptr);
    }
    return false;
}

// ---- pick up ----

ZActionPickupItem::ZActionPickupItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* pickup)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand), m_pAnimPickupItem(pickup)
{
}

// Four segments of 45 frames, from high to low: d = -20 gives 135 to 180, 0 gives 90 to 135, 5
// gives 45 to 90 and 40 gives 0 to 45. Each limit belongs to the lower segment.
void ZActionPickupItem::SegmentFor(float d, float& start, float& end)
{
    if (d < -15.0f)
        start = 135.0f;
    else if (d < 5.0f)
        start = 90.0f;
    else if (d < 30.0f)
        start = 45.0f;
    else
        start = 0.0f;
    end = start + 45.0f;
}

bool ZActionPickupItem::Execute()
{
    if (!m_pActor || !m_pHand || !m_pItem)
        return false;
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    mreset(matrix);
    // The same matrix and position pass through all three calls, so their order matters: the
    // item's pose first, the actor's local one last.
    m_pItem->GetMainMatPos(matrix, position, ZIKLNKOBJ::kRHandId);
    m_pItem->GetRootMatPos(matrix, position);
    m_pActor->GetLocalMatPos(matrix, position);
    // The hand's arrival triggers the taking, so no frame callback is registered on the animation.
    m_pHand->SetTarget(m_pActor, matrix, position, kPickupReachTime, &ZIKLNKOBJ::CallBackLnkActionTarget);
    float pelvis[3] = {0.0f, 0.0f, 0.0f};
    m_pActor->GetIKBonePos(m_pActor->PelvisBoneIndex(), pelvis);
    float start, end;
    SegmentFor(pelvis[1] - position[1], start, end);
    m_pActor->ActivateAnimSegment(m_pAnimPickupItem, 1, start, end, 1.0f);
    return true;
}

bool ZActionPickupItem::CallBack()
{
    if (!m_pActor || !m_pHand || !m_pItem)
        return false;
    // Someone else took it meanwhile.
    if (m_pItem->GetItemOwner())
        return false;
    // The rigid body goes before the item is attached or hidden, so it is no longer on the item
    // once the actor has it.
    if (ZEventBase* body = m_pItem->FindEvent("QRigidBody"))
        m_pItem->FreeEvent(body);
    RemoveHandTarget(m_pActor, m_pHand, kPickupReleaseTime);
    m_pItem->OnMoving();
    // Ammo never enters the hand: it is hidden and given to the actor as owner. Other items are
    // attached to the hand.
    if (m_pItem->IsA<ZItemAmmo>()) {
        m_pItem->SetState(IS_HIDE, nullptr);
        m_pItem->SetItemOwner(m_pActor->GetRef(), nullptr, true, true);
    } else {
        m_pActor->AttachItemToHand(m_pHand, m_pItem->GetRef());
        m_pItem->SetState(IS_NORMAL, nullptr);
    }
    return false;
}

void ZActionPickupItem::Terminate()
{
    // Only this action's own callback is cleared; one that something else has since set on the
    // hand stays.
    if (m_pHand && m_pHand->GetCallBack() == &ZIKLNKOBJ::CallBackLnkActionTarget)
        m_pHand->SetCallBack(m_pActor, nullptr);
}

// ---- drop ----

ZActionDropItem::ZActionDropItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* drop)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand), m_pAnimDropItem(drop)
{
}

bool ZActionDropItem::Execute()
{
    if (!m_pActor || !m_pHand)
        return false;
    if (!m_pAnimDropItem) {
        CallBack();
        return false;
    }
    RegisterCallBack(m_pActor->ActivateAnim(m_pAnimDropItem, 1), kCallBackFrame);
    return true;
}

bool ZActionDropItem::CallBack()
{
    // If the item left the hand during the animation, nothing is dropped.
    ZItem* held = m_pHand ? m_pHand->GetItem() : nullptr;
    if (!held || !m_pActor)
        return false;
    RemoveHandTarget(m_pActor, m_pHand, 0.0f);
    m_pActor->AttachItemToHand(m_pHand, 0);
    held->SetState(IS_NORMAL, nullptr);
    m_pActor->PerformDrop(held, true, false);
    return false;
}

// ---- swap ----

ZActionSwapItems::ZActionSwapItems(uint32_t id, ZLNKWHANDS* actor, Animation::Header* swap)
    : ZLnkAction(id), m_pActor(actor), m_pFirstHand(actor ? &actor->m_RightHand : nullptr),
      m_pSecondHand(actor ? &actor->m_LeftHand : nullptr), m_pAnimSwapItems(swap)
{
}

bool ZActionSwapItems::Execute()
{
    if (!m_pActor)
        return false;
    if (!m_pAnimSwapItems) {
        CallBack();
        return false;
    }
    RegisterCallBack(m_pActor->ActivateAnim(m_pAnimSwapItems, 1), kCallBackFrame);
    return true;
}

bool ZActionSwapItems::CallBack()
{
    if (!m_pActor)
        return false;
    m_pActor->RemoveRHandIKTarget(0.0f, nullptr);
    m_pActor->RemoveLHandIKTarget(0.0f, nullptr);
    // Both items are read and both hands emptied before either is attached, so neither hand has to
    // hold two. With only the right hand full, its item moves left and the right stays empty.
    ZItem* right = m_pActor->GetRHandItem();
    m_pActor->AttachRHandItem(0);
    ZItem* left = m_pActor->GetLHandItem();
    m_pActor->AttachLHandItem(0);
    if (right)
        m_pActor->AttachLHandItem(right->GetRef());
    if (left)
        m_pActor->AttachRHandItem(left->GetRef());
    return false;
}
